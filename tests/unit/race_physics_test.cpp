// Driving physics on small synthetic tracks: settle speeds, turbo, steering,
// wall contact and the unstick search, surface classes and the map edge.
#include <gtest/gtest.h>

#include <cmath>

#include "core/clib.h"
#include "race/race_physics.h"
#include "race_rig.h"

namespace {

using race_rig::paint_terrain;

class RacePhysics : public race_rig::RaceWorldTest {
 protected:
  void SetUp() override {
    RaceWorldTest::SetUp();
    make_world(200, 200);
    place(0, 100, 100, 90);
  }
  void place(int car, float x, float y, float heading) {
    RaceCar& c = Race.cars[car];
    c.x = x;
    c.y = y;
    c.heading = heading;
  }
  // One physics step of car 0 with these controls.
  void step(int32_t controls) {
    Race.cars[0].controls[0] = controls;
    Race.state.current_car = 0;
    car_update_physics();
  }
  RaceCar& car() { return Race.cars[0]; }
  RaceCarParams& params() { return Race.params[0]; }
};

TEST_F(RacePhysics, SpeedSettlesWhereGainMeetsLosses) {
  // Each fixed point follows from v = (0.98 v + gain) x 0.986 (braking:
  // v = (0.98 v - top / 90) x 0.986); 250 steps are far past the settling.
  struct Case {
    int32_t controls;
    int32_t rocket_fuel;
    double settle;  // of top speed
  } cases[] = {
      {ctl::kAccelerate, 0, 0.8 / 30 * 0.986 / (1 - 0.98 * 0.986)},
      {ctl::kAccelerate | ctl::kTurbo, 0, 1.3 / 30 * 0.986 / (1 - 0.98 * 0.986)},
      {ctl::kAccelerate | ctl::kTurbo, 1, 1.5 / 30 * 0.986 / (1 - 0.98 * 0.986)},
      {ctl::kBrake, 0, -0.986 / 90 / (1 - 0.98 * 0.986)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.controls);
    car() = RaceCar{};
    place(0, 100, 100, 90);
    params().rocket_fuel = k.rocket_fuel;
    for (int i = 0; i < 250; ++i) {
      params().turbo = kFullReserve;  // a full tank throughout
      params().health = kFullReserve;
      step(k.controls);
    }
    EXPECT_NEAR(car().speed / params().top_speed, k.settle, 0.002);
  }
  // The rounded figures: about 0.78, 1.27, 1.46 and -0.33 of top speed.
  EXPECT_NEAR(cases[0].settle, 0.78, 0.005);
  EXPECT_NEAR(cases[1].settle, 1.27, 0.005);
  EXPECT_NEAR(cases[2].settle, 1.46, 0.005);
  EXPECT_NEAR(cases[3].settle, -0.33, 0.006);
}

TEST_F(RacePhysics, TurboDrainsWithoutSpeedAndRefillsWhenReleased) {
  params().turbo = 1000;
  step(ctl::kTurbo);
  EXPECT_EQ(params().turbo, 600);
  step(ctl::kTurbo);
  step(ctl::kTurbo);
  EXPECT_EQ(params().turbo, 0);
  EXPECT_EQ(car().speed, 0.0f);
  step(0);
  EXPECT_EQ(params().turbo, 20);
  params().turbo = kFullReserve - 5;
  step(0);
  EXPECT_EQ(params().turbo, kFullReserve);
  // Rocket fuel costs health on every boosted step and marks the boost.
  params().rocket_fuel = 1;
  params().health = 30;
  step(ctl::kAccelerate | ctl::kTurbo);
  EXPECT_EQ(params().health, 8);
  EXPECT_EQ(params().boost_active, 1);
  step(ctl::kAccelerate | ctl::kTurbo);
  EXPECT_EQ(params().health, 0);
  EXPECT_EQ(params().top_speed, 0.0f);  // the fuel wrecked the car
}

TEST_F(RacePhysics, HornNeitherBrakesNorSteers) {
  car().speed = 2.0f;
  step(ctl::kHorn);
  EXPECT_FLOAT_EQ(car().speed, 2.0f * 0.98f);
  EXPECT_EQ(car().heading, 90.0f);
}

TEST_F(RacePhysics, WreckedCarIgnoresControlsButStillMoves) {
  params().health = 0;
  car().speed = 2.0f;
  car().spin = 5.0f;
  step(ctl::kAccelerate | ctl::kLeft);
  EXPECT_FLOAT_EQ(car().speed, 2.0f * 0.98f);
  EXPECT_EQ(car().heading, 90.0f);
  EXPECT_NEAR(car().x, 100 - 1.96, 1e-4);  // heading 90 drives to the left
}

TEST_F(RacePhysics, FinishedCarSteersButDoesNotDrive) {
  car().finished = 1;
  car().speed = 2.0f;
  car().drift = 10.0f;
  step(ctl::kAccelerate | ctl::kLeft);
  EXPECT_FLOAT_EQ(car().speed, 2.0f * 0.98f);
  EXPECT_FLOAT_EQ(car().drift, 9.0f);
  EXPECT_FLOAT_EQ(car().heading, 90.0f + car().steer_rate);
  EXPECT_FLOAT_EQ(car().turn, 1.0f);  // +2 by the steering, 1 back toward 0
}

TEST_F(RacePhysics, SteeringBuildsTurnAndShift) {
  const float k = params().size * car().steer_rate / 90.0f;
  step(ctl::kLeft);
  EXPECT_NEAR(car_steer_shift(), k, 1e-6);
  // Right is applied before left; the shift keeps both contributions. A
  // finished car keeps its drift (9 after this step's fading), which scales
  // each turn's shift by 1 +- 0.5.
  car().finished = 1;
  car().drift = 10.0f;
  car().turn = 0.0f;
  step(ctl::kLeft | ctl::kRight);
  EXPECT_NEAR(car_steer_shift(), 0.75 * k, 1e-5);
  EXPECT_FLOAT_EQ(car().heading, 90.0f + car().steer_rate);
  // Turning is blocked for a car that touched another car in the previous step.
  car().blocked_x = 1;
  const float heading = car().heading;
  step(ctl::kLeft);
  EXPECT_EQ(car().heading, heading);
  EXPECT_EQ(car_steer_shift(), 0.0f);
}

TEST_F(RacePhysics, HeadingWrapsIntoTheCircle) {
  car().heading = 359.5f;
  car().spin = 1.0f;
  step(0);
  EXPECT_FLOAT_EQ(car().heading, 0.5f);
  car().heading = 0.2f;
  car().spin = -0.3f;
  step(0);
  EXPECT_NEAR(car().heading, 359.9f, 1e-4);
  EXPECT_EQ(car().heading_step, 95);
  // A sum that rounds to 360 in single precision is taken as 0, never frame 96.
  car().heading = 0.0f;
  car().spin = -1e-6f;
  step(0);
  EXPECT_LT(car().heading, 360.0f);
  EXPECT_LT(car().heading_step, 96);
  EXPECT_EQ(car().sprite_offset, car().heading_step * 1600);
}

// A wall in the upper left: the front-right corner of a car driving left at
// (84, 100) reaches into it while its nose stays clear.
class RaceWall : public RacePhysics {
 protected:
  void SetUp() override {
    RacePhysics::SetUp();
    paint_terrain([](int x, int y) { return x < 71 && y < 97 ? 2 : 15; });
    place(0, 84, 100, 90);
    car().speed = 5.0f;
  }
};

TEST_F(RaceWall, FirstContactTurnsAwayAndSlows) {
  step(0);
  EXPECT_EQ(car().wall_hit, 1);
  EXPECT_EQ(car().impact_kind, 2);
  // The first solid pixel on the wall: row 10, column 10 of the 20 x 20 square.
  EXPECT_EQ(car().contact_x, -10);
  EXPECT_EQ(car().contact_y, -10);
  EXPECT_FLOAT_EQ(car().heading, 110.0f);
  EXPECT_FLOAT_EQ(car().speed, 5.0f * 0.98f * 0.875f);
}

TEST_F(RaceWall, NoseInTheWallKeepsTheHeading) {
  paint_terrain([](int x, int) { return x < 71 ? 2 : 15; });
  step(0);
  EXPECT_EQ(car().wall_hit, 1);
  EXPECT_FLOAT_EQ(car().heading, 90.0f);
}

TEST_F(RaceWall, ContactSequenceBouncesThenFrees) {
  car().wall_timer = 2;
  step(0);
  EXPECT_EQ(car().wall_hit, 1);
  EXPECT_EQ(car().speed, 0.0f);
  EXPECT_FLOAT_EQ(car().push_vx, 4.9f);  // back along its last motion
  EXPECT_NEAR(car().push_vy, 0.0f, 1e-5);

  // Stuck: standing in the wall, the search moves it until its mask is clear.
  car() = RaceCar{};
  place(0, 70, 95, 90);
  car().steer_rate = params().steer;
  car().wall_timer = 4;
  clib_srand(7);
  step(0);
  EXPECT_EQ(car().wall_hit, 0);
  EXPECT_GE(car().unstick_tries, 1);
  EXPECT_EQ(car().speed, 0.0f);
  WallContact hit{};
  EXPECT_FALSE(car_mask_wall_contact(0, static_cast<int64_t>(car().x) - 20, static_cast<int64_t>(car().y) - 20, &hit));
  EXPECT_EQ(car().impact_kind, 2);  // kept from the contact
}

TEST_F(RaceWall, TheWallTimerChoosesTurnAwayAtZeroBounceFromOneToThreeAndUnstickPastThree) {
  enum Response { kTurn, kBounce, kUnstick };
  struct Case {
    int32_t timer;
    Response response;
  } cases[] = {{0, kTurn}, {1, kBounce}, {2, kBounce}, {3, kBounce}, {4, kUnstick}, {9, kUnstick}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.timer);
    car() = RaceCar{};
    place(0, 84, 100, 90);
    car().steer_rate = params().steer;
    car().speed = 5.0f;
    car().wall_timer = k.timer;
    clib_srand(7);
    step(0);
    switch (k.response) {
      case kTurn:
        EXPECT_EQ(car().wall_hit, 1);
        EXPECT_FLOAT_EQ(car().heading, 110.0f);
        EXPECT_FLOAT_EQ(car().speed, 5.0f * 0.98f * 0.875f);
        EXPECT_EQ(car().push_vx, 0.0f);
        EXPECT_EQ(car().unstick_tries, 0);
        break;
      case kBounce:
        EXPECT_EQ(car().wall_hit, 1);
        EXPECT_FLOAT_EQ(car().heading, 90.0f);
        EXPECT_EQ(car().speed, 0.0f);
        EXPECT_FLOAT_EQ(car().push_vx, 4.9f);
        EXPECT_EQ(car().unstick_tries, 0);
        break;
      case kUnstick:
        EXPECT_EQ(car().wall_hit, 0);
        EXPECT_FLOAT_EQ(car().heading, 90.0f);
        EXPECT_EQ(car().speed, 0.0f);
        EXPECT_EQ(car().push_vx, 0.0f);
        EXPECT_GE(car().unstick_tries, 1);
        break;
    }
  }
}

TEST_F(RaceWall, BoxedInCarStaysWhereItIs) {
  paint_terrain([](int, int) { return 1; });
  car().speed = 0.0f;
  car().wall_timer = 4;
  step(0);
  EXPECT_EQ(car().unstick_tries, kUnstickMaxTries);
  EXPECT_EQ(car().x, 84.0f);
  EXPECT_EQ(car().y, 100.0f);
  EXPECT_EQ(car().wall_hit, 1);
}

TEST_F(RacePhysics, SurfaceClassesUnderTheProbes) {
  // Driving up at (100, 100): probes 0, 2 and 4 lie left of x 96, probes 1,
  // 3 and 5 right of x 104; the nose (probe 6) alone above y 83.
  enum Region { kAll, kLeft, kRight, kFrontRightRearLeft, kFrontLeftRearRight, kNoseOnly };
  auto inside = [](Region r, int x, int y) {
    switch (r) {
      case kAll: return true;
      case kLeft: return x < 96;
      case kRight: return x > 104;
      case kFrontRightRearLeft: return (x > 104 && y < 95) || (x < 96 && y > 105);
      case kFrontLeftRearRight: return (x < 96 && y < 95) || (x > 104 && y > 105);
      case kNoseOnly: return y < 83;
    }
    return false;
  };
  const double v = 2.0 * 0.98;
  struct Case {
    int cls;
    Region region;
    double speed, spin;
  } cases[] = {
      {4, kAll, v * 0.97142857, 0},
      {4, kNoseOnly, v, 0},
      {5, kFrontRightRearLeft, v * 0.96666664, 0.2},
      {5, kFrontLeftRearRight, v * 0.96666664, -0.2},
      {6, kAll, v * 0.8888889, 0},
      {7, kAll, v * 0.95, 0},
      {8, kAll, v, 0},
      {9, kAll, v, 0},
      {10, kLeft, v, -0.15},
      {10, kRight, v, 0.15},
      {11, kAll, v * 1.0133333, 0},
      {12, kLeft, v, -0.05},
      {12, kRight, v, 0.05},
      {14, kAll, v * 0.975, 0},
      {15, kAll, v, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "class " << k.cls << " region " << k.region);
    paint_terrain([&](int x, int y) { return inside(k.region, x, y) ? k.cls : 15; });
    car() = RaceCar{};
    place(0, 100, 100, 0);
    car().steer_rate = params().steer;
    car().speed = 2.0f;
    step(0);
    EXPECT_NEAR(car().speed, k.speed, 1e-5);
    EXPECT_NEAR(car().spin, k.spin, 1e-6);
    EXPECT_EQ(car().heading, 0.0f);
  }
}

TEST_F(RacePhysics, BumpySurfaceJoltsTheHeadingByTwoDraws) {
  paint_terrain([](int, int) { return 13; });
  place(0, 100, 100, 180);
  car().speed = 2.0f;
  clib_srand(99);
  const int r1 = clib_rand(), r2 = clib_rand();
  clib_srand(99);
  step(0);
  EXPECT_NEAR(car().heading, 180.0 + (r1 - r2) * 7.0 * (2.0f * 0.98f) / 65536.0, 1e-4);
  EXPECT_NEAR(car().speed, 2.0 * 0.98 * 0.96666664, 1e-5);
}

TEST_F(RacePhysics, CarStaysTwentyPixelsInsideTheMap) {
  struct Case {
    float x, y, heading;
    float want_x, want_y;
  } cases[] = {
      {22, 100, 90, 20, 100},     // driving left
      {178, 100, 270, 180, 100},  // driving right
      {100, 22, 0, 100, 20},      // driving up
      {100, 178, 180, 100, 180},  // driving down
  };
  for (const Case& k : cases) {
    car() = RaceCar{};
    place(0, k.x, k.y, k.heading);
    car().speed = 5.0f;
    step(0);
    EXPECT_NEAR(car().x, k.want_x, 1e-4);
    EXPECT_NEAR(car().y, k.want_y, 1e-4);
  }
}

TEST_F(RacePhysics, OutsideTheMapIsPlainSurfaceOnEachAxis) {
  paint_terrain([](int, int) { return 3; });
  EXPECT_EQ(terrain_class_at(0, 0), 3);
  EXPECT_EQ(terrain_class_at(199, 199), 3);
  // Column -1 of row 5 is not the last pixel of row 4, nor column 200 the
  // first of row 6.
  EXPECT_EQ(terrain_class_at(-1, 5), 15);
  EXPECT_EQ(terrain_class_at(200, 5), 15);
  EXPECT_EQ(terrain_class_at(5, -1), 15);
  EXPECT_EQ(terrain_class_at(5, 200), 15);
  EXPECT_EQ(track_terrain_class(-1), 15);
  EXPECT_EQ(track_terrain_class(200 * 200), 15);
  EXPECT_EQ(track_terrain_class(200 * 200 - 1), 3);
  // A car whose mask hangs over the map's edge meets no wall there.
  WallContact hit{};
  EXPECT_FALSE(car_mask_wall_contact(0, -40, 50, &hit));
  EXPECT_TRUE(car_mask_wall_contact(0, -20, 50, &hit));
  EXPECT_EQ(hit.column, 20);  // the first solid column inside the map
}

}  // namespace
