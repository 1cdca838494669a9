// Race frames per second without a screen: each frame takes one control
// sample, simulates its step for four cars and draws everything the race draws,
// with the harness's stand-in drivers at the wheel.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "race/car_frame.h"
#include "race/frame_clock.h"
#include "race/race_controls.h"
#include "race/race_draw.h"
#include "race/race_loop.h"
#include "race_rig.h"

namespace {

void race_frame() {
  race_rig::press_local_keys();
  race_sample_controls();
  race_frame_simulate();
  race_draw_frame();
  race_frame_clock();
  car_advance_frame_state();
  race_frame_after();
}

void BM_RaceFrame(benchmark::State& state) {
  if (chdir(VRUMM_DATA_DIR) != 0) {
    state.SkipWithError("no data set");
    return;
  }
  race_rig::Options options;
  race_rig::start(options);
  race_rig::RaceSettings race;
  race.track = "TR1";
  race.laps = 99;  // the race outlasts the measurement
  race_rig::begin_race(race, options);
  race_setup(race.local_car, race.cars);
  race_rig::drivers_ready();
  for (int i = 0; i < 300; ++i) race_frame();  // past GO: every car drives
  for (auto _ : state) race_frame();
  race_teardown();
  race_rig::finish_race();
  race_rig::stop();
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
