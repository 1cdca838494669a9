/*
 * Draws the licence card and writes the answers straight into the player's driver record and the
 * game flags. career_licence_screen loads the card picture, takes the name first and, for a new
 * career, goes on to the weapons question and choose_difficulty. Leaving at one of these steps
 * gives 0, yet the function still runs to its single end, where the picture is freed. The drawing
 * helpers share DealerCarFrame, so each card redraw also turns the dealer's car by one frame.
 */
#include "career/licence.h"

#include <cstdio>
#include <cstring>

#include "core/bpa.h"
#include "core/clib.h"
#include "core/config.h"
#include "core/draw.h"
#include "core/font.h"
#include "core/heap.h"
#include "core/keyboard.h"
#include "core/palette.h"
#include "core/video.h"
#include "frontend/main_menu.h"
#include "menu/menu.h"
#include "menu/menu_gfx.h"
#include "menu/menu_pump.h"
#include "menu/menu_res.h"
#include "menu/msglog.h"
#include "menu/widgets.h"
#include "net/transport.h"
#include "records/catalogue.h"
#include "records/roster.h"
#include "sound/control.h"

// Set here once a name has been entered; leaving the name entry with Esc keeps the earlier width.
int32_t player_name_width = 0;

namespace {

constexpr int kCardX = 63, kCardY = 112, kCardW = 530;
// The full card covers screen rows 112..360. The network card stops at row 289, just above the
// question rows that begin at kGreyFirstRow.
constexpr int kCardRowsFull = 249, kCardRowsNet = 178;
constexpr uint32_t kCardBytes = kCardW * kCardRowsFull;
constexpr int kNameX = 173, kNameY = 208;
constexpr int kStartColour = 128;
// The lower card rows that the new career's questions use, greyed while the name is typed.
constexpr int kGreyFirstRow = 291, kGreyRows = 69;

// Voices on effect slot 5: the "whoa" of face 2, and one per difficulty.
constexpr int kVoiceSlot = 5;
constexpr uint32_t kVoicePitch = 0x24000;
// Difficulty d plays sample 1 + d, so 0..2 use samples 1..3.
constexpr int kSampleWhoa = 6, kSampleFirstDifficulty = 1;
constexpr int kWhoaFace = 2;

constexpr int kBoxX = 93, kBoxY = 142, kBoxW = 440, kBoxH = 186;
constexpr int kNamesX = 139, kNamesY = 216, kNamesStep = 28;
constexpr int kSpinnerX = 115, kSpinnerY = 221;

void play_voice(int sample) {
  snd_play_effect(kVoiceSlot, sample, 0, static_cast<uint32_t>(ConfigVolumes.effects), kVoicePitch, kPanCentre);
}

// The palette holds three bytes per colour, so colour 128 reads bytes 384..386. With no palette
// loaded, or a colour outside 0..255, the ramps stay as they were.
void set_car_ramps(int colour) {
  if (!CarColourPalette || colour < 0 || colour > 255) return;
  const uint8_t* c = CarColourPalette + colour * 3;
  pal_set_car_ramps_f(c[0], c[1], c[2]);
}

void draw_face(int face) {
  if (face >= 0 && face < kFaces) gfx_sprite(FacePictures[face], kFaceSide, 90, 191, kFaceSide, kFaceSide, false);
}

// The Vagabond a new driver can afford: dealer box, name plate, one turn of the car and its price.
void draw_vagabond() {
  gfx_sprite(menu_res("carbas2.bpk"), 96, 479, 176, 96, 96, false);
  gfx_sprite(menu_res("carname.bpk"), 96, 479, 176, 96, 16, false);
  char price[16];
  std::snprintf(price, sizeof price, "$%d", car_spec(0)->price);
  price_draw_digits(price, static_cast<uint32_t>(258 * kMenuW + 479 + price_centre_offset(price)));
  ui_draw_car_frame(0, DealerCarFrame, 479, 192);
  // Frames run 0..63 and the step comes after the drawing, so frame 63 is still shown before the
  // turn starts over at 0.
  DealerCarFrame = DealerCarFrame >= 63 ? 0 : DealerCarFrame + 1;
}

void draw_card(const uint8_t* card, int rows, int face) {
  gfx_sprite(card, kCardW, kCardX, kCardY, kCardW, rows, false);
  gfx_sprite(menu_res("facesel1.bpk"), 68, 88, 172, 68, 102, false);
  draw_face(face);
  draw_vagabond();
}

void draw_colour_bar(int colour) {
  gfx_sprite(menu_res("slidcop2.bpk"), 294, 170, 255, 294, 16, true);
  gfx_sprite(menu_res("slidcur3.bpk"), 10, 184 + colour, 251, 10, 24, true);
}

// Sets every second pixel and shifts the start by one on odd rows, which gives a chequered veil:
// row 291 starts at x 64, row 292 at x 63. The card shows through the pixels between.
void grey_lower_card() {
  if (!DrawTarget) return;
  for (int y = kGreyFirstRow; y < kGreyFirstRow + kGreyRows; ++y)
    for (int x = kCardX + (y & 1); x < kCardX + kCardW; x += 2) DrawTarget[y * kMenuW + x] = kBoxColour;
}

void draw_difficulty_names(int cursor) {
  for (int d = 0; d < 3; ++d)
    font_draw(d == cursor ? kFontBigBright : kFontBig, difficulty_name(d), kNamesX, kNamesY + kNamesStep * d);
}

// The difficulty box; false when left with Esc. Space chooses and stays, Enter chooses and leaves.
bool choose_difficulty() {
  main_menu_restore_menu_area();
  menu_draw(0, 0);
  ui_draw_frame_box(kBoxX, kBoxY, kBoxW, kBoxH, 1);
  font_draw(kFontBigBright, "Select difficulty:", 173, 160);
  int cursor = cfg_difficulty();
  ui_spinner_draw(kSpinnerX, kSpinnerY + kNamesStep * cursor);
  draw_difficulty_names(cursor);
  vesa_copy_screen();
  for (;;) {
    int key = input_poll_key() & 0xFF;
    mp_poll_menu_messages();
    mp_poll_menu_messages();
    ui_spinner_draw(kSpinnerX, kSpinnerY + kNamesStep * cursor);
    // The limits on the cursor are part of the test, so it stays within 0..2 without wrapping; Up
    // on the first name gives step 0 and no sound.
    int step = (key == kScanKpUp || key == kScanUp) && cursor > 0       ? -1
               : (key == kScanKpDown || key == kScanDown) && cursor < 2 ? 1
                                                                        : 0;
    if (step) {
      cursor += step;
      // Clears 396 by 96 pixels from (115, 210), enough for the names at 216, 244 and 272 and for
      // the spinner's column. The next pass draws the spinner beside the new name.
      gfx_fill(kSpinnerX, kNamesY - 6, kBoxW - 2 * (kSpinnerX - kBoxX), 3 * kNamesStep + 12, kBoxColour);
      draw_difficulty_names(cursor);
      gfx_present_rect(kBoxX, kBoxY, kBoxW, kBoxH);
      menu_play_sample(kSampleMove);
    } else if (key == kScanEnter || key == kScanKpEnter || key == kScanSpace) {
      // Difficulty is written on Space as well as Enter, so a choice made with Space stands even
      // if Esc follows.
      Difficulty = cursor;
      play_voice(kSampleFirstDifficulty + cursor);
      if (key != kScanSpace) return true;
    } else if (key == kScanEsc) {
      menu_play_sample(kSampleMove);
      return false;
    }
  }
}

}  // namespace

// Works in place: "mAX" becomes "Max". A null pointer is ignored, and an empty name stays empty
// because its first byte is no letter.
void licence_normalise_name(char* name) {
  if (!name) return;
  clib_strlwr(name);
  if (name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
}

int career_licence_screen(int new_career) {
  uint8_t* card = bpk_load_new(kMenuArchive, "licence3.bpk", kCardBytes);
  DriverRecord& me = career_player();
  int result = 1;
  DealerCarFrame = 0;
  me.colour = 0;
  MenuPaletteIn.player_colour = 0;
  menu_restore_box(0, 371, 639, 109);
  menu_draw_messages();
  set_car_ramps(kStartColour);

  draw_card(card, new_career ? kCardRowsFull : kCardRowsNet, 0);
  draw_colour_bar(kStartColour);
  if (new_career) {
    font_draw(kFontBig, "yes", 223, 316);
    font_draw(kFontBig, "no", 393, 316);
    grey_lower_card();
  }
  vesa_copy_screen();
  input_poll_key();
  input_poll_ascii();

  char old_name[kDriverNameBytes];
  // The entry works directly in the record, so the old name is kept aside before the field is
  // cleared and copied back if the player leaves.
  std::memcpy(old_name, me.name, sizeof old_name);
  std::memset(me.name, 0, sizeof me.name);
  bool named = ui_text_entry_bounded(me.name, sizeof me.name, kNameX, kNameY, kAllowPrintable.data(),
                                     kLicenceNameMax, 300, 0, 1, 1) != 0;
  if (!named) {
    menu_play_sample(kSampleMove);
    std::memcpy(me.name, old_name, sizeof me.name);
    result = 0;
  } else {
    menu_play_sample(kSampleSelect);
    if (me.face == kWhoaFace) play_voice(kSampleWhoa);
    if (new_career) {
      // Draws the whole card afresh because its lower rows were greyed during the typing; the
      // weapons question needs them clear. The face and colour now come from the record.
      draw_card(card, kCardRowsFull, me.face);
      draw_colour_bar(me.colour);
      font_draw(kFontBigBright, me.name, kNameX, kNameY);
      // The weapons question starts on 1, the value that turns weapons on.
      int answer = 1;
      bool answered = ui_confirm_yes_no(193, 323, 1, &answer) != 0;
      GameFlags.weapons_on = answer;
      if (!answered) {
        menu_play_sample(kSampleMove);
        result = 0;
      } else if (!choose_difficulty()) {
        result = 0;
      }
    }
    licence_normalise_name(me.name);
    // Must follow the normalising, since the width depends on the letters as they are finally
    // written.
    player_name_width = font_text_width_small(me.name);
    set_car_ramps(me.colour);
  }

  if (MpConnected) {
    font_draw(kFontSmall, "press   to enter chat mode", 35, 365);
    font_draw(kFontSmallHighlight, "F1", 89, 365);
  }
  menu_draw_messages();
  vesa_copy_screen();
  DealerCarFrame = 0;
  mem_free(card);
  return result;
}
