// A race set up on a generated track without sound or screen, for the frame
// tests and the drawing benchmark: the loading and initialisation of the race's
// set-up, and the cars and view placed where the track is busiest.
// Needs only the game library; run it in a directory holding the data set.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/heap.h"
#include "core/timer.h"
#include "race/car_params.h"
#include "race/race_buffers.h"
#include "race/race_loop.h"
#include "race/race_world.h"
#include "race/scenery.h"
#include "race/track_load.h"

namespace race_scene {

// Four cars of different models and colours, all armed unless the local car
// (car `local`, the player's) is to go without a gun.
inline void fill_entries(int local, bool local_gun) {
  static const char* const kNames[] = {"ACE VOLTZ", "MAD MAXINE", "RUSTY", "DOC BLAST"};
  static const int32_t kColours[][3] = {{63, 12, 8}, {10, 30, 63}, {60, 55, 8}, {20, 58, 20}};
  std::memset(RaceEntries, 0, sizeof RaceEntries);
  for (int i = 0; i < kRaceCars; ++i) {
    RaceEntry& e = RaceEntries[i];
    std::snprintf(e.name, sizeof e.name, "%s", kNames[i]);
    e.model = (i * 2 + 1) % 6;
    e.colour_r = kColours[i][0];
    e.colour_g = kColours[i][1];
    e.colour_b = kColours[i][2];
    e.weapons = i != local || local_gun;
    e.mines = 8;
    e.rocket_fuel = 1;
    e.spikes = i == 2;
    e.perf_row = i == local ? 3 : 1;
  }
}

// The race's loading and set-up as far as the drawing needs it: everything
// but sound, screen mode, timer and the network.
inline void load(const char* track, int local = 0, int cars = 4, bool local_gun = true) {
  mem_init();
  timer_reset_for_tests();
  race_world_clear();
  std::memset(&RaceSetupIn, 0, sizeof RaceSetupIn);
  std::snprintf(RaceSetupIn.track_name, sizeof RaceSetupIn.track_name, "%s", track);
  RaceSetupIn.laps = 3;
  std::memset(&RaceTimesIo, 0, sizeof RaceTimesIo);
  fill_entries(local, local_gun);
  Race.state.local_car = local;
  Race.state.car_count = cars;
  race_check_entries();
  race_build_car_params();
  race_reset_state();
  track_load_info();
  race_alloc_buffers();
  race_build_trig_tables();
  race_load_and_prepare();
}

// The track point whose 320 x 200 window holds the most scenery corners.
struct Spot {
  int32_t x, y;
  int corners;
};
inline Spot busiest_spot() {
  Spot best{Race.track.width / 2, Race.track.height / 2, -1};
  for (int32_t y = 100; y + 100 <= Race.track.height; y += 20)
    for (int32_t x = 160; x + 160 <= Race.track.width; x += 20) {
      int n = 0;
      for (int m = 0; m < Race.mesh_count; ++m) {
        const SceneryMesh& mesh = Race.meshes[m];
        if (mesh.pos_x > x - 160 && mesh.pos_x < x + 160 && mesh.pos_y > y - 100 && mesh.pos_y < y + 100)
          n += mesh.vertex_count;
      }
      if (n > best.corners) best = Spot{x, y, n};
    }
  return best;
}

// Every car near (x, y), in a loose diamond around it, the local car in the middle.
inline void place_cars(int32_t x, int32_t y) {
  const int32_t dx[] = {0, -40, 40, 0}, dy[] = {0, -30, -30, 40};
  for (int i = 0; i < kRaceCars; ++i) {
    const int k = (i - Race.state.local_car + kRaceCars) % kRaceCars;
    RaceCar& c = Race.cars[i];
    c.x = c.prev_x = static_cast<float>(x + dx[k]);
    c.y = c.prev_y = static_cast<float>(y + dy[k]);
    c.heading_step = (24 * i + 6) % kHeadingSteps;
    c.heading = kDegreesPerStep * static_cast<float>(c.heading_step);
    c.sprite_offset = race_sprite_offset(i, c.heading_step);
  }
}

}  // namespace race_scene
