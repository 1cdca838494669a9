// The frame tick delta and the local car's race and lap clocks.
#include <algorithm>

#include "core/timer.h"
#include "race/hud.h"
#include "race/hud_parts.h"
#include "race/race_world.h"
#include "race/start_lights.h"

namespace {

constexpr int kRaceClock = 3, kRaceSteps = 1;
constexpr int32_t kCarsMoveAfter = 190;  // steps before the cars move
constexpr int32_t kTicksPerSecond = 70;
constexpr int kTimerRow = 44;

int32_t g_half_step = 0;

int32_t wrap_add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

struct Split {
  int32_t min, sec, hund;
};
Split split(int32_t ticks) {
  const int32_t seconds = ticks / kTicksPerSecond;
  return {seconds / 60, seconds % 60, static_cast<int32_t>((ticks % kTicksPerSecond) * 1.42)};
}

void lower_lap_display() {
  int32_t& t = RaceTimesIo.message_ticks;
  if (t > 0) t = std::max(0, t - Race.state.frame_delta);
}

}  // namespace

int32_t hud_half_step() { return g_half_step; }

void hud_clock_init() {
  Race.state.last_clock = tick_counter_get(kRaceClock);
  Race.state.frame_delta = 0;
  g_half_step = 0;
}

void hud_frame_step() {
  RaceState& s = Race.state;
  const int32_t clock = tick_counter_get(kRaceClock);
  s.frame_delta = static_cast<int32_t>(static_cast<uint32_t>(clock) - static_cast<uint32_t>(s.last_clock));
  s.last_clock = clock;
  g_half_step = ticks_to_step(s.frame_delta);
  RaceTimes& t = RaceTimesIo;
  if (tick_counter_get(kRaceSteps) > kCarsMoveAfter && !Race.cars[s.local_car].finished) {
    t.race_ticks = wrap_add(t.race_ticks, s.frame_delta);
    t.lap_ticks = wrap_add(t.lap_ticks, s.frame_delta);
  }
  const Split race = split(t.race_ticks), lap = split(t.lap_ticks);
  t.race_min = race.min;
  t.race_sec = race.sec;
  t.race_hund = race.hund;
  t.lap_min = lap.min;
  t.lap_sec = lap.sec;
  t.lap_hund = lap.hund;
}

void race_update_timers() {
  hud_frame_step();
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
  const Split t = split(ticks);
  // Minutes end at column 32; seconds and hundredths always show two digits.
  race_draw_number(font, t.min, kTinyDigitGlyph, row, origin + 27, -w, -2 * w);
  race_draw_number(font, t.sec, kTinyDigitGlyph, row, origin + 41, w, -w);
  race_draw_number(font, t.hund, kTinyDigitGlyph, row, origin + 55, w, -w);
}

void hud_draw_lap_time(int32_t ticks) { hud_lap_split(kTimerRow, hud_panel_column0(), ticks); }
