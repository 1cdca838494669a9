/*
 * Helpers shared by the career's screens: they draw archive pictures and right-aligned text, scale
 * the working palette to a brightness, and wait for ticks or keys. The fades step through
 * career_show_colours, which passes palette ranges to career_show_colours_range.
 * career_fade_out_turn wraps a fade out in the palette and music changes of a turn without a race.
 * The key waits keep polling the menu messages and give up when MenuAbortFlag is set.
 */
#include "career/career_screen.h"

#include <algorithm>

#include "career/market_prices.h"
#include "career/results.h"
#include "core/font.h"
#include "core/keyboard.h"
#include "core/palette.h"
#include "core/timer.h"
#include "core/video.h"
#include "frontend/main_menu.h"
#include "menu/menu.h"
#include "menu/menu_gfx.h"
#include "menu/menu_pump.h"
#include "menu/menu_res.h"
#include "records/career_state.h"
#include "records/roster.h"
#include "sound/control.h"

namespace {

// Steps 0 to 50 at 2 percent each, so both ends, 0 and 100, are shown.
constexpr int kFadeSteps = 51;
constexpr int32_t kVolumeStep = 0x51E;
// Equals 50 * kVolumeStep (50 * 1310 = 65500), so a fade out ends at exactly 0.
constexpr int32_t kVolumeTop = 0xFFDC;

void colour_of(const uint8_t* table, int row, int rgb[3]) {
  // Rows beyond the table's ends take the nearest row, and a null table gives black.
  row = std::clamp(row, 0, 255);
  for (int k = 0; k < 3; ++k) rgb[k] = table ? table[row * 3 + k] : 0;
}

}  // namespace

void career_picture(const char* name, int w, int h, int x, int y, bool transparent, int frame) {
  const uint8_t* p = menu_res(name);
  if (!p) return;
  gfx_sprite(p + static_cast<size_t>(frame) * w * h, w, x, y, w, h, transparent);
}

void career_text_right(int font_id, const char* text, int right_x, int y) {
  font_draw(font_id, text, right_x - font_text_width(font_id, text), y);
}

void career_licence_colour(int row, int rgb[3]) { colour_of(CarColourPalette, row, rgb); }
void career_computer_colour(int row, int rgb[3]) { colour_of(CpuCarColourPalette, row, rgb); }

void career_show_colours_range(int first, int last, int percent) {
  // Clamped before the cast, as a negative percent would wrap to a huge unsigned factor.
  const uint32_t factor = static_cast<uint32_t>(std::clamp(percent, 0, 100)) << 16;
  for (int i = std::max(first, 0); i <= std::min(last, 255); ++i)
    vid_set_color(static_cast<int>(pal_fixmul_round(WorkingPalette[i][2], factor)),
                  static_cast<int>(pal_fixmul_round(WorkingPalette[i][1], factor)),
                  static_cast<int>(pal_fixmul_round(WorkingPalette[i][0], factor)), i);
}

void career_show_colours(FadeColours which, int percent) {
  if (which == FadeColours::All) {
    career_show_colours_range(0, 255, percent);
    return;
  }
  // Entries 96 to 127 are skipped and keep their present colours.
  career_show_colours_range(0, 95, percent);
  career_show_colours_range(128, 255, percent);
}

void career_fade(bool in, FadeColours which, bool with_volume) {
  for (int i = 0; i < kFadeSteps; ++i) {
    timer_wait_tick();
    if (with_volume) snd_set_master_volume(in ? kVolumeStep * i : kVolumeTop - kVolumeStep * i);
    career_show_colours(which, in ? 2 * i : 100 - 2 * i);
  }
}

void career_fade_out_turn(FadeColours which) {
  pal_setup_menu();
  // Read once before the fade, so the fade and the music change after it go by the same answer.
  const bool market_music = GameFlags.weapons_on && market_open;
  career_fade(false, which, market_music);
  if (market_music) {
    // The jump comes after the volume has reached 0, and the flag leaves the fade in to later
    // code.
    snd_music_seek(menu_music_position);
    CareerEventFlags.music_fade_in_pending = 1;
    snd_effect_stop(1);
  }
  pal_load_menu();
  vid_black_palette();
}

void career_wait_ticks(int ticks) {
  for (int i = 0; i < ticks; ++i) timer_wait_tick();
}

int career_wait_key(bool blink) {
  for (;;) {
    mp_poll_menu_messages();
    mp_poll_menu_messages();
    if (blink) prompt_blink_tick();
    // A key read in the same turn as an abort wins, since it is tested first.
    if (const int key = input_poll_key() & 0xFF) return key;
    if (MenuAbortFlag) return 0;
  }
}

// A result of 0 means that the turns ran out or the menu was aborted; with turns at 0 or below
// nothing is polled.
int career_wait_key_or_turns(int turns) {
  for (int i = 0; i < turns; ++i) {
    mp_poll_menu_messages();
    if (const int key = input_poll_key() & 0xFF) return key;
    if (MenuAbortFlag) return 0;
  }
  return 0;
}
