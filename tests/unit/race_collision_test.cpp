// Car-to-car collisions: the overlap scan's reach and contact points, the
// head-on response, spin from torque, ramming with spikes, the contact
// bookkeeping and its damage, and the crash sound's random draw.
#include <gtest/gtest.h>

#include <cmath>

#include "core/clib.h"
#include "race/car_collisions.h"
#include "race_rig.h"

namespace {

using race_rig::place_car;
class RaceCollision : public race_rig::RaceWorldTest {
 protected:
  void SetUp() override {
    RaceWorldTest::SetUp();
    make_world(300, 300, 2);
    place_car(0, 100, 100, 0);
    place_car(1, 200, 200, 0);
  }
  // Moves a car by (dx, dy) in this step, as the physics would have.
  void move(int car, float dx, float dy) {
    RaceCar& c = Race.cars[car];
    c.prev_x = c.x;
    c.prev_y = c.y;
    c.x += dx;
    c.y += dy;
    c.step_x = dx;
    c.step_y = dy;
  }
  RaceCar& car(int i) { return Race.cars[i]; }
};

TEST_F(RaceCollision, MasksTouchUpTo38PixelsApartAndTheLastPixelIsTheContact) {
  race_rig::fill_car_masks(40);  // solid frames: any overlap is contact
  struct Case {
    float dx, dy;
    bool contact;
    int32_t cx0, cy0, cx1, cy1;
  } cases[] = {
      {38, 0, true, 19, 19, -19, 19},    // two columns overlap; the last pixel is the bottom right one
      {39, 0, false, 0, 0, 0, 0},
      {38.9f, -38.9f, true, 19, -19, -19, 19},  // truncated to 38, -38: two rows and two columns
      {0, 39, false, 0, 0, 0, 0},
      {-39.5f, 0, false, 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.dx << "," << k.dy);
    place_car(0, 100, 100, 0);
    place_car(1, 100 + k.dx, 100 + k.dy, 0);
    car(0).contact_x = car(0).contact_y = car(1).contact_x = car(1).contact_y = 0;
    car(0).blocked_x = car(1).blocked_x = 0;
    car_collide_all();
    EXPECT_EQ(car(0).blocked_x != 0, k.contact);
    EXPECT_EQ(car(0).contact_x, k.cx0);
    EXPECT_EQ(car(0).contact_y, k.cy0);
    EXPECT_EQ(car(1).contact_x, k.cx1);
    EXPECT_EQ(car(1).contact_y, k.cy1);
  }
}

TEST_F(RaceCollision, HeadOnCarsBlockTurnAndStandApart) {
  // Car 0 drives right into car 1 driving left; their 20 x 20 squares overlap by 2.
  place_car(0, 100, 100, 270);
  place_car(1, 118, 100, 90);
  move(0, 2, 0);
  move(1, -2, 0);
  car_collide_all();
  EXPECT_EQ(car(0).blocked_x, 1);
  EXPECT_EQ(car(1).blocked_x, 1);
  // 14 px apart after the move: the last overlapping pixel is car 0's column
  // 29 (car 1's column 15) in row 29.
  EXPECT_EQ(car(0).contact_x, 9);
  EXPECT_EQ(car(1).contact_x, -5);
  EXPECT_EQ(car(1).contact_y, 9);
  EXPECT_EQ(car(0).blocked_y, 2);  // no motion along y
  // Each takes 0.7 of the closing speed as push, 2 of spin, and 0.6 of room.
  EXPECT_FLOAT_EQ(car(0).push_vx, -2.8f);
  EXPECT_FLOAT_EQ(car(1).push_vx, 2.8f);
  EXPECT_FLOAT_EQ(car(0).spin, 2.0f);
  EXPECT_FLOAT_EQ(car(1).spin, -2.0f);
  EXPECT_FLOAT_EQ(car(0).x, 101.4f);
  EXPECT_FLOAT_EQ(car(1).x, 116.6f);
  // The bookkeeping puts them back where they were along x (not y) and costs health.
  car_contact_bookkeeping();
  EXPECT_FLOAT_EQ(car(0).x, 100.0f);
  EXPECT_FLOAT_EQ(car(1).x, 118.0f);
  EXPECT_FLOAT_EQ(car(0).y, 100.6f);  // not blocked along y: the room stays
  EXPECT_FLOAT_EQ(car(0).prev_y, car(0).y);
  EXPECT_FLOAT_EQ(car(1).prev_x, 118.0f);
  EXPECT_EQ(car(0).contact_timer, 2);
  const int32_t damage = static_cast<int32_t>(1024 * (2.8 * 2.8));  // armour 0
  EXPECT_NEAR(Race.params[0].health, kFullReserve - damage, 1);
}

TEST_F(RaceCollision, HeadOnSpinTurnsTowardEachOtherOnlyWhenTheLowerCarHasTheLargerHeading) {
  struct Case {
    float h0, h1, spin0;
  } cases[] = {
      {350, 10, 2},   // 350 turns up to 0 and 10 down to 0: toward each other
      {10, 350, 2},   // 10 turns away from 350 and 350 away from 10
      {200, 170, -2}, // the second car's heading is less and within 100
      {300, 160, 2},  // less, but not within 100
      {170, 200, 2},
  };
  for (const Case& k : cases) {
    place_car(0, 100, 100, k.h0);
    place_car(1, 118, 100, k.h1);
    car(0).spin = car(1).spin = 0;
    car(0).push_vx = car(1).push_vx = 0;
    move(0, 2, 0);
    move(1, -2, 0);
    car_collide_all();
    EXPECT_FLOAT_EQ(car(0).spin, k.spin0) << k.h0 << " " << k.h1;
    EXPECT_FLOAT_EQ(car(1).spin, -k.spin0);
  }
}

TEST_F(RaceCollision, HeadOnSpinThresholdIsUnder100DegreesApart) {
  // Both drive into each other (their steps point at the contact) but neither
  // has moved yet, so no torque adds to the head-on spin: the side-hit rule
  // applies to these headings all the same.
  struct Case {
    float h0, h1, spin0;
  } cases[] = {
      {200, 101, -2},  // 99 degrees apart
      {200, 100, 2},   // 100
      {200, 99, 2},    // 101
      {100, 1, -2},    {100, 0, 2},
  };
  for (const Case& k : cases) {
    place_car(0, 100, 100, k.h0);
    place_car(1, 118, 100, k.h1);
    car(0).spin = car(1).spin = 0;
    car(0).step_x = 2;
    car(1).step_x = -2;
    car(0).step_y = car(1).step_y = 0;
    car_collide_all();
    ASSERT_EQ(car(0).blocked_x, 1);
    ASSERT_EQ(car(1).blocked_x, 1);
    EXPECT_FLOAT_EQ(car(0).spin, k.spin0) << k.h0 << " " << k.h1;
    EXPECT_FLOAT_EQ(car(1).spin, -k.spin0) << k.h0 << " " << k.h1;
  }
}

TEST_F(RaceCollision, SpinImpulseIsCappedAboveOnly) {
  struct Case {
    int32_t torque;
    float spin;
  } cases[] = {{0, 0}, {3, 0}, {7, 1}, {12, 3}, {400, 3}, {-3, 0}, {-7, -1}, {-400, -100}};
  for (const Case& k : cases) EXPECT_EQ(coll_spin_impulse(k.torque), k.spin) << k.torque;
  EXPECT_EQ(coll_side_sign(5, 0.1f), 1);
  EXPECT_EQ(coll_side_sign(-5, -0.1f), 1);
  EXPECT_EQ(coll_side_sign(5, -0.1f), 2);
  EXPECT_EQ(coll_side_sign(0, 3.0f), 2);
}

TEST_F(RaceCollision, SideHitSpinsFromTorque) {
  // Car 1 (heading 90) drives up into car 0's right side (heading 0).
  place_car(0, 100, 100, 0);
  place_car(1, 118, 145, 90);
  move(1, 0, -30);  // a big displacement: a big torque on car 0
  car_collide_all();
  // Car 0's contact point (9, 9) against car 1's motion (0, -30): torque 270, capped to 3;
  // car 1's contact (-9, -6) against car 0's standstill: no torque.
  EXPECT_EQ(car(0).contact_x, 9);
  EXPECT_EQ(car(0).contact_y, 9);
  EXPECT_FLOAT_EQ(car(0).spin, 3.0f);
  EXPECT_FLOAT_EQ(car(1).spin, 0.0f);
}

TEST_F(RaceCollision, SpikesRamOnlyHigherNumberedCars) {
  Race.state.car_count = 2;
  for (int spiked : {0, 1}) {
    SCOPED_TRACE(spiked);
    for (int i = 0; i < 2; ++i) {
      Race.params[i].health = kFullReserve;
      Race.params[i].spikes = i == spiked;
      Race.params[i].armour = 100;
      car(i).push_vx = car(i).push_vy = 0;
      // The two noses point at each other.
      car(i).probes[0][0] = car(i).probes[1][0] = 0;
      car(i).probes[0][1] = car(i).probes[1][1] = i == 0 ? -18 : 18;
    }
    // Car 1 sits just ahead of car 0's nose (up), facing it, and car 0 drives into it.
    place_car(0, 100, 100, 0);
    place_car(1, 100, 82, 180);
    move(0, 0, -1);
    car_collide_all();
    const int32_t expected = static_cast<int32_t>((3072 - 300) * (0.7 * 0.7));  // the push just given, squared
    if (spiked == 0) {
      EXPECT_EQ(Race.params[1].health, kFullReserve - expected);
    } else {
      EXPECT_EQ(Race.params[1].health, kFullReserve);  // car 1 never rams car 0
    }
    EXPECT_EQ(Race.params[0].health, kFullReserve);
  }
  // Capped at 10000; a finished victim is not hurt.
  Race.params[0].spikes = 1;
  Race.params[1].health = kFullReserve;
  place_car(1, 100, 82, 0);
  place_car(0, 100, 100, 0);
  move(0, 0, -9);
  car_collide_all();
  EXPECT_EQ(Race.params[1].health, kFullReserve - kMaxContactDamage);
  car(1).finished = 1;
  place_car(0, 100, 100, 0);
  move(0, 0, -9);
  car_collide_all();
  EXPECT_EQ(Race.params[1].health, kFullReserve - kMaxContactDamage);
}

TEST_F(RaceCollision, WallContactCostsHealthAtItsOnsetFromThePushVelocity) {
  Race.params[0].armour = 24;  // (1024 - 24) x push^2
  struct Step {
    int32_t wall_hit;
    float push;
    int32_t timer, loss;
  } steps[] = {
      {1, 0.0f, 2, 0},      // first contact, no push yet: no damage
      {1, 2.0f, 3, 0},      // bounce: timer 3
      {0, 2.0f, 2, 4000},   // the timer runs down to 2: the bounce's push sets the damage
      {0, 2.0f, 1, 0},
      {1, 20.0f, 2, 10000}, // capped
  };
  int32_t health = kFullReserve;
  for (const Step& s : steps) {
    car(0).wall_hit = s.wall_hit;
    car(0).push_vx = s.push;
    car(0).push_vy = 0;
    car_contact_bookkeeping();
    health -= s.loss;
    EXPECT_EQ(car(0).wall_timer, s.timer);
    EXPECT_EQ(Race.params[0].health, health);
  }
  // A finished car is spared.
  car(0).finished = 1;
  car(0).wall_timer = 0;
  car(0).wall_hit = 1;
  car_contact_bookkeeping();
  EXPECT_EQ(Race.params[0].health, health);
}

TEST_F(RaceCollision, CrashSoundDrawsItsRandomNumberWhetherOrNotSoundPlays) {
  // Sound is off in the tests: the draw still happens once per contact step
  // of the local car, and never without a contact.
  clib_srand(5);
  const int first = clib_rand();
  const int second = clib_rand();
  clib_srand(5);
  car_contact_bookkeeping();
  EXPECT_EQ(clib_rand(), first);
  clib_srand(5);
  car(0).blocked_x = 2;  // a car contact that did not block this way still sounds
  car_contact_bookkeeping();
  EXPECT_EQ(clib_rand(), second);
  clib_srand(5);
  car(0).blocked_x = 0;
  car(1).wall_hit = 1;  // another car's wall: silent
  car_contact_bookkeeping();
  EXPECT_EQ(clib_rand(), first);
}

}  // namespace
