// Test rig for the race steps: a race world on a small synthetic track, with
// the terrain and checkpoint maps and the car sheets filled by the test.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>

#include "core/timer.h"
#include "format/race_art.h"
#include "race/race_buffers.h"
#include "race/race_geometry.h"
#include "race/race_world.h"

namespace race_rig {

// Every frame of every car sheet: a solid square of `side` pixels in the middle
// of the 40 x 40 frame, the rest clear.
inline void fill_car_masks(int side) {
  const int lo = (race_art::kCarSide - side) / 2, hi = lo + side;
  for (size_t f = 0; f < kRaceCars * race_art::kCarFrames; ++f) {
    uint8_t* frame = Race.buffers.car_sheets + f * race_art::kCarFrameBytes;
    for (int r = 0; r < race_art::kCarSide; ++r)
      for (int c = 0; c < race_art::kCarSide; ++c)
        frame[r * race_art::kCarSide + c] = r >= lo && r < hi && c >= lo && c < hi ? 20 : 0;
  }
}

// A car standing at (x, y) with this heading, its previous place the same and
// its sprite frame the heading's.
inline void place_car(int car, float x, float y, float heading) {
  RaceCar& c = Race.cars[car];
  c.x = c.prev_x = x;
  c.y = c.prev_y = y;
  c.heading = heading;
  c.heading_step = race_heading_step(heading);
  c.sprite_offset = race_sprite_offset(car, c.heading_step);
}

// Terrain class of every pixel from a function of its position.
inline void paint_terrain(const std::function<int(int x, int y)>& cls) {
  for (int y = 0; y < Race.track.height; ++y)
    for (int x = 0; x < Race.track.width; ++x)
      Race.buffers.terrain_map[y * Race.track.width + x] = static_cast<uint8_t>(cls(x, y));
}

// A race world of `cars` cars on a W x H track of plain surface, the cars on
// full health with a 20 x 20 solid mask, every counter at 0.
class RaceWorldTest : public ::testing::Test {
 protected:
  void make_world(int width, int height, int cars = 4, int checkpoints = 3) {
    Race.track.width = width;
    Race.track.height = height;
    Race.track.map_width = width >> 2;
    Race.track.map_height = height >> 2;
    Race.track.checkpoints = checkpoints;
    race_alloc_buffers();
    race_build_trig_tables();
    paint_terrain([](int, int) { return 15; });
    std::memset(Race.buffers.checkpoint_map, 0, size_t(Race.track.map_width) * Race.track.map_height);
    fill_car_masks(20);
    Race.state.car_count = cars;
    for (int i = 0; i < kRaceCars; ++i) {
      RaceCarParams& p = Race.params[i];
      p.top_speed = p.base_top_speed = 3.0f;
      p.grip = 0.5f;
      p.size = 9.0f;
      p.steer = 2.0f;
      p.health = p.ammo = p.turbo = kFullReserve;
      Race.cars[i].steer_rate = p.steer;
      Race.cars[i].lap = 1;
      Race.cars[i].position = static_cast<uint8_t>(i + 1);
    }
  }
  void SetUp() override {
    race_world_clear();
    timer_reset_for_tests();
    raceopt_reset_for_tests();
    std::memset(RaceEntries, 0, sizeof RaceEntries);
    std::memset(&RaceTimesIo, 0, sizeof RaceTimesIo);
    std::memset(&RaceSetupIn, 0, sizeof RaceSetupIn);
  }
  void TearDown() override {
    race_world_clear();
    timer_reset_for_tests();
  }
};

}  // namespace race_rig
