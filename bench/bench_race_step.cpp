// One simulation step of a race with four cars bunched together on the road,
// all of them armed and three driven by the computer: the car-to-car scan
// covers every pair, and the drivers, physics, mines, pickups, pedestrians,
// guns and tyre marks all run.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "race/pickups.h"
#include "race/race_loop.h"
#include "tests/support/race_scene.h"
#include "tests/support/test_support.h"

namespace {

struct Snapshot {
  RaceCar cars[kRaceCars];
  RaceCarParams params[kRaceCars];
  MineRecord mines[kMineRecords];
};

void take(Snapshot& s) {
  std::memcpy(s.cars, Race.cars, sizeof s.cars);
  std::memcpy(s.params, Race.params, sizeof s.params);
  std::memcpy(s.mines, Race.mines, sizeof s.mines);
}
void restore(const Snapshot& s) {
  std::memcpy(Race.cars, s.cars, sizeof s.cars);
  std::memcpy(Race.params, s.params, sizeof s.params);
  std::memcpy(Race.mines, s.mines, sizeof s.mines);
  tick_counter_set(kCounterMines, 0);
}

}  // namespace

static void BM_RaceStepBunched(benchmark::State& state) {
  {
    ScopedCwd in_data_set(data_set_dir());
    if (std::filesystem::file_size("TR1.BPA") < 100000) {
      state.SkipWithError("the data set holds no tracks");
      return;
    }
    race_scene::load("TR1");
  }
  obstacles_init();
  // A tight pack on the first grid place, headed down the track, moving:
  // every pair of cars touches.
  const RaceCar grid = Race.cars[0];
  const float dx[] = {0, 22, 0, 22}, dy[] = {0, 0, 14, 14};
  for (int i = 0; i < kRaceCars; ++i) {
    RaceCar& c = Race.cars[i];
    c.x = c.prev_x = grid.x + dx[i];
    c.y = c.prev_y = grid.y + dy[i];
    c.heading = c.prev_heading = grid.heading;
    c.heading_step = grid.heading_step;
    c.sprite_offset = race_sprite_offset(i, c.heading_step);
    c.speed = 2.5f;
  }
  Snapshot start;
  take(start);
  for (auto _ : state) {
    restore(start);
    tick_counter_set(kCounterSteps, 1000);  // past GO, weapons live
    tick_counter_set(kCounterStepInFrame, 0);
    tick_counter_set(kCounterStepsLeft, 1);
    Race.cars[0].controls[0] = ctl::kAccelerate | ctl::kGun;
    race_simulate_step();
    benchmark::ClobberMemory();
  }
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  race_world_clear();
}
BENCHMARK(BM_RaceStepBunched)->Unit(benchmark::kMicrosecond);
