// Computer drivers: the road followed by the edge probes on a straight and
// around a ring, coasting after a wall, avoiding cars and mines, mines behind,
// the gun probes, weaving in the warp, and the catch-up table.
#include <gtest/gtest.h>

#include <cmath>

#include "core/clib.h"
#include "race/ai_driver.h"
#include "race/race_physics.h"
#include "race_rig.h"
#include "records/career_state.h"

namespace {

using race_rig::place_car;
using race_rig::paint_terrain;

class RaceAi : public race_rig::RaceWorldTest {
 protected:
  void SetUp() override {
    RaceWorldTest::SetUp();
    make_world(400, 400, 2);
    for (int s = 0; s < kDriveSectors; ++s) {
      Race.drive.speed[s] = 0.8f;
      Race.drive.steer_work[s] = 1.0f;
      Race.drive.avoid[s] = 8;
    }
    paint_edges([](double, double) { return 8; });  // the middle of a road everywhere
    // Car 1 waits far away unless a test moves it.
    place_car(1, 380, 380, 0);
    clib_srand(1);
  }
  // Edge values from a function of the cell's middle pixel.
  void paint_edges(const std::function<int(double x, double y)>& value) {
    const TrackHeader& t = Race.track;
    for (int cy = 0; cy < t.map_height; ++cy)
      for (int cx = 0; cx < t.map_width; ++cx)
        Race.buffers.edge_map[cy * t.map_width + cx] =
            static_cast<uint8_t>(std::clamp(value(cx * 4 + 2, cy * 4 + 2), 0, 16));
  }
  int32_t drive(int car = 0) {
    ai_drive_car(car);
    return Race.cars[car].controls[0];
  }
  // One simulation step of car 0: its driver, then its physics.
  void step() {
    Race.state.current_car = 0;
    ai_drive_car(0);
    car_update_physics();
    RaceCar& c = Race.cars[0];
    if (c.wall_timer > 0) --c.wall_timer;
    if (c.wall_hit) c.wall_timer += 2;
  }
  RaceCar& car() { return Race.cars[0]; }
};

// A road up the middle of the map, x 160..240, its edge values rising from 0
// at the left edge to 16 at the right for a car driving up (heading 0).
void straight_road() {
  paint_terrain([](int x, int) { return x < 160 || x >= 240 ? 1 : 15; });
}
int straight_edge(double x, double) { return static_cast<int>(std::lround(8 + 8 * (x - 200) / 40)); }

TEST_F(RaceAi, EdgeProbesSteerBackToTheMiddle) {
  straight_road();
  paint_edges(straight_edge);
  // The probes 40 px ahead and 26 degrees off the nose lie 17.5 px to each side.
  struct Case {
    float x;
    int32_t steer;
  } cases[] = {
      {200, ctl::kLeft | ctl::kRight},  // both: the two turns cancel
      {215, ctl::kLeft},                // drifted right: the left probe reads the middle
      {185, ctl::kRight},
      {230, ctl::kLeft},
  };
  for (const Case& k : cases) {
    place_car(0, k.x, 300, 0);
    EXPECT_EQ(drive() & (ctl::kLeft | ctl::kRight), k.steer) << k.x;
  }
  // Avoiding, the sector's target line replaces the middle: 4 holds the right half.
  Race.drive.avoid[0] = 4;
  car().ai_avoid_timer = 50;
  place_car(0, 200, 300, 0);
  EXPECT_EQ(drive() & (ctl::kLeft | ctl::kRight), ctl::kRight);
  place_car(0, 225, 300, 0);
  EXPECT_EQ(drive() & (ctl::kLeft | ctl::kRight), ctl::kLeft | ctl::kRight);
}

TEST_F(RaceAi, EdgeProbesSteerRightAboveNineAndLeftBelowSeven) {
  // An even edge map: both probes read 16 less the value.
  struct Case {
    int edge;  // probes read 16 - edge
    int32_t steer;
  } cases[] = {
      {6, ctl::kRight},  // 10 > 9
      {7, 0},            // 9
      {8, 0},
      {9, 0},            // 7
      {10, ctl::kLeft},  // 6 < 7
  };
  place_car(0, 200, 200, 0);
  for (const Case& k : cases) {
    paint_edges([&](double, double) { return k.edge; });
    EXPECT_EQ(drive() & (ctl::kLeft | ctl::kRight), k.steer) << k.edge;
  }
}

TEST_F(RaceAi, DrivesUpAStraightFromOffCentreWithoutTouchingTheEdge) {
  straight_road();
  paint_edges(straight_edge);
  place_car(0, 228, 390, 10);
  bool wall = false;
  for (int i = 0; i < 120; ++i) {
    step();
    wall |= car().wall_hit != 0;
  }
  EXPECT_FALSE(wall);
  EXPECT_LT(car().y, 250);  // about 0.8 of top speed, up the map
  EXPECT_NEAR(car().x, 200, 12);
}

TEST_F(RaceAi, LapsARingRoadKeepingToIt) {
  // Ring of radius 130 and half width 36 around the middle; the centre on the
  // driver's left (counter-clockwise on screen), so the edge values rise
  // outward. The sector tables slow it to half of top speed.
  const double cx = 200, cy = 200, radius = 130;
  paint_terrain([&](int x, int y) { return std::fabs(std::hypot(x - cx, y - cy) - radius) > 36 ? 0 : 15; });
  paint_edges([&](double x, double y) { return static_cast<int>(std::lround(8 + 8 * (std::hypot(x - cx, y - cy) - radius) / 38)); });
  for (float& f : Race.drive.speed) f = 0.5f;
  place_car(0, 200, 70, 90);
  double turned = 0, last = std::atan2(car().y - cy, car().x - cx);
  for (int i = 0; i < 1500; ++i) {
    step();
    ASSERT_EQ(car().wall_hit, 0) << "step " << i;
    const double a = std::atan2(car().y - cy, car().x - cx);
    turned += std::remainder(a - last, 2 * M_PI);
    last = a;
  }
  EXPECT_GT(std::fabs(turned), 2 * M_PI);  // more than a whole lap
}

TEST_F(RaceAi, ThrottleFollowsTheSectorSpeedAndStopsAfterAWall) {
  Race.buffers.checkpoint_map[(300 / 4) * Race.track.map_width + 50] = 7;
  Race.drive.speed[7] = 0.5f;
  Race.drive.steer_work[7] = 1.5f;
  place_car(0, 201, 301, 0);
  car().speed = 1.4f;
  EXPECT_TRUE(drive() & ctl::kAccelerate);  // 1.4 below 0.5 x 3
  EXPECT_FLOAT_EQ(car().steer_rate, 3.0f);   // steer 2 x the sector's 1.5
  car().speed = 1.6f;
  EXPECT_FALSE(drive() & ctl::kAccelerate);

  // Against a wall for more than five steps: it coasts for 100 steps.
  car().speed = 0.0f;
  car().wall_timer = 6;
  for (int i = 0; i < 100; ++i) {
    ASSERT_FALSE(drive() & ctl::kAccelerate) << i;
    car().wall_timer = 0;
  }
  EXPECT_TRUE(drive() & ctl::kAccelerate);
}

TEST_F(RaceAi, CarsAheadMakeItAvoidWithTurboAndSometimesHonk) {
  // Car 1 35 px ahead of car 0 (driving up), its solid square under the probe.
  int honked = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    clib_srand(seed);
    car() = RaceCar{};
    place_car(0, 200, 300, 0);
    place_car(1, 200, 265, 0);
    bool horn = false;
    for (int i = 0; i < 100; ++i) {
      const int32_t bits = drive();
      ASSERT_TRUE(bits & ctl::kTurbo) << i;
      place_car(1, 380, 380, 0);  // gone after the first look
      horn |= (bits & ctl::kHorn) == ctl::kHorn;
      if (car().ai_avoid_timer > 0) {
        ASSERT_EQ(horn, car().ai_horn == 1);
      }
    }
    EXPECT_EQ(car().ai_avoid_timer, 0);
    EXPECT_FALSE(drive() & ctl::kTurbo);  // no car ahead, no contact: no turbo
    honked += horn;
  }
  // One chance in five at step 30 of the avoidance.
  EXPECT_GT(honked, 2);
  EXPECT_LT(honked, 20);
}

TEST_F(RaceAi, TheHornMayStartOnlyWhenTheAvoidTimerReachesSeventy) {
  // A seed whose second draw is a multiple of 5: the first draw is the
  // shove test's, the second the horn's.
  uint32_t seed = 1;
  for (;; ++seed) {
    clib_srand(seed);
    clib_rand();
    if (clib_rand() % 5 == 0) break;
  }
  struct Case {
    int32_t timer_before;  // one less after the step
    bool horn;
  } cases[] = {{72, false}, {71, true}, {70, false}, {31, false}};
  for (const Case& k : cases) {
    car() = RaceCar{};
    place_car(0, 200, 300, 0);
    car().ai_avoid_timer = k.timer_before;
    clib_srand(seed);
    const int32_t bits = drive();
    const int after = clib_rand();
    EXPECT_EQ(car().ai_horn, k.horn ? 1 : 0) << k.timer_before;
    EXPECT_EQ((bits & ctl::kHorn) == ctl::kHorn, k.horn) << k.timer_before;
    // The horn's draw is taken only at 70.
    clib_srand(seed);
    clib_rand();
    if (k.timer_before == 71) clib_rand();
    EXPECT_EQ(after, clib_rand()) << k.timer_before;
  }
}

TEST_F(RaceAi, MineAheadAvoidsForSixtyStepsWithoutHorn) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    clib_srand(seed);
    car() = RaceCar{};
    place_car(0, 200, 300, 0);
    tick_counter_set(kCounterMines, 1);
    Race.mines[0] = MineRecord{210, 280, 2, 0};  // 25 px ahead is (200, 275); exploding counts too
    int turbo = 0;
    for (int i = 0; i < 80; ++i) {
      const int32_t bits = drive();
      tick_counter_set(kCounterMines, 0);
      turbo += (bits & ctl::kTurbo) != 0;
      ASSERT_NE(bits & ctl::kHorn, ctl::kHorn);
    }
    EXPECT_EQ(turbo, 60);
  }
  // Out of reach on one axis: nothing.
  car() = RaceCar{};
  place_car(0, 200, 300, 0);
  tick_counter_set(kCounterMines, 1);
  Race.mines[0] = MineRecord{220, 280, -1, 0};
  EXPECT_FALSE(drive() & ctl::kTurbo);
}

TEST_F(RaceAi, PushedByACarItAvoidsAndSteersRightOnAboutEveryOtherStep) {
  place_car(0, 200, 300, 0);
  int right = 0;
  for (int i = 0; i < 200; ++i) {
    car().contact_timer = 5;
    const int32_t bits = drive();
    right += (bits & ctl::kRight) != 0;
    EXPECT_TRUE(bits & ctl::kTurbo);
  }
  EXPECT_GT(right, 70);
  EXPECT_LT(right, 130);
  // Not while wrecked.
  Race.params[0].health = 0;
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(drive() & ctl::kRight);
}

TEST_F(RaceAi, MineForACarBehindAndGunForACarAhead) {
  place_car(0, 200, 200, 0);
  place_car(1, 205, 250, 0);  // 55 px behind (200, 255) within 20 px
  EXPECT_TRUE(drive() & ctl::kMine);
  EXPECT_EQ(car().ai_mine_cooldown, 349);
  EXPECT_FALSE(drive() & ctl::kMine);  // cooling down
  // The gun probes at 20, 50 and 80 px ahead each reach 19 px.
  struct Case {
    float y;
    bool fires;
  } cases[] = {{199, true}, {140, true}, {101, true}, {100, false}, {40, false}};
  for (const Case& k : cases) {
    place_car(1, 190, k.y, 0);
    EXPECT_EQ((drive() & ctl::kGun) != 0, k.fires) << k.y;
  }
}

TEST_F(RaceAi, WarpWeavesLeftAndRightInTurns) {
  place_car(0, 200, 300, 0);
  struct Case {
    int32_t warp;
    int32_t bits;
  } cases[] = {{545, ctl::kLeft}, {530, 0},          {515, ctl::kRight}, {485, ctl::kLeft},
               {65, ctl::kLeft},  {50, 0},           {35, ctl::kRight},  {15, 0}};
  for (const Case& k : cases) {
    car().warp_timer = k.warp;
    EXPECT_EQ(drive() & (ctl::kLeft | ctl::kRight), k.bits) << k.warp;
  }
  car().warp_timer = 545;
  car().finished = 1;
  EXPECT_EQ(drive() & ctl::kLeft, 0);
}

TEST(RaceAiMap, CoordinatesClampToTheMap) {
  EXPECT_EQ(ai_map_coord(-5, 399), 0);
  EXPECT_EQ(ai_map_coord(9, 399), 2);
  EXPECT_EQ(ai_map_coord(1000, 399), 99);
}

class RaceCatchUp : public race_rig::RaceWorldTest {
 protected:
  void SetUp() override {
    RaceWorldTest::SetUp();
    make_world(64, 64, 4, 10);
    for (int i = 0; i < kRaceCars; ++i) Race.params[i].base_top_speed = 4.0f;
    SignupGrid.selected_class = 0;
  }
  void TearDown() override {
    SignupGrid.selected_class = 0;
    RaceWorldTest::TearDown();
  }
  void progress(int car, int lap, int checkpoint) {
    Race.cars[car].lap = static_cast<uint8_t>(lap);
    Race.cars[car].checkpoint = checkpoint;
  }
};

TEST_F(RaceCatchUp, TopSpeedByLeadAndDifficulty) {
  struct Case {
    int row;
    int lead;  // the computer car's progress less the player's, in checkpoints
    int hard_class;
    double factor;
  } cases[] = {
      {2, -1, 0, 1.18}, {2, -2, 0, 1.32}, {2, -9, 0, 1.32}, {0, -1, 0, 1.07}, {1, -2, 0, 1.20},
      {0, 2, 0, 0.81},  {0, 1, 0, 0.88},  {1, 12, 0, 0.88}, {2, 1, 0, 0.97},  {0, 0, 0, 1.00},
      {0, 2, 2, 1.00},  {2, -1, 2, 1.18},  // the hard race keeps the boosts but drops the brakes
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "row " << k.row << " lead " << k.lead);
    RaceEntries[1].perf_row = k.row;
    SignupGrid.selected_class = k.hard_class;
    progress(0, 2, 5);
    const int p = 2 * 10 + 5 + k.lead;
    progress(1, p / 10, p % 10);
    ai_catchup_speeds();
    EXPECT_NEAR(Race.params[1].top_speed, 4.0 * k.factor, 1e-5);
    EXPECT_EQ(Race.params[0].top_speed, 4.0f);  // the player's car is never tuned
  }
}

TEST_F(RaceCatchUp, WreckedCarsAndTheRowOfALocalCarBeyondZero) {
  // The local car is car 2: the computer cars' row comes from entry 0.
  Race.state.local_car = 2;
  RaceEntries[0].perf_row = 2;
  RaceEntries[1].perf_row = 0;
  progress(2, 3, 0);
  progress(0, 2, 9);
  progress(1, 2, 9);
  Race.params[1].health = 0;
  ai_catchup_speeds();
  EXPECT_NEAR(Race.params[0].top_speed, 4.0 * 1.18, 1e-5);
  EXPECT_EQ(Race.params[1].top_speed, 4.0f);
  EXPECT_EQ(Race.params[2].top_speed, 4.0f);
}

}  // namespace
