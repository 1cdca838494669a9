// The grid of every generated track, forward and mirrored: cars that all drive
// straight on from their places touch no other car in the first second after
// GO, whatever car stands where, the slowest one ahead of the fastest included.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/timer.h"
#include "format/race_art.h"
#include "race/car_collisions.h"
#include "race/car_params.h"
#include "race/race_buffers.h"
#include "race/race_physics.h"
#include "race/race_world.h"
#include "race/track_load.h"
#include "race/track_mirror.h"
#include "test_support.h"

namespace {

namespace art = race_art;

constexpr int kStepsAfterGo = 70;  // one second of simulation steps
// The slowest top speed a car can have (the player's first car) and the
// fastest (the final opponent's against a player with a gun).
constexpr float kTopSpeeds[2] = {2.5f, 4.7f};

struct Pose {
  float x, y;
  int32_t sprite_offset;
};
using Path = std::vector<Pose>;

// Every car on sheet `model` (spiked when asked), on `track`'s grid, turned for a mirrored race.
void load_grid(const std::string& track, bool mirrored, int model, bool spiked) {
  race_world_clear();
  timer_reset_for_tests();
  std::memset(RaceEntries, 0, sizeof RaceEntries);
  for (RaceEntry& e : RaceEntries) e.model = model, e.spikes = spiked ? 1 : 0;
  RaceEntries[0].mirrored = mirrored ? 1 : 0;
  std::snprintf(RaceSetupIn.track_name, sizeof RaceSetupIn.track_name, "%s", track.c_str());
  Race.state.car_count = kRaceCars;
  race_build_car_params();
  track_load_info();
  race_alloc_buffers();
  race_build_trig_tables();
  track_load_maps();
  race_load_car_sprites();
  race_init_car_objects();
  if (mirrored) track_rotate_180();
}

// Car `car` alone from its place, accelerating without steering for the
// first second at top speed `top`.
Path drive_straight(int car, float top) {
  const RaceCar start = Race.cars[car];
  const RaceCarParams params = Race.params[car];
  Race.params[car].top_speed = Race.params[car].base_top_speed = top;
  Path path;
  for (int k = 0; k < kStepsAfterGo; ++k) {
    RaceCar& c = Race.cars[car];
    c.controls[0] = ctl::kAccelerate;
    Race.state.current_car = car;
    c.wall_hit = 0;
    car_update_physics();
    path.push_back({c.x, c.y, c.sprite_offset});
  }
  Race.cars[car] = start;
  Race.params[car] = params;
  return path;
}

void stand(int car, const Pose& p) {
  Race.cars[car].x = p.x;
  Race.cars[car].y = p.y;
  Race.cars[car].sprite_offset = p.sprite_offset;
}

// The first step (1-based) at which the two cars touch, 0 when they never do.
int first_touch(int i, const Path& a, int j, const Path& b) {
  const RaceCar keep_i = Race.cars[i], keep_j = Race.cars[j];
  int at = 0;
  for (int k = 0; k < kStepsAfterGo && !at; ++k) {
    stand(i, a[k]);
    stand(j, b[k]);
    if (cars_touch(i, j)) at = k + 1;
  }
  Race.cars[i] = keep_i;
  Race.cars[j] = keep_j;
  return at;
}

TEST(RaceGrid, CarsDrivingStraightOnTouchNoOtherInTheFirstSecond) {
  ScopedCwd cwd(data_set_dir());
  for (int digit = 0; digit <= 9; ++digit) {
    const std::string track = "TR" + std::to_string(digit);
    for (bool mirrored : {false, true}) {
      for (int model = 0; model < art::kCarModels; ++model) {
        for (bool spiked : {false, true}) {
          if (spiked && model == art::kFinalModel) continue;
          SCOPED_TRACE(track + (mirrored ? " mirrored" : "") + " model " + std::to_string(model) +
                       (spiked ? " spiked" : ""));
          load_grid(track, mirrored, model, spiked);
          Path paths[kRaceCars][2];
          for (int car = 0; car < kRaceCars; ++car)
            for (int s = 0; s < 2; ++s) paths[car][s] = drive_straight(car, kTopSpeeds[s]);
          // A car on another's path touches it: the check sees a contact where there is one.
          ASSERT_EQ(first_touch(0, paths[0][0], 1, paths[0][0]), 1);
          for (int i = 0; i < kRaceCars; ++i)
            for (int j = i + 1; j < kRaceCars; ++j)
              for (int si = 0; si < 2; ++si)
                for (int sj = 0; sj < 2; ++sj)
                  EXPECT_EQ(first_touch(i, paths[i][si], j, paths[j][sj]), 0)
                      << "cars " << i << " and " << j << " at top speeds " << kTopSpeeds[si] << " and "
                      << kTopSpeeds[sj];
          race_free_buffers();
        }
      }
    }
  }
  race_world_clear();
}

}  // namespace
