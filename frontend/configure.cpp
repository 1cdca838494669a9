/*
 * Runs the configuration menu with its two volume sliders and the key definition menu, and keeps
 * the name tables that turn key and gamepad codes into menu text. menu_run_configure loops over
 * menu 3 and hands over to a slider or to keys_define_run, which loops over menu 6. Changes go
 * straight into ConfigVolumes and ControlKeys, and cfg_save is called once, when the configuration
 * menu is left. All loops over menus and sliders also end when MenuAbortFlag is set.
 */
#include "frontend/configure.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/config.h"
#include "core/draw.h"
#include "core/font.h"
#include "core/key_names.h"
#include "core/keyboard.h"
#include "core/video.h"
#include "frontend/main_menu.h"
#include "menu/menu.h"
#include "menu/menu_gfx.h"
#include "menu/menu_pump.h"
#include "menu/menu_res.h"
#include "net/transport.h"
#include "sound/control.h"

// Both tables start zeroed, and a zero first byte in row 0 means they have not been filled yet.
// Filled rows never start with zero, because names are padded with blanks.
char KeyNameTable[256][kKeyNameBytes];
char GamepadNameTable[kGamepadNames][kKeyNameBytes];
const uint8_t kReservedKeys[kReservedKeyCount] = {kScanP,  kScanTab, kScanF1,  kScanF2,  kScanF3,
                                                   kScanF4, kScanF5,  kScanF6,  kScanF7,  kScanF8,
                                                   kScanF9, kScanF10, kScanF11, kScanF12, kScanEsc};

namespace {

constexpr int kLevelMax = 128;
// Eleven letters and a blank, which gives the same 12-character width as the padded names.
constexpr const char* kUnavailable = "UNAVAILABLE ";

const char* const kGamepadInputNames[kGamepadNames] = {"-",        "left",     "right",    "up",      "down",
                                                        "button 1", "button 2", "button 3", "button 4"};

struct LineLabel {
  const char* text;
  int pads;  // one-pixel steps so the key names line up
};
const LineLabel kLabels[8] = {{"Accelerate    ", 0}, {"Brake        ", 0},  {"Steer Left    ", 2},
                              {"Steer Right   ", 6}, {"Turbo Boost  ", 12}, {"Machine Gun  ", 12},
                              {"Drop Mine    ", 11}, {"Horn        ", 19}};

const char* const kPrompts[8] = {"Press a key for accelerate...",  "Press a key for brake...",
                                 "Press a key for left steer...",  "Press a key for right steer...",
                                 "Press a key for turbo boost...", "Press a key for machine gun...",
                                 "Press a key for drop mine...",   "Press a key for horn..."};

// Names shorter than 12 characters are padded with blanks; longer ones stay whole.
void set_padded(char* row, const char* name) {
  std::memset(row, 0, kKeyNameBytes);
  std::snprintf(row, kKeyNameBytes, "%-12s", name);
}

// `out` must hold 50 bytes. Clearing it and copying at most 49 guarantees a terminator even when
// the line is cut.
void line_text(int i, const char* name, char out[50]) {
  std::string s = kLabels[i].text;
  s.append(static_cast<size_t>(kLabels[i].pads), static_cast<char>(kTextPad));
  s += name;
  std::memset(out, 0, 50);
  std::strncpy(out, s.c_str(), 49);
}

void fill_tables() {
  for (int code = 0; code < 256; ++code) {
    const char* name = pc_key_name(code);
    if (!name) {
      set_padded(KeyNameTable[code], kUnavailable);
      continue;
    }
    // Define Keyboard shows the names in lower case.
    std::string lower = name;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    set_padded(KeyNameTable[code], lower.c_str());
  }
  for (int i = 0; i < kGamepadNames; ++i) set_padded(GamepadNameTable[i], kGamepadInputNames[i]);
}

void discard_input() {
  kbd_take_scancode();
  kbd_take_ascii();
}

// Reverses the scaling of volume_level: level 128 becomes a gain of 65536.
void apply_volume(bool music, int level) {
  if (music)
    snd_set_music_volume(level * 512);
  else
    snd_set_effect_volume(level * 512);
}

// The slider box: the caller's menu is drawn inactive behind it; Enter and
// Esc both keep the level reached.
int run_volume_slider(bool music, int level) {
  menu_draw(3, 0);
  ui_draw_frame_box(214, 218, 330, 70, 1);
  font_draw(kFontSmallHighlight, music ? "Adjust music volume:" : "Adjust effect volume:", 224, 226);
  const uint8_t* slider = menu_res("slidmus2.bpk");
  const uint8_t* knob = menu_res("volcur2.bpk");
  gfx_sprite(slider, 172, 314, 250, 172, 24, true);
  // The full screen is shown once here; the loop then presents only the small rectangles that
  // change.
  vesa_copy_screen();
  int v = volume_level(level * 512);
  bool done = false;
  while (!done && !MenuAbortFlag) {
    int key = input_poll_key();
    if (key == kScanEnter || key == kScanKpEnter || key == kScanEsc) done = true;
    if (key == kScanF1) menu_open_chat();
    // Runs on every pass, also for key 0 or the closing key, which leave the level as it is.
    v = volume_slider_step(v, key);
    // Wipes the old knob before the slider and knob are drawn again at the new level.
    gfx_fill(220, 247, 275, 30, kBoxColour);
    gfx_sprite(slider, 172, 314, 250, 172, 24, true);
    gfx_sprite(knob, 10, 329 + v, 250, 10, 24, true);
    // Two pixels wider than the 10-pixel knob on each side. A step moves the knob by at most 2, so
    // this also covers its previous place: at v = 50 it spans 377 to 390, enough for knobs at 377,
    // 379 and 381.
    gfx_present_rect(327 + v, 250, 14, 24);
    std::string percent = std::to_string(volume_percent(v)) + "%";
    // Starts the text its own width left of 309, so the percent sign stays put as the number gains
    // digits.
    font_draw(kFontBigBright, percent.c_str(), 309 - font_text_width_big(percent.c_str()), 245);
    gfx_present_rect(224, 245, 120, 32);
    // Applied on each pass, so the change can be heard while the slider moves.
    apply_volume(music, v);
    mp_poll_menu_messages();
  }
  if (music)
    ConfigVolumes.music = v * 512;
  else
    ConfigVolumes.effects = v * 512;
  menu_play_sample(kSampleLeave);
  return v;
}

// Asks for a new key for control i and updates that line of menu 6. The prompt box moves down 28
// pixels per line, so for i = 2 its top is at 177.
void bind_key(int i) {
  menu_draw(0, 0);
  menu_draw(3, 0);
  menu_draw(6, 0);
  ui_draw_frame_box(295, 121 + 28 * i, 323, 48, 1);
  font_draw(kFontSmallHighlight, kPrompts[i], 305, 134 + 28 * i);
  vesa_copy_screen();
  int key = 0;
  while (key == 0 || key == kScanFakeShift) key = input_poll_key();
  // Stored without looking for clashes. This lets two controls swap keys through a temporary
  // duplicate; keys_define_run checks the whole set when the player leaves.
  ControlKeys[i] = key;
  // Drops whatever is still pending, so the key just bound does not also act on the menu.
  discard_input();
  char text[50];
  keycfg_key_line(i, key, text);
  menu_set_text(6, i, text);
}

}  // namespace

// Turns a stored gain into a slider level of 0 to 128, 512 units a level. The remainder is
// dropped, and gains out of range are clamped: 33000 gives 64, 70000 gives 128.
int volume_level(int32_t gain) {
  int level = gain / 512;
  return level < 0 ? 0 : level > kLevelMax ? kLevelMax : level;
}

int volume_slider_step(int level, int key) {
  if ((key == kScanKpLeft || key == kScanLeft) && level > 0) level -= 2;
  if ((key == kScanKpRight || key == kScanRight) && level < kLevelMax) level += 2;
  // The clamp matters for odd levels, which a stored gain can produce: 1 - 2 becomes 0 and 127 + 2
  // becomes 128.
  return level < 0 ? 0 : level > kLevelMax ? kLevelMax : level;
}

// Integer division rounds down: level 64 gives 50, level 2 gives 1.
int volume_percent(int level) { return level * 100 / kLevelMax; }

const char* keycfg_key_name(int32_t code) {
  // Fills the tables on first use, so a name can be asked for before keycfg_build_names has run.
  if (KeyNameTable[0][0] == 0) fill_tables();
  return code >= 0 && code <= 255 ? KeyNameTable[code] : kUnavailable;
}

const char* keycfg_gamepad_name(int32_t input) {
  if (GamepadNameTable[0][0] == 0) fill_tables();
  // An input out of range shows as "-", the name in row 0.
  return input >= 0 && input < kGamepadNames ? GamepadNameTable[input] : GamepadNameTable[0];
}

void keycfg_key_line(int i, int32_t code, char out[50]) { line_text(i, keycfg_key_name(code), out); }
void keycfg_gamepad_line(int i, int32_t input, char out[50]) { line_text(i, keycfg_gamepad_name(input), out); }

// Refills the tables and rewrites the lines of menus 6 (keys) and 8 (gamepad) from the current
// bindings.
void keycfg_build_names() {
  fill_tables();
  char text[50];
  for (int i = 0; i < kControlKeyCount; ++i) {
    keycfg_key_line(i, ControlKeys[i], text);
    menu_set_text(6, i, text);
  }
  for (int i = 0; i < kGamepadButtonCount; ++i) {
    keycfg_gamepad_line(i, GamepadButtons[i], text);
    menu_set_text(8, i, text);
  }
}

// True if a key is reserved or used twice. The inner loop starts at i + 1, so each pair is
// compared once and no key is compared with itself. Two controls that both hold 0 also count as a
// duplicate.
bool keycfg_keys_refused(const int32_t keys[8]) {
  for (int i = 0; i < 8; ++i) {
    for (uint8_t r : kReservedKeys)
      if (keys[i] == r) return true;
    for (int j = i + 1; j < 8; ++j)
      if (keys[i] == keys[j]) return true;
  }
  return false;
}

// Returns 0 when the bindings are acceptable. Otherwise it shows the message, waits for a key and
// returns 1, and the caller must stay in the menu.
int keycfg_validate() {
  if (!keycfg_keys_refused(ControlKeys)) return 0;
  return keycfg_show_invalid();
}

int keycfg_show_invalid() {
  // Keeps a copy of the picture under the box for restoring below. The test for distinct buffers
  // matters because memcpy must not be given overlapping ones.
  if (SaveBuffer && DrawTarget && SaveBuffer != DrawTarget) std::memcpy(SaveBuffer, DrawTarget, kMenuBufferBytes);
  ui_draw_frame_box(26, 194, 595, 86, 1);
  const char* title = "Invalid key configuration!";
  font_draw(kFontBigBright, title, 322 - font_text_half_width_big(title), 203);
  font_draw(kFontBigBright, "Press any key to re-enter.", 95, 235);
  vesa_copy_screen();
  menu_play_sample(kSampleRefuse);
  // Without this, a key pressed earlier could dismiss the message before it is read; the second
  // call keeps the dismissing key from reaching the menu.
  discard_input();
  while (input_poll_key() == 0) {
  }
  discard_input();
  if (SaveBuffer && DrawTarget && SaveBuffer != DrawTarget) std::memcpy(DrawTarget, SaveBuffer, kMenuBufferBytes);
  vesa_copy_screen();
  return 1;
}

void keys_define_run() {
  keycfg_build_names();
  while (!MenuAbortFlag) {
    // Restores rows 105 to 366 inclusive, 262 in all, which clears the prompt box left by
    // bind_key.
    gfx_restore(0, 105, kMenuW, 366 - 105 + 1);
    menu_draw(0, 0);
    menu_draw(3, 0);
    menu_draw(6, 1);
    vesa_copy_screen();
    int choice = menu_run(6);
    if (MenuAbortFlag) return;
    if (choice >= 0 && choice < kControlKeyCount) {
      bind_key(choice);
    } else if (choice == 8) {
      // Both ways out pass the same check, and a refused set leads back into the loop. Entry 8
      // also moves the cursor to the first selectable line for the next visit, while -1 leaves it
      // where it was.
      if (keycfg_validate() == 0) {
        MenuDesc[6].current = first_selectable(6);
        return;
      }
    } else if (choice == -1) {
      if (keycfg_validate() == 0) return;
    }
  }
}

void menu_run_configure() {
  // The levels are kept across the loop, so reopening a slider starts from where it was last left.
  int music = volume_level(ConfigVolumes.music);
  int effects = volume_level(ConfigVolumes.effects);
  while (!MenuAbortFlag) {
    main_menu_restore_menu_area();
    menu_draw(0, 0);
    menu_draw(3, 1);
    vesa_copy_screen();
    int choice = menu_run(3);
    if (MenuAbortFlag || choice == -1) break;
    if (choice == 0) music = run_volume_slider(true, music);
    if (choice == 1) effects = run_volume_slider(false, effects);
    if (choice == 2) keys_define_run();
    if (choice == 5) {
      MenuDesc[3].current = first_selectable(3);
      break;
    }
  }
  // Reached from every exit of the loop, including an abort.
  cfg_save();
}
