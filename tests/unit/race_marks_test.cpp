// Tyre marks: painted only on plain ground along each wheel's path, never
// when standing or reversing; rear wheels only when spinning up from low
// speed; the blood trail; smoke puffs; the local car's screech level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/clib.h"
#include "race/car_wheels.h"
#include "race/tyre_marks.h"
#include "race_rig.h"

namespace {

using race_rig::paint_terrain;

class RaceMarks : public race_rig::RaceWorldTest {
 protected:
  void SetUp() override {
    RaceWorldTest::SetUp();
    make_world(200, 200, 1);
    Race.state.local_car = 0;
    for (int i = 0; i < 256; ++i) {
      Race.remaps.skid[i] = static_cast<uint8_t>(i + 10);
      Race.remaps.blood[i] = static_cast<uint8_t>(i + 100);
    }
    std::memset(Race.buffers.track_picture, 1, 200 * 200);
    // Driving up (heading 0) at (100, 100), 4 px a step, wheels from the last step.
    car().x = 100;
    car().y = 104;
    car().heading = 0;
    car_place_wheels(0);
    car_wheels_settle(0);
    car().y = 100;
    car().speed = 4.0f;
    clib_srand(2);
  }
  void step(int32_t controls) {
    car().controls[0] = controls;
    car_update_tyre_marks();
  }
  // Pixels holding `value`: the picture reads 1, the skid table adds 10 a
  // time, the blood table 100.
  int count(uint8_t value) {
    int n = 0;
    for (int i = 0; i < 200 * 200; ++i) n += Race.buffers.track_picture[i] == value;
    return n;
  }
  int changed() { return 200 * 200 - count(1); }
  RaceCar& car() { return Race.cars[0]; }
};

TEST_F(RaceMarks, BrakingMarksAllFourWheelsOnPlainGroundOnly) {
  step(ctl::kBrake);
  // Four sub-steps of one pixel each, a 2 x 2 stamp each, per wheel: 5 rows x
  // 2 columns = 10 pixels a wheel, the middle three rows painted twice.
  EXPECT_EQ(changed(), 40);
  EXPECT_EQ(count(21), 24);
  EXPECT_EQ(Race.state.screech_level, 0x10000);
  // On any other class nothing is painted.
  SetUp();
  paint_terrain([](int, int) { return 14; });
  step(ctl::kBrake);
  EXPECT_EQ(changed(), 0);
}

TEST_F(RaceMarks, NoMarksStandingReversingOrWithoutACause) {
  struct Case {
    const char* what;
    float speed, drift;
    int32_t controls;
  } cases[] = {
      {"rolling", 4.0f, 0.0f, 0},
      {"reversing and braking", -2.0f, 0.0f, ctl::kBrake},
      {"standing and accelerating", 0.0f, 0.0f, ctl::kAccelerate},
      {"slow and accelerating: marks nothing under a pixel a step", 0.9f, 0.0f, ctl::kAccelerate},
      {"the horn", 4.0f, 0.0f, ctl::kHorn},
      {"slide within the limit", 4.0f, 15.0f, 0},  // model 2: more than 15 needed
  };
  for (const Case& k : cases) {
    SetUp();
    Race.params[0].model = 2;
    car().speed = k.speed;
    car().drift = k.drift;
    step(k.controls);
    EXPECT_EQ(changed(), 0) << k.what;
  }
  // A slide past 13 + the model marks, and screeches by its size.
  SetUp();
  Race.params[0].model = 2;
  car().drift = -15.5f;
  step(0);
  EXPECT_EQ(changed(), 40);
  EXPECT_EQ(Race.state.screech_level, static_cast<int32_t>(15.5 * 2048));
}

TEST_F(RaceMarks, SpinningUpFromLowSpeedMarksTheRearWheelsOnly) {
  Race.params[0].top_speed = 10.0f;  // 4 is below 0.55 of it
  const float spin = car().spin;
  step(ctl::kAccelerate);
  EXPECT_EQ(changed(), 20);
  EXPECT_EQ(Race.state.screech_level, 0x10000);
  EXPECT_NE(car().spin, spin);  // the wheelspin jitter
  EXPECT_LT(std::fabs(car().spin), 0.5f);
  // Between 0.55 and 0.85 of top speed accelerating no longer marks.
  SetUp();
  Race.params[0].top_speed = 6.0f;
  step(ctl::kAccelerate);
  EXPECT_EQ(changed(), 0);
}

TEST_F(RaceMarks, BloodTrailAfterAPedestrianWhenThePlayerHasAGun) {
  car().ped_hit_timer = 2;
  Race.params[0].gun_fitted = 1;
  step(0);
  EXPECT_EQ(changed(), 40);
  EXPECT_EQ(count(201), 24);
  EXPECT_EQ(car().ped_hit_timer, 1);
  EXPECT_EQ(Race.state.screech_level, 0);
  // Without a gun in the player's car, the ordinary rules: rolling marks nothing.
  SetUp();
  car().ped_hit_timer = 2;
  step(0);
  EXPECT_EQ(changed(), 0);
  EXPECT_EQ(car().ped_hit_timer, 2);
}

TEST_F(RaceMarks, SmokePuffsEverySixthMarkingStepFromBothRearWheels) {
  for (int i = 0; i < 5; ++i) step(ctl::kBrake);
  EXPECT_EQ(car().smoke_age_a[0], 0);
  step(ctl::kBrake);
  EXPECT_EQ(car().mark_state, 0);
  EXPECT_EQ(car().smoke_age_a[0], 1);
  EXPECT_EQ(car().smoke_age_b[0], 1);
  // At the rear wheels: rear left is at 22 degrees left of straight back.
  EXPECT_EQ(car().smoke_x_a[0], math_round_position(car().wheels[8]));
  EXPECT_EQ(car().smoke_y_b[0], math_round_position(car().wheels[13]));
  // The next puff takes the lowest index where either set is free.
  car().smoke_age_a[1] = 5;
  for (int i = 0; i < 6; ++i) step(ctl::kBrake);
  EXPECT_EQ(car().smoke_age_a[1], 5);
  EXPECT_EQ(car().smoke_age_b[1], 1);
  EXPECT_EQ(car().smoke_age_a[2], 0);
}

TEST_F(RaceMarks, MarksOffThePictureAreDropped) {
  // A car whose wheels are outside the map: the ground there reads as plain,
  // but nothing is written outside the picture.
  Race.buffers.track_picture[0] = 1;
  car().x = -3;
  car().y = 1;
  car_place_wheels(0);
  car_wheels_settle(0);
  car().y = -3;
  step(ctl::kBrake);
  EXPECT_GT(changed(), 0);
  // A wheel left of column 0 would land at the end of the row above.
  for (int y = 0; y < 200; ++y)
    for (int x = 100; x < 200; ++x) ASSERT_EQ(Race.buffers.track_picture[y * 200 + x], 1) << x << "," << y;
}

}  // namespace
