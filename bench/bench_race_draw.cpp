#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "race/race_draw.h"
#include "tests/support/race_scene.h"

namespace {

// The generated track whose busiest 320 x 200 window holds the most scenery.
std::string densest_track() {
  std::string best;
  int most = -1;
  for (char digit = '0'; digit <= '9'; ++digit) {
    const std::string track = std::string("TR") + digit;
    race_scene::load(track.c_str());
    const int corners = race_scene::busiest_spot().corners;
    if (corners > most) most = corners, best = track;
  }
  return best;
}

}  // namespace

// One whole race frame (track view, cars, effects, shadows, scenery, side
// panel) on the densest generated scenery with all four cars in view.
static void BM_RaceDrawFrame(benchmark::State& state) {
  const std::filesystem::path dir = VRUMM_DATA_DIR;
  if (std::filesystem::file_size(dir / "TR1.BPA") < 100000) {
    state.SkipWithError("the data set holds no tracks");
    return;
  }
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  const std::string track = densest_track();
  race_scene::load(track.c_str());
  std::filesystem::current_path(old);
  const race_scene::Spot spot = race_scene::busiest_spot();
  race_scene::place_cars(spot.x, spot.y);
  tick_counter_set(kCounterSteps, 1000);  // racing, the start lights gone
  for (int i = 0; i < kRaceCars; ++i) Race.cars[i].speed = 1.5f;
  for (auto _ : state) {
    race_draw_frame();
    benchmark::ClobberMemory();
  }
  state.SetLabel(track + ", " + std::to_string(spot.corners) + " scenery corners in view");
  race_world_clear();
}
BENCHMARK(BM_RaceDrawFrame)->Unit(benchmark::kMicrosecond);
