// Machine guns and mines: the trace's reach and what stops it, ammunition,
// damage by model and armour, pedestrians on the line; dropping, refusing,
// setting off and jolting; explosions and their removal; stamps at the edge
// of the track picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/clib.h"
#include "format/race_art.h"
#include "net/transport.h"
#include "race/race_buffers.h"
#include "race/weapons.h"
#include "race_rig.h"

namespace {

using race_rig::place_car;
using race_rig::paint_terrain;

class RaceWeapons : public race_rig::RaceWorldTest {
 protected:
  void SetUp() override {
    RaceWorldTest::SetUp();
    make_world(400, 300, 2);
    Race.state.local_car = 0;
    tick_counter_set(kCounterSteps, 431);  // weapons act from step 431 on
    for (int i = 0; i < kRaceCars; ++i) {
      Race.params[i].gun_fitted = 1;
      Race.params[i].gun_count = 1;
      Race.params[i].mines = 8;
      Race.params[i].model = 2;
      Race.gun_damage[i] = 0.2f + 0.15f * i;
    }
    Race.gun_damage[4] = Race.gun_damage[5] = Race.gun_damage[6] = 0.95f;
    place_car(0, 200, 150, 90);  // drives left
    place_car(1, 380, 280, 0);   // out of the way
    // Mine sprite: an 8 x 8 block of 7; explosion frames: 16 x 16 of 40 + frame.
    std::memset(Race.buffers.mine_sprite, 7, race_art::kMine.bytes);
    for (int f = 0; f < 6; ++f) std::memset(Race.buffers.mine_explosion + f * 256, 40 + f, 256);
    clib_srand(3);
  }
  void fire(int car = 0, int32_t controls = ctl::kGun) {
    Race.cars[car].controls[0] = controls;
    Race.state.current_car = car;
    weapon_fire_gun();
  }
  void mines(int car, int32_t controls) {
    Race.cars[car].controls[0] = controls;
    Race.state.current_car = car;
    weapon_mines_update();
  }
  RaceCar& car(int i = 0) { return Race.cars[i]; }
  RaceCarParams& params(int i = 0) { return Race.params[i]; }
  uint8_t picture(int x, int y) { return Race.buffers.track_picture[y * Race.track.width + x]; }
};

TEST_F(RaceWeapons, GunOnlyFiresWhenEverythingAllowsIt) {
  struct Case {
    const char* what;
    void (*spoil)(RaceCar&, RaceCarParams&);
  } cases[] = {
      {"no gun bit", [](RaceCar& c, RaceCarParams&) { c.controls[0] = 0; }},
      {"no gun", [](RaceCar&, RaceCarParams& p) { p.gun_fitted = 0; }},
      {"no ammunition", [](RaceCar&, RaceCarParams& p) { p.ammo = 0; }},
      {"wrecked", [](RaceCar&, RaceCarParams& p) { p.health = 0; }},
      {"finished", [](RaceCar& c, RaceCarParams&) { c.finished = 1; }},
      {"before step 431", [](RaceCar&, RaceCarParams&) { tick_counter_set(kCounterSteps, 430); }},
  };
  for (const Case& k : cases) {
    SetUp();
    car().controls[0] = ctl::kGun;
    k.spoil(car(), params());
    Race.state.current_car = 0;
    const int32_t ammo = params().ammo;
    weapon_fire_gun();
    EXPECT_EQ(car().muzzle_flash, 0) << k.what;
    EXPECT_EQ(params().ammo, ammo) << k.what;
  }
}

TEST_F(RaceWeapons, AMissStillCostsAmmunitionAndTheTraceReaches125Pixels) {
  // Heading 90 fires left along the row. A wall band 3 px wide at 124..126 px
  // is hit whatever the spread; one at 129..131 px is out of reach.
  struct Case {
    int near, far;
    bool hit;
  } cases[] = {{124, 126, true}, {129, 131, false}};
  for (const Case& k : cases) {
    for (uint32_t seed = 1; seed <= 10; ++seed) {
      SetUp();
      clib_srand(seed);
      paint_terrain([&](int x, int) { return x >= 200 - k.far && x <= 200 - k.near ? 1 : 15; });
      fire();
      EXPECT_EQ(params().ammo, kFullReserve - kAmmoPerShot);
      EXPECT_EQ(car().muzzle_flash, 1);
      EXPECT_EQ(car().spark_stage[0] != 0, k.hit) << k.near << " seed " << seed;
      EXPECT_EQ(car().muzzle_x, 196);  // no mount offset: the centre less 4
      EXPECT_EQ(car().muzzle_y, 146);
    }
  }
  // Driving up, the squeezed trace ends about 104 px up.
  for (int row : {47, 45}) {
    SetUp();
    place_car(0, 200, 150, 0);
    paint_terrain([&](int, int y) { return y <= row ? 1 : 15; });
    fire();
    EXPECT_EQ(car().spark_stage[0] != 0, row == 47) << row;
  }
  // Ammunition runs out at 0, never below.
  params().ammo = 100;
  fire();
  EXPECT_EQ(params().ammo, 0);
}

TEST_F(RaceWeapons, WallAtPointBlankIsHitAtTheMount) {
  params().gun_angle[0] = 0;
  params().gun_dist[0] = 19;
  params().gun_kind[0] = 4;
  paint_terrain([](int x, int) { return x <= 181 ? 3 : 15; });  // the mount is 19 px ahead: x 181
  fire();
  EXPECT_EQ(car().spark_stage[0], 3 * 4 + 1);
  EXPECT_EQ(car().spark_xy[0][0], car().muzzle_x);
  EXPECT_EQ(car().spark_xy[0][1], car().muzzle_y);
  EXPECT_EQ(car().muzzle_x, 200 - 4 - 19);
}

TEST_F(RaceWeapons, HitsTheFirstCarByShooterModelAndArmourButSparesAFinishedOne) {
  place_car(1, 140, 150, 0);  // 60 px ahead on the line
  params(1).armour = 100;
  params(0).model = 3;  // 0.65 a point of (1024 - armour)
  fire();
  EXPECT_EQ(params(1).health, static_cast<int32_t>(kFullReserve - 924 * static_cast<double>(0.65f)));
  EXPECT_EQ(car().spark_stage[0], 1);
  // The spark lies where the trace first met the mask (its right edge, 10 px from the centre).
  EXPECT_NEAR(car().spark_xy[0][0], 140 + 10 - 4, 5);
  // A car further along the same line is shielded.
  Race.state.car_count = 3;
  place_car(2, 100, 150, 0);
  car(1).finished = 1;
  const int32_t health = params(1).health;
  fire();
  EXPECT_EQ(params(1).health, health);  // finished: still stops the trace
  EXPECT_EQ(params(2).health, kFullReserve);
  EXPECT_EQ(car().spark_stage[0], 1);
  // Health never goes below 0.
  car(1).finished = 0;
  params(1).health = 10;
  fire();
  EXPECT_EQ(params(1).health, 0);
}

TEST_F(RaceWeapons, PedestriansOnTheLineDieOnlyInSinglePlayerRaces) {
  // A pedestrian whose middle lies on the line 40 px ahead; one with no position.
  Race.peds[0] = Pedestrian{152, 142, 0, 0, 0, 0, 0, 0};
  Race.peds[5] = Pedestrian{0, 0, 0, 0, 0, 0, 0, 0};
  // Every fifth pedestrian from a random start is looked at: over many shots
  // the first one dies, the one without a position never does.
  for (int shot = 0; shot < 20 && !Race.peds[0].dead; ++shot) fire();
  EXPECT_EQ(Race.peds[0].dead, 1);
  // Records without a position hold (0, 0): a trace through their would-be
  // middle (8, 8) passes.
  place_car(0, 8, 60, 0);
  for (int shot = 0; shot < 10; ++shot) fire();
  for (int i = 1; i < kPedestrians; ++i) EXPECT_EQ(Race.peds[i].dead, 0) << i;
  place_car(0, 200, 150, 90);

  // Networked: no pedestrian is looked at, and no random number is drawn for them.
  Race.peds[0].dead = 0;
  MpConnected = 1;
  clib_srand(9);
  fire();
  const int after = clib_rand();
  clib_srand(9);
  clib_rand();  // the gun sound's sample and the spread's two draws, nothing else
  clib_rand();
  clib_rand();
  const int expected = clib_rand();
  MpConnected = 0;
  EXPECT_EQ(Race.peds[0].dead, 0);
  EXPECT_EQ(after, expected);
}

TEST_F(RaceWeapons, TheGunKillsPedestriansWithinTwoPixelsOfATracePointOnBothAxes) {
  // Car 0 at (200, 150) fires left: the trace point 40 px ahead is (160, 150)
  // whatever the spread, and the points beside it lie 5 px away along the row.
  struct Case {
    int32_t dx, dy;  // the pedestrian's middle from (160, 150)
    bool dies;
  } cases[] = {
      {0, 2, true}, {0, 3, false}, {0, -2, true}, {0, -3, false}, {2, 2, true}, {-2, -3, false}, {2, 0, true},
  };
  for (const Case& k : cases) {
    // Five records in one place: whichever fifth a trace point looks at holds one.
    for (int i = 0; i < kPedestrians; ++i) Race.peds[i] = Pedestrian{};
    for (int i = 0; i < 5; ++i) Race.peds[i] = Pedestrian{160 + k.dx - 8, 150 + k.dy - 8, 0, 0, 0, 0, 0, 0};
    fire();
    int dead = 0;
    for (int i = 0; i < 5; ++i) dead += Race.peds[i].dead;
    EXPECT_EQ(dead, k.dies ? 1 : 0) << k.dx << "," << k.dy;
  }
}

TEST_F(RaceWeapons, MineDropsBehindAndIsStampedOnce) {
  mines(0, ctl::kMine);
  ASSERT_EQ(tick_counter_get(kCounterMines), 1);
  // 2.3 x size 9 = 20.7 behind a car driving left: to its right.
  const MineRecord& m = Race.mines[0];
  EXPECT_EQ(m.x, 221);
  EXPECT_EQ(m.y, 150);
  EXPECT_EQ(m.state, -1);
  EXPECT_EQ(params().mines, 7);
  EXPECT_EQ(car().mine_cooldown, 50);
  EXPECT_EQ(picture(217, 146), 7);
  EXPECT_EQ(picture(224, 153), 7);
  EXPECT_EQ(picture(225, 150), 0);
  // Cooling down: nothing; the horn pair neither.
  mines(0, ctl::kMine);
  car().mine_cooldown = 0;
  mines(0, ctl::kHorn);
  EXPECT_EQ(tick_counter_get(kCounterMines), 1);
}

TEST_F(RaceWeapons, HeldTheMineKeyDropsAMineEveryFiftySteps) {
  tick_counter_set(kCounterSteps, 430);
  mines(0, ctl::kMine);
  EXPECT_EQ(tick_counter_get(kCounterMines), 0) << "no mine before step 431";
  EXPECT_EQ(car().mine_cooldown, 0);
  tick_counter_set(kCounterSteps, 431);
  std::vector<int> drops;  // the steps on which a mine was dropped
  for (int step = 0; step < 120; ++step) {
    mines(0, ctl::kMine);
    if (tick_counter_get(kCounterMines) == 1) {
      drops.push_back(step);
      tick_counter_set(kCounterMines, 0);  // swept away, so the next is not refused
    }
  }
  EXPECT_EQ(drops, (std::vector<int>{0, 50, 100}));
  EXPECT_EQ(params().mines, 5);
  // The cooldown counts down a step at a time from 50, mine key or not.
  car().mine_cooldown = 0;
  mines(0, ctl::kMine);
  EXPECT_EQ(car().mine_cooldown, 50);
  mines(0, 0);
  EXPECT_EQ(car().mine_cooldown, 49);
}

TEST_F(RaceWeapons, DropsAreRefusedNearAnotherMineAndOnAFullList) {
  // A mine 7 px off on both axes: refused, the cooldown still starts, the mine is kept.
  tick_counter_set(kCounterMines, 1);
  Race.mines[0] = MineRecord{214, 157, 3, 0};
  mines(0, ctl::kMine);
  EXPECT_EQ(tick_counter_get(kCounterMines), 1);
  EXPECT_EQ(params().mines, 8);
  EXPECT_EQ(car().mine_cooldown, 50);
  // 8 px off on one axis: dropped.
  Race.mines[0].x = 213;
  car().mine_cooldown = 0;
  mines(0, ctl::kMine);
  EXPECT_EQ(tick_counter_get(kCounterMines), 2);
  // A full list takes no more.
  tick_counter_set(kCounterMines, kMineRecords);
  for (int i = 0; i < kMineRecords; ++i) Race.mines[i] = MineRecord{10 * i, 10, -1, 0};
  car().mine_cooldown = 0;
  mines(0, ctl::kMine);
  EXPECT_EQ(tick_counter_get(kCounterMines), kMineRecords);
  EXPECT_EQ(params().mines, 7);
}

TEST_F(RaceWeapons, AMineUnderACarBlowsUpJoltsAndCostsHealth) {
  struct Case {
    int32_t finished, health, expected;
  } cases[] = {
      {0, kFullReserve, kFullReserve - 18480},  // armour 100: (1024 - 100) x 20
      {1, kFullReserve, kFullReserve},          // finished: jolted, not hurt
      {0, 0, 0},                                // wrecked: sets it off all the same
      {0, 1000, 0},
  };
  for (const Case& k : cases) {
    SetUp();
    params(1).armour = 100;
    params(1).health = k.health;
    car(1).finished = k.finished;
    place_car(1, 300, 100, 0);
    car(1).speed = 2.0f;
    tick_counter_set(kCounterMines, 1);
    Race.mines[0] = MineRecord{305, 95, -1, 0};
    mines(1, 0);
    EXPECT_EQ(Race.mines[0].state, 0);
    EXPECT_EQ(params(1).health, k.expected);
    EXPECT_FLOAT_EQ(car(1).speed, -1.4f);
    EXPECT_LE(std::fabs(car(1).x - 300), 5.0f);
    EXPECT_LE(std::fabs(car(1).spin), 10.0f);
    EXPECT_EQ(picture(297, 87), 45);  // the crater frame, centred on the mine
    EXPECT_EQ(picture(312, 102), 45);
    // A spent mine is not set off again.
    params(1).health = kFullReserve;
    mines(1, 0);
    EXPECT_EQ(params(1).health, kFullReserve);
  }
  // Out of the mask (20 x 20 square): nothing.
  SetUp();
  place_car(1, 300, 100, 0);
  tick_counter_set(kCounterMines, 1);
  Race.mines[0] = MineRecord{311, 100, -1, 0};
  mines(1, 0);
  EXPECT_EQ(Race.mines[0].state, -1);
}

TEST_F(RaceWeapons, ExplosionsAdvanceEveryFiveTicksAndLeaveTheListInOrder) {
  // Records: live, exploding at frame 5, exploding at frame 5, live.
  tick_counter_set(kCounterMines, 4);
  Race.mines[0] = MineRecord{1, 1, -1, 0};
  Race.mines[1] = MineRecord{2, 2, 5, 0};
  Race.mines[2] = MineRecord{3, 3, 5, 0};
  Race.mines[3] = MineRecord{4, 4, -1, 0};
  for (int i = 0; i < 5; ++i) timer_tick();  // 5 ticks past frame time 0
  mines_advance_explosions();
  // Both spent records leave at once: the second moved into the first's place and was looked at again.
  ASSERT_EQ(tick_counter_get(kCounterMines), 2);
  EXPECT_EQ(Race.mines[0].x, 1);
  EXPECT_EQ(Race.mines[1].x, 4);
  // A new explosion moves on only 5 ticks after its record's frame time.
  Race.mines[0].state = 0;
  Race.mines[0].frame_time = timer_counter() - 4;
  mines_advance_explosions();
  EXPECT_EQ(Race.mines[0].state, 0);
  timer_tick();
  mines_advance_explosions();
  EXPECT_EQ(Race.mines[0].state, 1);
  EXPECT_EQ(Race.mines[0].frame_time, timer_counter());
}

TEST_F(RaceWeapons, ExplosionsAreDrawnInsideTheViewOnly) {
  Race.view = RaceView{256, 128, 200, 100, 64, 0, 0};
  tick_counter_set(kCounterMines, 3);
  Race.mines[0] = MineRecord{40, 40, 2, 0};   // screen (104, 40)
  Race.mines[1] = MineRecord{250, 195, 1, 0};  // too near the bottom
  Race.mines[2] = MineRecord{100, 100, 5, 0};  // the crater is in the track picture, not drawn
  std::memset(race_back_row(0), 0, 200 * kBackBufferPitch);
  fx_draw_mine_explosions();
  EXPECT_EQ(race_back_row(32)[kBackBufferScreenColumn + 96], 42);
  EXPECT_EQ(race_back_row(47)[kBackBufferScreenColumn + 111], 42);
  EXPECT_EQ(race_back_row(48)[kBackBufferScreenColumn + 104], 0);
  EXPECT_EQ(race_back_row(190)[kBackBufferScreenColumn + 314], 0);
  EXPECT_EQ(race_back_row(100)[kBackBufferScreenColumn + 164], 0);
}

TEST_F(RaceWeapons, StampsAtThePictureEdgeAreClipped) {
  // A mine dropped at the map's corner, and one set off there: only pixels
  // inside the picture change, and no row wraps into the next.
  std::memset(Race.buffers.track_picture, 1, 400 * 300);
  place_car(0, 20, 20, 225);  // behind it is up and left, partly off the picture
  params(0).size = 12;
  mines(0, ctl::kMine);
  ASSERT_EQ(tick_counter_get(kCounterMines), 1);
  EXPECT_LT(Race.mines[0].x, 4);
  EXPECT_EQ(picture(399, 0), 1);
  EXPECT_EQ(picture(399, 1), 1);
  EXPECT_EQ(picture(0, 0), 7);
  place_car(1, 8, 8, 0);
  Race.mines[0] = MineRecord{3, 3, -1, 0};
  mines(1, 0);
  EXPECT_EQ(picture(0, 0), 45);
  EXPECT_EQ(picture(10, 10), 45);
  EXPECT_EQ(picture(11, 10), 1);
  for (int y = 0; y < 300; ++y) EXPECT_EQ(picture(399, y), 1) << y;
}

}  // namespace
