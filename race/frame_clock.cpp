/*
 * Measures the ticks since the last call, derives the half step from them and advances the local
 * car's race and lap clocks. The init call has to come before the first frame, or that frame's
 * delta would count from an old clock value.
 */
#include "race/frame_clock.h"

#include "core/timer.h"
#include "race/race_world.h"
#include "race/start_lights.h"

namespace {

constexpr int32_t kTicksPerSecond = 70;

int32_t g_half_step = 0;

int32_t wrap_add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

ClockSplit race_clock_split(int32_t ticks) {
  const int32_t seconds = ticks / kTicksPerSecond;
  // For 4300 ticks this gives 1 min, 1 s and 30 x 1.42 = 42 hundredths. The largest remainder, 69,
  // gives 97.
  return {seconds / 60, seconds % 60, static_cast<int32_t>((ticks % kTicksPerSecond) * 1.42)};
}

int32_t race_half_step() { return g_half_step; }

void race_frame_clock_init() {
  Race.state.last_clock = tick_counter_get(kCounterRaceClock);
  Race.state.frame_delta = 0;
  g_half_step = 0;
}

void race_frame_clock() {
  RaceState& s = Race.state;
  const int32_t clock = tick_counter_get(kCounterRaceClock);
  s.frame_delta = static_cast<int32_t>(static_cast<uint32_t>(clock) - static_cast<uint32_t>(s.last_clock));
  s.last_clock = clock;
  g_half_step = ticks_to_step(s.frame_delta);
  RaceTimes& t = RaceTimesIo;
  // Before GO and after the finish the totals stand still, but their split fields are still
  // refreshed below.
  if (tick_counter_get(kCounterSteps) > lights::kGo && !Race.cars[s.local_car].finished) {
    t.race_ticks = wrap_add(t.race_ticks, s.frame_delta);
    t.lap_ticks = wrap_add(t.lap_ticks, s.frame_delta);
  }
  const ClockSplit race = race_clock_split(t.race_ticks), lap = race_clock_split(t.lap_ticks);
  t.race_min = race.min;
  t.race_sec = race.sec;
  t.race_hund = race.hund;
  t.lap_min = lap.min;
  t.lap_sec = lap.sec;
  t.lap_hund = lap.hund;
}
