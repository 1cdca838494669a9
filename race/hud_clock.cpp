// The lap times the race display shows, and the lap display's timer.
#include <algorithm>

#include "race/frame_clock.h"
#include "race/hud.h"
#include "race/hud_parts.h"
#include "race/race_world.h"

namespace {

constexpr int kTimerRow = 44;

void lower_lap_display() {
  int32_t& t = RaceTimesIo.message_ticks;
  if (t > 0) t = std::max(0, t - Race.state.frame_delta);
}

}  // namespace

void race_update_timers() {
  lower_lap_display();
  hud_draw_status();
}

int32_t hud_shown_lap_ticks() {
  if (RaceTimesIo.message_ticks <= 0) return RaceTimesIo.lap_ticks;
  lower_lap_display();
  return RaceTimesIo.last_lap_ticks;
}

void hud_lap_split(int32_t row, int32_t origin, int32_t ticks) {
  const GlyphSheet font = race_tiny_font();
  const int32_t w = font.width;
  const ClockSplit t = race_clock_split(ticks);
  // Minutes end at column 32; seconds and hundredths always show two digits.
  race_draw_number(font, t.min, kTinyDigitGlyph, row, origin + 27, -w, -2 * w);
  race_draw_number(font, t.sec, kTinyDigitGlyph, row, origin + 41, w, -w);
  race_draw_number(font, t.hund, kTinyDigitGlyph, row, origin + 55, w, -w);
}

void hud_draw_lap_time(int32_t ticks) { hud_lap_split(kTimerRow, hud_panel_column0(), ticks); }
