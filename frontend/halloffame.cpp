/*
 * Keeps the hall of fame table and draws it, and runs a browser of the best lap times per track.
 * At the end of a career hof_enter_and_show finds a place with hof_place_for, shifts the rows with
 * hof_insert, saves and shows the table. From the menu, hof_show presents the same table, then
 * hands over to run_browser, where the arrow keys change a position that kTrackPickOrder turns
 * into a track id. New pictures are composed in SaveBuffer while the old one is still on screen,
 * then brought in by a wipe, so the draw target must be switched in that order.
 */
#include "frontend/halloffame.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/clib.h"
#include "core/font.h"
#include "core/keyboard.h"
#include "core/palette.h"
#include "core/video.h"
#include "frontend/main_menu.h"
#include "menu/menu.h"
#include "menu/menu_gfx.h"
#include "menu/menu_pump.h"
#include "menu/menu_res.h"
#include "menu/msglog.h"
#include "menu/transitions.h"
#include "menu/widgets.h"
#include "net/transport.h"
#include "records/catalogue.h"
#include "records/roster.h"
#include "records/track_tables.h"
#include "sound/control.h"

namespace {

constexpr int kArrowW = 16, kArrowH = 84;
constexpr int kSnapshotW = 128, kSnapshotShownRows = 98;
constexpr int32_t kHallMusicPosition = 0x5100;  // order 81, row 0

void small_text(const std::string& s, int x, int y) { font_draw(kFontMedium, s.c_str(), x, y); }

void draw_title() { gfx_sprite(menu_res("fametxt.bpk"), kMenuW, 0, 84, kMenuW, 54, true); }

void draw_table() {
  for (int k = 0; k < kHallRows; ++k) {
    const HallOfFameRow& row = HallOfFame[k];
    int y = 144 + 22 * k;
    // Each extra digit moves the start 8 pixels left to keep the column right-aligned: "10."
    // starts at 28 instead of 36, and the race counts below start at 344, 336 or 328.
    small_text(std::to_string(k + 1) + ".", k == 9 ? 28 : 36, y);
    small_text(hof_display_name(row.name), 137, y);
    int x = row.races < 10 ? 344 : row.races < 100 ? 336 : 328;
    small_text(std::to_string(row.races), x, y);
    small_text(hof_difficulty_name(row.difficulty), 429, y);
  }
}

void discard_input() {
  kbd_take_scancode();
  kbd_take_ascii();
}

// Runs the menu pump until a key; F1 is the chat while connected and does not count.
void wait_for_key() {
  // A key still waiting from the previous screen would otherwise close this one at once; the
  // second discard keeps the closing key from the next screen.
  discard_input();
  for (;;) {
    mp_poll_menu_messages();
    int key = input_poll_key();
    if (key == 0) continue;
    if (key == kScanF1 && MpConnected) {
      menu_open_chat();
      continue;
    }
    break;
  }
  discard_input();
}

// The current picture goes to SaveBuffer, which becomes the target to draw the next one in.
void draw_into_save_buffer() {
  if (SaveBuffer && DrawTarget && SaveBuffer != DrawTarget) std::memcpy(SaveBuffer, DrawTarget, kMenuBufferBytes);
  if (SaveBuffer) DrawTarget = SaveBuffer;
  screen_select_alt();
}

void draw_arrow(int frame, int x) {
  // The strip holds frames of 16 * 84 = 1344 bytes one after another, so frame 3 starts at byte
  // 4032.
  const uint8_t* strip = menu_res("trarr1.bpk");
  gfx_sprite(strip ? strip + frame * kArrowW * kArrowH : nullptr, kArrowW, x, 228, kArrowW, kArrowH, false);
}

void draw_snapshot(int track) {
  const uint8_t* snap = track >= 0 && track < 19 ? TrackSnapshots[track] : nullptr;
  gfx_sprite(snap, kSnapshotW, 40, 214, kSnapshotW, kSnapshotShownRows, false);
}

// The position is a place in the browsing order, not a track id; the snapshot and the records both
// need the id.
void show_position(int position) {
  draw_snapshot(kTrackPickOrder[position]);
  trackrec_show(kTrackPickOrder[position]);
}

void run_browser() {
  int position = 0;
  for (;;) {
    mp_poll_menu_messages();
    int key = input_poll_key();
    if (key == kScanEsc || key == kScanEnter || key == kScanKpEnter) return;
    if (MenuAbortFlag) return;
    if (key == kScanF1) menu_open_chat();
    int step = (key == kScanKpLeft || key == kScanLeft) ? -1 : (key == kScanKpRight || key == kScanRight) ? 1 : 0;
    if (step == 0) continue;
    position = trackrec_step(position, step);
    menu_play_sample(kSampleGrid);
    // Left uses the arrow at x 24 with frames 0 and 2, right the one at x 168 with frames 1 and 3.
    // The higher frame shows the key press and stays up for eight pump calls before the normal one
    // returns.
    int x = step < 0 ? 24 : 168;
    int normal = step < 0 ? 0 : 1;
    draw_arrow(normal + 2, x);
    show_position(position);
    vesa_copy_screen();
    for (int i = 0; i < 8; ++i) mp_poll_menu_messages();
    draw_arrow(normal, x);
    vesa_copy_screen();
  }
}

}  // namespace

// Relies on rows in ascending order of races, which inserting at the returned place preserves.
// With 20, 25, 25, 30 at the top, a new 25 gets place 3, behind its equals.
int hof_place_for(const HallOfFameRow rows[kHallRows], int32_t races) {
  for (int k = 0; k < kHallRows; ++k)
    if (races < rows[k].races) return k;
  return -1;
}

void hof_insert(HallOfFameRow rows[kHallRows], int place, const char* name, int32_t races, int32_t difficulty) {
  if (place < 0 || place >= kHallRows) return;
  // Runs from the bottom up so that each row is copied before it is overwritten; the other
  // direction would spread one row over all those below.
  for (int k = kHallRows - 1; k > place; --k) rows[k] = rows[k - 1];
  HallOfFameRow& row = rows[place];
  std::memset(row.name, 0, sizeof row.name);
  if (name) {
    // A name of 12 or more characters fills the field and leaves no terminator; shorter ones end
    // in the zeros written above.
    size_t n = strnlen(name, sizeof row.name);
    for (size_t i = 0; i < n; ++i) row.name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  }
  row.races = races;
  row.difficulty = difficulty;
}

std::string hof_display_name(const char (&field)[12]) {
  // The 13th byte stays zero and ends a name that fills its whole field.
  char buffer[13] = {};
  std::memcpy(buffer, field, 12);
  return clib_upper_copy(buffer);
}

const char* hof_difficulty_name(int32_t difficulty) {
  // Built on the first call and kept for the rest of the program, so the returned pointer stays
  // valid.
  static const std::array<std::string, 3> kUpper = {clib_upper_copy(difficulty_name(0)),
                                                    clib_upper_copy(difficulty_name(1)),
                                                    clib_upper_copy(difficulty_name(2))};
  return kUpper[static_cast<size_t>(difficulty < 0 ? 0 : difficulty > 2 ? 2 : difficulty)].c_str();
}

std::string trackrec_time_text(int32_t minutes, int32_t seconds, int32_t hundredths) {
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d.%02d", static_cast<int>(minutes), static_cast<int>(seconds),
                static_cast<int>(hundredths));
  return text;
}

int trackrec_step(int position, int step) {
  // The remainder keeps the sign of the dividend: from position 0 a step of -1 gives -1, which
  // becomes 17.
  int p = (position + step) % kBrowserTracks;
  return p < 0 ? p + kBrowserTracks : p;
}

void trackrec_show(int track) {
  if (track < 0 || track >= kRecordTracks) return;
  // The name and table areas are restored first, or the previous track's text would show through
  // the new one.
  gfx_restore(225, 133, 605 - 225 + 1, 161 - 133 + 1);
  gfx_restore(224, 206, 591 - 224 + 1, 335 - 206 + 1);
  gfx_sprite(menu_res("recobar.bpk"), kMenuW, 0, 132, kMenuW, 68, true);
  const char* name = track_name(track);
  // Subtracting half the text width centres the name on x 413.
  font_draw(kFontBigBright, name, 413 - font_text_half_width_big(name), 136);
  for (int k = 0; k < kCarModels; ++k) {
    const TrackRecordRec& rec = TrackRecordTable[k][track];
    int y = 208 + 22 * k;
    small_text(clib_upper_copy(car_model_name(k)), 228, y);
    small_text(hof_display_name(rec.holder), 360, y);
    small_text(trackrec_time_text(rec.minutes, rec.seconds, rec.hundredths), 514, y);
  }
}

void hof_enter_and_show() {
  const DriverRecord& me = career_player();
  if (DrawTarget && MenuBackground && DrawTarget != MenuBackground)
    std::memcpy(DrawTarget, MenuBackground, kMenuBufferBytes);
  menu_restore_box(0, 371, 639, 109);
  menu_draw_messages();
  draw_title();
  int place = hof_place_for(HallOfFame, me.races_driven);
  if (place >= 0) {
    hof_insert(HallOfFame, place, me.name, me.races_driven, cfg_difficulty());
    // Drawn before the table so that the text lands on top of the frame. Place 3 puts the frame at
    // y 204 and its row of text at 210.
    menu_draw_frame_small(17, 138 + 22 * place, 603, 24);
    cfg_save();
  }
  draw_table();
  vesa_copy_screen();
  pal_setup_menu();
  pal_fade_in();
  wait_for_key();
}

void hof_show() {
  draw_into_save_buffer();
  gfx_restore(0, 105, kMenuW, 366 - 105 + 1);
  draw_title();
  draw_table();
  screen_select_main();
  ui_wipe_reveal_panel(-1);

  int32_t position = snd_music_position();
  // Must be read before the seek below. Clearing the low byte drops the row and keeps the order,
  // so 0x2D17 becomes 0x2D00; menu_run_main restarts the music from there.
  menu_music_position = position < 0 ? 0 : position & ~0xFF;
  snd_music_seek(kHallMusicPosition);
  snd_set_master_volume(0x10000);
  wait_for_key();

  draw_into_save_buffer();
  main_menu_restore_menu_area();
  gfx_sprite(menu_res("recotxt.bpk"), kMenuW, 0, 92, kMenuW, 16, true);
  show_position(0);
  draw_arrow(0, 24);
  draw_arrow(1, 168);
  menu_draw_frame(15, 204, 178, 117);
  screen_select_main();
  menu_wipe_transition();

  run_browser();
  // Leaves SaveBuffer as the draw target, so the main menu is composed there before menu_run_main
  // wipes it in.
  draw_into_save_buffer();
}
