/*
 * Shows two help pictures over the paused race, waiting for a key on each, and then puts the race
 * screen back. Key and gamepad names are first laid out in dotted tables, from which the current
 * bindings are printed onto the first picture. Pictures are swapped only between a fade out and a
 * fade in, and FadePalette must hold the colours of the picture on screen whenever a fade starts.
 * The screen buffer also serves as the source of the screenshot.
 */
#include "race/race_info.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/config.h"
#include "core/key_names.h"
#include "core/keyboard.h"
#include "core/pcx.h"
#include "core/timer.h"
#include "core/video.h"
#include "format/race_art.h"
#include "race/race_boards.h"
#include "race/race_fades.h"
#include "race/race_loading.h"
#include "race/race_world.h"

char RaceKeyNameTable[256][kInfoNameBytes];
char RaceGamepadNameTable[kGamepadInputs][kInfoNameBytes];

namespace {

namespace art = race_art;

constexpr int kScreenW = 320;
constexpr int kTextX = 60, kTextY = 8;
constexpr const char* kGamepadNames[kGamepadInputs] = {"NONE",     "LEFT",     "RIGHT",    "UP",      "DOWN",
                                                       "BUTTON 1", "BUTTON 2", "BUTTON 3", "BUTTON 4"};

struct TextLine {
  // In pixels below kTextY: row 12 lands on screen row 20.
  int row;
  const char* text;
};
constexpr TextLine kGlobalKeys[] = {
    {0, "     GLOBAL KEY-DEFINITIONS"},    {12, "   TAB.............STATUS BAR"},
    {18, "   F1.............INFO SCREEN"}, {24, "   F2............MUSIC ON/OFF"},
    {30, "   F3..............SFX ON/OFF"}, {36, "   F4................TEXTURES"},
    {42, "   F5.................SHADOWS"}, {48, "   P....................PAUSE"},
    {64, "      KEYBOARD DEFINITIONS"},     {134, "      GAMEPAD DEFINITIONS"},
};
// Eight actions run from row 76 to 76 + 6 x 7 = 118, clear of the gamepad heading at 134.
constexpr int kKeysRow = 76, kGamepadRow = 146, kLineStep = 6;
constexpr const char* kActionLabels[8] = {"   ACCELERATE...", "   BRAKE........", "   STEER LEFT...",
                                          "   STEER RIGHT..", "   TURBO BOOST..", "   MACHINE GUN..",
                                          "   DROP MINE....", "   HORN........."};

// "BUTTON 1" has 8 characters, so 5 dots go before it; the loop stops at the first letter and
// keeps the inner space. A name longer than 13 characters loses its dots and is cut at 14 to leave
// room for the NUL. A null name gives an empty row.
void set_dotted(char* row, const char* name) {
  std::memset(row, 0, kInfoNameBytes);
  if (!name) return;
  std::snprintf(row, kInfoNameBytes, "%*s", kInfoNameWidth, name);
  for (char* p = row; *p == ' '; ++p) *p = '.';
}

void draw_at(int row, const std::string& text) {
  font6_draw_string(ScreenBuffer320 + (kTextY + row) * kScreenW + kTextX, text);
}

// Clears the key states first, so the key that opened the screen or left the previous page does
// not count. The key that ends the wait stays set on return.
void wait_for_key() {
  std::memset(KeyState, 0, sizeof KeyState);
  for (;;) {
    joy_to_keys();
    if (std::any_of(std::begin(KeyState), std::end(KeyState), [](uint8_t k) { return k != 0; })) return;
    timer_poll();
  }
}

// Fades out and puts a picture of the engine archive on the screen, its palette ready to fade in.
void fade_to_picture(const art::Sprite& picture, const char* palette) {
  // The fade must come first: it works from the old picture's FadePalette, which the last load
  // replaces. The new pixels arrive while the colours are black.
  race_fade_out();
  load_unpacked(art::kEngineArchive, picture.name, ScreenBuffer320, static_cast<uint32_t>(picture.bytes));
  load_raw_exact(art::kEngineArchive, palette, FadePalette, art::kScreenPaletteBytes);
}

}  // namespace

void race_fill_name_tables() {
  for (int code = 0; code < 256; ++code) set_dotted(RaceKeyNameTable[code], pc_key_name(code));
  for (int i = 0; i < kGamepadInputs; ++i) set_dotted(RaceGamepadNameTable[i], kGamepadNames[i]);
}

const char* race_key_shown_name(int32_t code) { return code >= 0 && code < 256 ? RaceKeyNameTable[code] : ""; }
const char* race_gamepad_shown_name(int32_t input) {
  return input >= 0 && input < kGamepadInputs ? RaceGamepadNameTable[input] : "";
}

void race_info_screen() {
  race_fill_name_tables();
  // Static to keep a whole screen off the stack, so the function must not be entered again while
  // it runs.
  static uint8_t saved[kScreen320Bytes];
  std::memcpy(saved, ScreenBuffer320, sizeof saved);
  // The first fade out starts from the race's own colours.
  std::memcpy(FadePalette, Race.palette, sizeof FadePalette);

  fade_to_picture(art::kKeysScreen, art::kKeysPalette);
  for (const TextLine& l : kGlobalKeys) draw_at(l.row, l.text);
  for (int i = 0; i < kControlKeyCount; ++i)
    draw_at(kKeysRow + kLineStep * i, std::string(kActionLabels[i]) + race_key_shown_name(ControlKeys[i]));
  // Gamepad buttons share the labels of the first kGamepadButtonCount actions.
  for (int i = 0; i < kGamepadButtonCount; ++i)
    draw_at(kGamepadRow + kLineStep * i, std::string(kActionLabels[i]) + race_gamepad_shown_name(GamepadButtons[i]));
  race_fade_in();
  wait_for_key();

  fade_to_picture(art::kInfoScreen, art::kInfoPalette);
  race_fade_in();
  wait_for_key();

  race_fade_out();
  // Restored while the palette is black, so the swap is not seen.
  std::memcpy(ScreenBuffer320, saved, sizeof saved);
  std::memcpy(FadePalette, Race.palette, sizeof FadePalette);
  race_fade_in();
  // Keeps the key that closed the last page from acting in the race.
  std::memset(KeyState, 0, sizeof KeyState);
}

void race_screenshot_pcx() {
  // Room for an 8.3 file name: 8 + 1 + 3 characters and the NUL.
  char name[13];
  pcx_choose_name(name);
  pcx_write_picture(name, ScreenBuffer320, kScreenW, 200, kScreenW);
}
