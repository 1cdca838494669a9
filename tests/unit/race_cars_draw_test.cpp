// The cars on screen: positions, headlights, sprites and wrecks, and the
// short-lived effects with their ageing; the gun mount and boost flag moving
// on once per frame outside the drawing.
#include <gtest/gtest.h>

#include <cstring>

#include "race/blit.h"
#include "race/car_frame.h"
#include "race/draw_cars.h"
#include "race_draw_rig.h"

namespace {

using race_rig::px;
using race_rig::RaceDraw;

constexpr uint8_t kBody[4] = {50, 60, 70, 80};  // each car's sprite colour

class CarsDraw : public RaceDraw {
 protected:
  void SetUp() override {
    RaceDraw::SetUp();
    for (int i = 0; i < 256; ++i) Race.remaps.light[i] = static_cast<uint8_t>(i);  // headlights show nothing
    for (int car = 0; car < kRaceCars; ++car) {
      // A 4 x 4 body in the middle of every frame and its top and bottom
      // rows; the rest see-through.
      uint8_t* sheet = Race.buffers.car_sheets + car * 153600;
      for (int f = 0; f < 96; ++f) {
        for (int r = 18; r < 22; ++r) std::memset(sheet + f * 1600 + r * 40 + 18, kBody[car], 4);
        std::memset(sheet + f * 1600, kBody[car], 40);
        std::memset(sheet + f * 1600 + 39 * 40, kBody[car], 40);
      }
      Race.params[car].health = kFullReserve;
      Race.cars[car].sprite_offset = race_sprite_offset(car, 0);
    }
    for (int f = 0; f < 8; ++f) std::memset(Race.buffers.wreck_fire + f * 256, 200 + f, 256);
  }
  // Puts car `car` at screen (sx, sy) with scroll 0 and the panel shown.
  static void place(int car, int32_t sx, int32_t sy) {
    Race.cars[car].x = static_cast<float>(sx - 64);
    Race.cars[car].y = static_cast<float>(sy);
  }
  static long count(uint8_t value) {
    const uint8_t* b = race_rig::whole_buffer();
    return std::count(b, b + kBackBufferBytes, value);
  }
};

TEST_F(CarsDraw, TheLocalCarSitsAtTheViewCentreLessTheLookAheadExceptAtTheTrackEdges) {
  // Track 640 x 480, view 256 x 200 beside the 64-wide panel.
  struct Case {
    float x, y;
    int32_t look_x, look_y;
    int32_t sx, sy;
  } cases[] = {
      {50, 30, 0, 0, 50 + 64, 30},                  // near the left and top edges: its own position
      {300, 240, 10, -5, 128 - 10 + 64, 100 + 5},   // in the middle: centre less the look-ahead
      {600, 470, 0, 0, 600 - 384 + 64, 470 - 280},  // near the right and bottom edges
      {500.7f, 240, 20, 0, 116 + 64, 100},          // 520.7 ahead is past the right limit
  };
  for (const Case& c : cases) {
    Race.cars[0].x = c.x;
    Race.cars[0].y = c.y;
    Race.camera.look_x = c.look_x;
    Race.camera.look_y = c.look_y;
    race_draw_cars();
    EXPECT_EQ(Race.cars[0].screen_x, c.sx) << c.x;
    EXPECT_EQ(Race.cars[0].screen_y, c.sy) << c.y;
  }
  EXPECT_EQ(Race.state.current_car, 1);
}

TEST_F(CarsDraw, OtherCarsAreDrawnOnlyNearTheView) {
  Race.state.car_count = 2;
  place(0, 200, 100);
  struct Case {
    int32_t sx, sy;
    bool drawn;
  } cases[] = {
      {339, 100, true}, {340, 100, false}, {45, 100, true},  {44, 100, false},
      {150, -19, true}, {150, -20, false}, {150, 219, true}, {150, 220, false},
  };
  for (const Case& c : cases) {
    std::memset(race_rig::whole_buffer(), race_rig::kBlank, kBackBufferBytes);
    place(1, c.sx, c.sy);
    race_draw_cars();
    EXPECT_EQ(Race.cars[1].screen_x, c.sx);
    EXPECT_EQ(count(kBody[1]) > 0, c.drawn) << c.sx << "," << c.sy;
    EXPECT_EQ(count(kBody[0]), 96);  // the local car is always drawn
  }
}

TEST_F(CarsDraw, HeadlightsShineAheadOfLiveCarsOnly) {
  for (int i = 0; i < 255; ++i) Race.remaps.light[i] = static_cast<uint8_t>(i + 1);
  const uint8_t lit = race_rig::kBlank + 1;
  Race.state.car_count = 3;
  place(0, 120, 100);
  place(1, 200, 100);
  place(2, 280, 100);
  Race.cars[1].finished = 1;
  Race.params[2].health = 0;
  // Heading 0 drives up the screen: the cone reaches 32 rows up, 11 columns to each side.
  Race.cars[0].heading = 0;
  race_draw_cars();
  EXPECT_EQ(px(120, 75), lit);
  EXPECT_EQ(px(120 + 8, 75), lit);
  EXPECT_EQ(px(120, 66), race_rig::kBlank);
  EXPECT_EQ(px(120, 125), race_rig::kBlank);
  EXPECT_EQ(px(200, 75), race_rig::kBlank);  // finished
  EXPECT_EQ(px(280, 75), race_rig::kBlank);  // wrecked: no lights, a fire on top of the car
  EXPECT_EQ(px(280, 100), 200);
  EXPECT_EQ(px(280 - 8, 100 - 8), 200);
  EXPECT_EQ(px(280 + 7, 100 + 7), 200);
  EXPECT_EQ(px(280 + 8, 100 + 8), race_rig::kBlank);
  // Turned round, the cone points down the screen.
  std::memset(race_rig::whole_buffer(), race_rig::kBlank, kBackBufferBytes);
  Race.cars[0].heading = 180;
  race_draw_cars();
  EXPECT_EQ(px(120, 125), lit);
  EXPECT_EQ(px(120, 75), race_rig::kBlank);
}

TEST_F(CarsDraw, AWreckBurnsThroughItsEightFramesEveryThreeTicks) {
  place(0, 150, 100);
  Race.params[0].health = 0;
  std::string shown;
  for (int tick = 0; tick < 27; ++tick) {
    race_draw_cars();
    shown += static_cast<char>('0' + px(150, 100) - 200);
    timer_tick();
  }
  EXPECT_EQ(shown,
            "0000"
            "111222333444555666777"
            "00");  // each frame after its third tick
}

TEST_F(CarsDraw, SmokePuffsAgeByTheFrameDeltaAndAreFreedPastTwelve) {
  for (int f = 0; f < 3; ++f) std::memset(Race.buffers.smoke + 64 * f, 90 + f, 64);
  RaceCar& c = Race.cars[0];
  c.smoke_age_a[3] = 1;
  c.smoke_x_a[3] = 100;  // screen x 164
  c.smoke_y_a[3] = 50;
  c.smoke_age_b[0] = 2;
  c.smoke_x_b[0] = -100;  // off screen: not drawn, but ages all the same
  c.smoke_y_b[0] = 50;
  Race.state.frame_delta = 5;
  std::string shown;
  for (int frame = 0; frame < 4; ++frame) {
    std::memset(race_rig::whole_buffer(), race_rig::kBlank, kBackBufferBytes);
    fx_draw_tyre_smoke();
    const uint8_t v = px(164 - 4, 50 - 4);
    shown += v == race_rig::kBlank ? '.' : static_cast<char>('0' + v - 90);
    if (frame == 1) {
      EXPECT_EQ(c.smoke_age_b[0], 12);  // still alive at 12
    }
  }
  EXPECT_EQ(shown, "012.");  // ages 1, 6, 11, then 16: free
  EXPECT_EQ(c.smoke_age_a[3], 0);
  EXPECT_EQ(c.smoke_age_b[0], 0);
  EXPECT_EQ(c.smoke_age_a[4], 0);  // free slots stay free
  EXPECT_EQ(px(164 + 4, 50 + 4), race_rig::kBlank);
}

TEST_F(CarsDraw, SmokeFrameIsTheAgeLessOneOverFour) {
  for (int f = 0; f < 3; ++f) std::memset(Race.buffers.smoke + 64 * f, 90 + f, 64);
  RaceCar& c = Race.cars[0];
  c.smoke_x_a[0] = 100;  // screen (164, 50)
  c.smoke_y_a[0] = 50;
  Race.state.frame_delta = 0;  // the age stays as set
  // Ages 4 and 8 are where age / 4 would already show the next frame.
  const int32_t frame_of_age[13] = {-1, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2};
  for (int32_t age = 1; age <= 12; ++age) {
    std::memset(race_rig::whole_buffer(), race_rig::kBlank, kBackBufferBytes);
    c.smoke_age_a[0] = age;
    fx_draw_tyre_smoke();
    EXPECT_EQ(px(164, 50), 90 + frame_of_age[age]) << "age " << age;
  }
}

TEST_F(CarsDraw, SmokeIsDrawnOnlyWhenTheWholePuffIsOnScreen) {
  std::memset(Race.buffers.smoke, 90, 64);
  RaceCar& c = Race.cars[0];
  Race.state.frame_delta = 0;
  // The puff's point is its centre: it covers sx - 4 .. sx + 3 and sy - 4 .. sy + 3.
  struct Case {
    int32_t sx, sy;
    bool drawn;
  } cases[] = {
      {4, 100, true},   {3, 100, false},  {315, 100, true}, {316, 100, false},
      {150, 4, true},   {150, 3, false},  {150, 195, true}, {150, 196, false},  // row 199 is never reached
  };
  for (const Case& k : cases) {
    std::memset(race_rig::whole_buffer(), race_rig::kBlank, kBackBufferBytes);
    c.smoke_age_a[0] = 1;
    c.smoke_x_a[0] = k.sx - 64;  // scroll 0, panel 64
    c.smoke_y_a[0] = k.sy;
    fx_draw_tyre_smoke();
    EXPECT_EQ(count(90), k.drawn ? 64 : 0) << k.sx << "," << k.sy;
    if (k.drawn) {
      EXPECT_EQ(px(k.sx - 4, k.sy - 4), 90);
      EXPECT_EQ(px(k.sx + 3, k.sy + 3), 90);
    }
  }
}

TEST_F(CarsDraw, MuzzleFlashUsesTheFiringMountsFlameAndIsShownOnce) {
  for (int k = 0; k < 6; ++k) std::memset(Race.buffers.flames[k], 0, 3072);
  std::memset(Race.buffers.flames[3] + 64 * 5, 33, 64);  // sheet 3, frame 5
  RaceCar& c = Race.cars[0];
  RaceCarParams& p = Race.params[0];
  p.gun_count = 2;
  p.gun_kind[0] = 1;
  p.gun_kind[1] = 3;
  p.gun_mount = 1;
  c.heading_step = 11;  // frame 11 / 2
  c.muzzle_flash = 1;
  c.muzzle_x = 40;
  c.muzzle_y = 60;
  fx_draw_muzzle_flash();
  EXPECT_EQ(px(104, 60), 33);
  EXPECT_EQ(px(111, 67), 33);
  EXPECT_EQ(c.muzzle_flash, 0);
  EXPECT_EQ(p.gun_mount, 1);  // the drawing leaves the mount to the frame's end
  std::memset(race_rig::whole_buffer(), race_rig::kBlank, kBackBufferBytes);
  fx_draw_muzzle_flash();
  EXPECT_EQ(px(104, 60), race_rig::kBlank);
  c.muzzle_flash = 1;
  c.muzzle_x = 320 - 64 - 8;  // its right column would be screen column 320
  fx_draw_muzzle_flash();
  EXPECT_EQ(c.muzzle_flash, 0);
  EXPECT_EQ(px(319, 60), race_rig::kBlank);
}

TEST_F(CarsDraw, SparksShowThreeFramesOfTheirGunKindOnThreeFrames) {
  for (int f = 0; f < 18; ++f) std::memset(Race.buffers.sparks + 64 * f, 100 + f, 64);
  RaceCar& c = Race.cars[0];
  auto run = [&](int32_t x) {
    c.spark_stage[0] = 3 * 2 + 1;  // gun kind 2
    c.spark_xy[0][0] = x;
    c.spark_xy[0][1] = 40;
    std::string shown;
    for (int frame = 0; frame < 4; ++frame) {
      std::memset(race_rig::whole_buffer(), race_rig::kBlank, kBackBufferBytes);
      fx_draw_impact_sparks();
      const uint8_t v = px(64 + 20, 40);
      shown += v == race_rig::kBlank ? '.' : static_cast<char>('0' + v - 100);
    }
    return shown;
  };
  EXPECT_EQ(run(20), "678.");
  EXPECT_EQ(run(-50), "....");  // off screen, and still gone after three frames
  for (int s = 0; s < 3; ++s) EXPECT_EQ(c.spark_stage[s], 0);
}

TEST_F(CarsDraw, BoostFlameBehindTheCarAlternatesAtMostEveryFourTicks) {
  fx_reset_flame_toggle_for_tests();
  std::memset(Race.buffers.boost_flames[0], 110, 6144);
  std::memset(Race.buffers.boost_flames[1], 111, 6144);
  RaceCar& c = Race.cars[0];
  RaceCarParams& p = Race.params[0];
  c.screen_x = 150;
  c.screen_y = 100;
  c.heading = 0;
  p.size = 10;
  p.turbo = 1000;
  p.rocket_fuel = 1;
  p.boost_active = 1;
  // 2.3 sizes behind a car driving up the screen: 19 rows down, centred.
  std::string shown;
  for (int tick = 0; tick < 12; ++tick) {
    fx_draw_boost_flame();
    shown += static_cast<char>('0' + px(150 - 8, 100 + 11) - 110);
    timer_tick();
  }
  EXPECT_EQ(shown, "000001111000");  // flipped after the draws at ticks 4 and 8
  EXPECT_EQ(px(150 - 9, 100 + 11), race_rig::kBlank);
  EXPECT_EQ(p.boost_active, 1);  // the flag is the frame's end business

  for (auto off : {+[](RaceCarParams& q) { q.boost_active = 0; }, +[](RaceCarParams& q) { q.turbo = 0; },
                   +[](RaceCarParams& q) { q.rocket_fuel = 0; }}) {
    std::memset(race_rig::whole_buffer(), race_rig::kBlank, kBackBufferBytes);
    p.boost_active = 1, p.turbo = 1000, p.rocket_fuel = 1;
    off(p);
    fx_draw_boost_flame();
    EXPECT_EQ(px(150 - 8, 100 + 11), race_rig::kBlank);
  }
}

TEST(CarFrameState, GunMountCyclesWithinTheCarsMountsAndTheBoostFlagComesDown) {
  race_world_clear();
  Race.state.car_count = 3;
  struct Case {
    int32_t count, mount, next;
  } cases[] = {{2, 0, 1}, {2, 1, 0}, {1, 0, 0}, {0, 0, 0}, {2, 7, 0}, {2, -3, 0}, {9, 3, 0}};
  for (const Case& c : cases) {
    for (int car = 0; car < 3; ++car) {
      Race.params[car].gun_count = c.count;
      Race.params[car].gun_mount = c.mount;
      Race.params[car].boost_active = 1;
    }
    car_advance_frame_state();
    for (int car = 0; car < 3; ++car) {
      EXPECT_EQ(Race.params[car].gun_mount, c.next) << c.count << " mounts, at " << c.mount;
      EXPECT_EQ(Race.params[car].boost_active, 0);
    }
  }
  race_world_clear();
}

TEST_F(CarsDraw, SquareBlitSkipsRowsAtTheBufferStartAndStopsAtRow200) {
  uint8_t sprite[16 * 16];
  std::memset(sprite, 7, sizeof sprite);
  sprite[5 * 16 + 5] = 0;
  gfx_blit_square_masked(96 + 100, 190, sprite, 16);
  EXPECT_EQ(px(100, 199), 7);
  EXPECT_EQ(px(105, 195), race_rig::kBlank);  // see-through
  const uint8_t* tail = race_back_row(200);
  EXPECT_EQ(std::count(tail, tail + kBackBufferPitch, 7), 0);
  gfx_blit_square_masked(0, 0, sprite, 16);  // row 0 starts at offset 0: skipped
  EXPECT_EQ(race_back_row(0)[0], race_rig::kBlank);
  EXPECT_EQ(race_back_row(1)[0], 7);
  gfx_blit_square_masked(96 + 50, -10, sprite, 16);
  EXPECT_EQ(race_back_row(-1)[96 + 50], race_rig::kBlank);
  EXPECT_EQ(px(50, 0), 7);
}

}  // namespace
