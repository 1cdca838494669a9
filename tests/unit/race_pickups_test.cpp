// Bonus slots and pickups: set-up of the special items and the package,
// spawning (at most four, none after a finish), blinking and expiry,
// collection by kind, the labels, and backgrounds saved and restored at the
// picture's edge; pedestrians run over, animated and drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/clib.h"
#include "format/race_art.h"
#include "net/transport.h"
#include "race/pedestrians.h"
#include "race/pickups.h"
#include "race/tyre_marks.h"
#include "race_draw_rig.h"
#include "race_rig.h"

namespace {

namespace art = race_art;

// Twelve random slots along a row, the special and package slots after them.
class RacePickups : public race_rig::RaceWorldTest {
 protected:
  void SetUp() override {
    RaceWorldTest::SetUp();
    make_world(400, 200, 2);
    for (int i = 0; i < kTrackBonusSlots; ++i) {
      Race.slots[i].x = 20 + 24 * i;
      Race.slots[i].y = 100;
    }
    // Pickup frame k is a 16 x 16 block of 100 + k; the picture reads 1.
    for (int k = 0; k < art::kObstacle.frames; ++k) std::memset(Race.buffers.obstacle + k * 256, 100 + k, 256);
    std::memset(Race.buffers.track_picture, 1, 400 * 200);
    Race.state.local_car = 0;
    Race.state.frame_delta = 1;
    // The cars wait off the slots.
    for (int i = 0; i < kRaceCars; ++i) Race.cars[i].x = Race.cars[i].y = 180;
    Race.cars[1].y = 30;
    clib_srand(7);
  }
  uint8_t picture(int x, int y) { return Race.buffers.track_picture[y * 400 + x]; }
  int lying() {
    int n = 0;
    for (int i = 0; i < bonus::kRandomSlots; ++i) n += Race.slots[i].kind > 0;
    return n;
  }
  void collect(int car) {
    Race.state.current_car = car;
    pickup_collect();
  }
};

TEST_F(RacePickups, SetUpPlacesTheSpecialItemsAndThePackage) {
  int special = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SetUp();
    clib_srand(seed);
    RaceEntries[0].package_state = 1;
    obstacles_init();
    EXPECT_EQ(Race.spawn_delay, 350);
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(Race.slots[i].kind, 0);
      EXPECT_GE(Race.slots[i].respawn_timer, 100);
      EXPECT_LT(Race.slots[i].respawn_timer, 150);
    }
    const int32_t k12 = Race.slots[12].kind, k13 = Race.slots[13].kind;
    EXPECT_TRUE(k12 == 0 || k13 == 0);
    special += k12 != 0 || k13 != 0;
    for (int32_t k : {k12, k13}) EXPECT_TRUE(k == 0 || k == bonus::kMoneyBag || k == bonus::kBigRepair);
    EXPECT_EQ((Race.slots[14].kind == bonus::kPackage) + (Race.slots[15].kind == bonus::kPackage), 1);
    EXPECT_EQ(RaceEntries[0].package_state, 0);
  }
  EXPECT_GT(special, 3);  // one race in four
  EXPECT_LT(special, 20);
  // No package in a network game.
  SetUp();
  RaceEntries[0].package_state = 1;
  MpConnected = 1;
  obstacles_init();
  MpConnected = 0;
  EXPECT_EQ(Race.slots[14].kind + Race.slots[15].kind, 0);
  EXPECT_EQ(RaceEntries[0].package_state, 1);
}

TEST_F(RacePickups, AtMostFourLieAndNoneAppearAfterAFinish) {
  obstacles_init();
  for (int frame = 0; frame < 3000; ++frame) {
    pickup_spawn_update();
    ASSERT_LE(lying(), bonus::kMaxLying) << frame;
  }
  EXPECT_EQ(lying(), bonus::kMaxLying);
  // Each random pickup was stamped with its frame over the saved background.
  for (int i = 0; i < 12; ++i) {
    const BonusSlot& s = Race.slots[i];
    if (s.kind == 0 || (s.age > 1520 && s.age < 2000)) continue;
    EXPECT_EQ(picture(s.x, s.y), 99 + s.kind) << i;
    EXPECT_EQ(s.background[0], 1);
  }
  // After the first car finishes, none spawn, but those lying blink and expire.
  Race.state.somebody_finished = 1;
  for (int frame = 0; frame < 2100; ++frame) pickup_spawn_update();
  EXPECT_EQ(lying(), 0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(picture(Race.slots[i].x, 100), 1);
}

TEST_F(RacePickups, PickupsBlinkInTheirLastStretchAndThenExpire) {
  Race.spawn_delay = 500;  // keep the spawner out of it
  obstacle_stamp(3, bonus::kTurbo);
  BonusSlot& s = Race.slots[3];
  struct Case {
    int32_t age;
    bool shown;
  } cases[] = {{1500, true},  {1505, true}, {1521, false}, {1531, true},  {1530, true}, {1981, false},
               {1991, true},  {1990, true},  {1999, true}};
  for (const Case& k : cases) {
    s.age = k.age - 1;  // the update ages it by the frame delta first
    pickup_spawn_update();
    EXPECT_EQ(picture(s.x, s.y) == 101, k.shown) << k.age;
  }
  s.age = 1999;
  pickup_spawn_update();
  EXPECT_EQ(s.kind, 0);
  EXPECT_EQ(picture(s.x, s.y), 1);
  EXPECT_EQ(Race.spawn_delay, 280);
  EXPECT_GE(s.respawn_timer, 300);
  EXPECT_LT(s.respawn_timer, 500);
}

TEST_F(RacePickups, ASlotWhoseTimerFellBelowZeroGetsItsPickupAFrameLater) {
  Race.spawn_delay = 0;
  for (BonusSlot& s : Race.slots) s.respawn_timer = 1000;
  Race.state.frame_delta = 3;
  Race.slots[5].respawn_timer = 2;
  pickup_spawn_update();
  EXPECT_EQ(Race.slots[5].respawn_timer, -1);
  EXPECT_EQ(Race.slots[5].kind, 0);
  pickup_spawn_update();
  EXPECT_EQ(Race.slots[5].respawn_timer, 0);
  EXPECT_NE(Race.slots[5].kind, 0);
}

TEST_F(RacePickups, RandomKindsFollowTheBandsAndTheAmmunitionNeedsALocalGun) {
  struct Case {
    int32_t r;
    bool gun;
    int32_t kind;
  } cases[] = {{0, true, 1},   {29, true, 1},  {30, true, 2},  {64, true, 2},   {65, true, 3},
               {79, true, 3},  {80, true, 4},  {84, true, 4},  {85, true, 5},   {99, true, 5},
               {0, false, 2},  {44, false, 2}, {45, false, 3}, {89, false, 4},  {90, false, 5}};
  for (const Case& k : cases) EXPECT_EQ(pickup_kind_for(k.r, k.gun), k.kind) << k.r << " " << k.gun;
}

TEST_F(RacePickups, CollectingAppliesTheKindToTheCar) {
  struct Case {
    int32_t kind;
    int car;
    void (*before)(RaceCar&, RaceCarParams&);
    void (*check)(const RaceCar&, const RaceCarParams&, const BonusSlot&);
  } cases[] = {
      {bonus::kAmmo, 1, [](RaceCar&, RaceCarParams& p) { p.ammo = 80000; },
       [](const RaceCar&, const RaceCarParams& p, const BonusSlot&) { EXPECT_EQ(p.ammo, kFullReserve); }},
      {bonus::kAmmo, 1, [](RaceCar&, RaceCarParams& p) { p.ammo = 1000; },
       [](const RaceCar&, const RaceCarParams& p, const BonusSlot&) { EXPECT_EQ(p.ammo, 31720); }},
      {bonus::kTurbo, 0, [](RaceCar&, RaceCarParams& p) { p.turbo = 100; },
       [](const RaceCar&, const RaceCarParams& p, const BonusSlot&) { EXPECT_EQ(p.turbo, 15460); }},
      {bonus::kMoney, 1, nullptr,
       [](const RaceCar&, const RaceCarParams& p, const BonusSlot&) { EXPECT_EQ(p.money_units, 1); }},
      {bonus::kWarp, 1, nullptr,
       [](const RaceCar& c, const RaceCarParams&, const BonusSlot&) { EXPECT_EQ(c.warp_timer, 560); }},
      {bonus::kRepair, 0, [](RaceCar&, RaceCarParams& p) { p.health = 50000; },
       [](const RaceCar&, const RaceCarParams& p, const BonusSlot& s) {
         EXPECT_GE(s.label_value, 2);
         EXPECT_LE(s.label_value, 5);
         EXPECT_EQ(p.health, 50000 + 1024 * s.label_value);
       }},
      {bonus::kBigRepair, 0, [](RaceCar&, RaceCarParams& p) { p.health = kFullReserve - 1024; },
       [](const RaceCar&, const RaceCarParams& p, const BonusSlot& s) {
         EXPECT_EQ(p.health, kFullReserve);  // 99 % and a large repair: exactly full
         EXPECT_EQ(s.label_value, 20);
       }},
      {bonus::kMoneyBag, 1, nullptr,
       [](const RaceCar&, const RaceCarParams& p, const BonusSlot&) { EXPECT_EQ(p.money_units, 10); }},
      {bonus::kPackage, 0, nullptr,
       [](const RaceCar&, const RaceCarParams&, const BonusSlot&) { EXPECT_EQ(RaceEntries[0].package_state, 1); }},
      {bonus::kPackage, 1, nullptr,  // a computer car removes it without delivering it
       [](const RaceCar&, const RaceCarParams&, const BonusSlot&) { EXPECT_EQ(RaceEntries[0].package_state, 0); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << k.kind << " car " << k.car);
    SetUp();
    RaceCar& c = Race.cars[k.car];
    RaceCarParams& p = Race.params[k.car];
    if (k.before) k.before(c, p);
    obstacle_stamp(14, k.kind);
    ASSERT_EQ(picture(Race.slots[14].x, 100), 99 + k.kind);
    // 8 px off on both axes: the probe pixel (26, 26) lies on the 20 x 20 square.
    c.x = static_cast<float>(Race.slots[14].x + 8);
    c.y = 108;
    collect(k.car);
    const BonusSlot& s = Race.slots[14];
    EXPECT_EQ(s.kind, 0);
    EXPECT_EQ(s.label_kind, k.kind);
    EXPECT_EQ(s.label_timer, 140);
    EXPECT_EQ(Race.spawn_delay, 240);
    EXPECT_EQ(picture(s.x, 100), 1);  // the background is back
    k.check(c, p, s);
  }
}

TEST_F(RacePickups, NothingIsCollectedOutOfReachOrFromAnEmptySlot) {
  race_rig::fill_car_masks(40);  // solid frames: only the reach decides
  obstacle_stamp(2, bonus::kMoney);
  RaceCar& c = Race.cars[0];
  c.x = static_cast<float>(Race.slots[2].x - 17);
  c.y = 116;
  collect(0);
  EXPECT_EQ(Race.slots[2].kind, bonus::kMoney);
  c.x = static_cast<float>(Race.slots[2].x - 16);
  collect(0);
  EXPECT_EQ(Race.params[0].money_units, 1);
  collect(0);  // gone: nothing more
  EXPECT_EQ(Race.params[0].money_units, 1);
  EXPECT_EQ(Race.slots[2].label_timer, 140);
}

TEST_F(RacePickups, PickupsAtThePictureEdgeSaveAndRestoreTheSameClippedSquare) {
  Race.slots[0].x = 3;  // half of it hangs off the left edge
  Race.slots[0].y = 196;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 400; ++x) Race.buffers.track_picture[y * 400 + x] = static_cast<uint8_t>(x * 7 + y);
  const std::vector<uint8_t> before(Race.buffers.track_picture, Race.buffers.track_picture + 400 * 200);
  obstacle_stamp(0, bonus::kTurbo);
  EXPECT_EQ(picture(0, 188), 101);
  EXPECT_EQ(picture(10, 199), 101);
  EXPECT_EQ(picture(11, 199), before[199 * 400 + 11]);
  EXPECT_EQ(picture(399, 187), before[187 * 400 + 399]);  // no wrap into the row above
  // And one hanging off the right edge and the top.
  Race.slots[1].x = 397;
  Race.slots[1].y = 3;
  obstacle_stamp(1, bonus::kMoney);
  EXPECT_EQ(picture(399, 0), 102);
  EXPECT_EQ(picture(0, 1), before[1 * 400]);  // no wrap into the next row
  EXPECT_EQ(picture(4, 0), before[4]);
  Race.cars[0].x = 3;
  Race.cars[0].y = 196;
  collect(0);
  Race.cars[0].x = 397;
  Race.cars[0].y = 3;
  collect(0);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), Race.buffers.track_picture));
}

class RaceLabels : public race_rig::RaceDraw {
 protected:
  void SetUp() override {
    RaceDraw::SetUp();
    // Glyph of character c: a 6 x 6 block of value c.
    for (int g = 0; g < art::kTinyFont.frames; ++g) std::memset(Race.buffers.tiny_font + g * 36, 32 + g, 36);
    RaceEntries[0].money_unit_value = 75;
    Race.state.frame_delta = 2;
    full_view();
  }
  // The characters drawn along screen row y from column x, one per 6 columns.
  static std::string text_at(int x, int y) {
    std::string s;
    for (; x < 320 && race_rig::px(x, y) != race_rig::kBlank; x += 6) s += static_cast<char>(race_rig::px(x, y));
    return s;
  }
};

TEST_F(RaceLabels, LabelsShowWhatWasCollectedAndRise) {
  struct Case {
    int32_t kind, value;
    const char* text;
  } cases[] = {{bonus::kMoney, 0, "$75"},   {bonus::kMoneyBag, 0, "$750"}, {bonus::kRepair, 4, "4%"},
               {bonus::kBigRepair, 20, "20%"}, {bonus::kTurbo, 0, ""},    {bonus::kAmmo, 0, ""}};
  for (const Case& k : cases) {
    std::memset(race_rig::whole_buffer(), race_rig::kBlank, kBackBufferBytes);
    BonusSlot& s = Race.slots[4];
    s = BonusSlot{};
    s.x = 100;
    s.y = 100;
    s.label_kind = k.kind;
    s.label_value = k.value;
    s.label_timer = 140;
    hud_draw_pickup_labels();
    // Top-left at (x, y + 140 / 8 - 4 - 6).
    EXPECT_EQ(text_at(100, 107), k.text) << k.kind;
    EXPECT_EQ(s.label_timer, 138);
  }
  // Slot 15 never shows one; no money value shows none and stops the timers.
  std::memset(race_rig::whole_buffer(), race_rig::kBlank, kBackBufferBytes);
  Race.slots[15] = Race.slots[4];
  Race.slots[15].label_kind = bonus::kMoney;
  Race.slots[15].label_timer = 140;
  hud_draw_pickup_labels();
  EXPECT_EQ(Race.slots[15].label_timer, 140);
  RaceEntries[0].money_unit_value = 0;
  Race.slots[4].label_timer = 100;
  hud_draw_pickup_labels();
  EXPECT_EQ(Race.slots[4].label_timer, 100);
  EXPECT_EQ(text_at(100, 102), "");
}

// Pedestrians: hits, animation and drawing.
class RacePedestrians : public race_rig::RaceWorldTest {
 protected:
  void SetUp() override {
    RaceWorldTest::SetUp();
    make_world(400, 300, 2);
    Race.state.local_car = 0;
    Race.peds[0] = Pedestrian{100, 100, 1, 0, 2, 0, 0, 0};
    Race.cars[0].x = 300;
    Race.cars[0].y = 250;
    Race.cars[1].x = 50;
    Race.cars[1].y = 250;
    clib_srand(4);
  }
  void hit(int car) {
    Race.state.current_car = car;
    ped_hit_by_car();
  }
};

TEST_F(RacePedestrians, RunningOneOverCostsHealthJoltsAndStartsTheTrail) {
  struct Case {
    int32_t finished, armour, health, expected;
  } cases[] = {{0, 100, kFullReserve, kFullReserve - 2772}, {1, 100, kFullReserve, kFullReserve}, {0, 0, 1000, 0}};
  for (const Case& k : cases) {
    SetUp();
    RaceCar& c = Race.cars[1];
    Race.params[1].armour = k.armour;
    Race.params[1].health = k.health;
    c.finished = k.finished;
    c.x = 110;  // the pedestrian's middle is (108, 108): inside the 20 x 20 square
    c.y = 112;
    c.speed = 3.0f;
    hit(1);
    EXPECT_EQ(Race.peds[0].dead, 1);
    EXPECT_EQ(Race.peds[0].frame, 0);
    EXPECT_EQ(Race.params[1].health, k.expected);
    EXPECT_FLOAT_EQ(c.speed, 3.0f * -0.1f);
    EXPECT_EQ(c.ped_hit_timer, kBloodTrailSteps);
    EXPECT_LE(std::abs(c.x - 110), 3.0f);
    EXPECT_LE(std::abs(c.spin), 5.0f);
    // A dead pedestrian is not hit twice.
    Race.params[1].health = 5000;
    c.x = 110;
    c.y = 112;
    hit(1);
    EXPECT_EQ(Race.params[1].health, 5000);
  }
}

TEST_F(RacePedestrians, OnlyTheMaskCountsAndRecordsWithoutAPlaceAreSkipped) {
  RaceCar& c = Race.cars[1];
  c.x = 108 + 11;  // 11 px off: outside the 20 x 20 square (10 px from the middle)
  c.y = 108;
  hit(1);
  EXPECT_EQ(Race.peds[0].dead, 0);
  // A record with no position stands at 0: a car over (8, 8) does not touch it.
  Race.peds[1] = Pedestrian{0, 0, 0, 0, 0, 0, 0, 0};
  Race.peds[2] = Pedestrian{0, 40, 0, 0, 0, 0, 0, 0};
  c.x = 8;
  c.y = 8;
  hit(1);
  c.y = 48;
  hit(1);
  EXPECT_EQ(Race.peds[1].dead, 0);
  EXPECT_EQ(Race.peds[2].dead, 0);
  EXPECT_EQ(Race.params[1].health, kFullReserve);
}

TEST_F(RacePedestrians, StepFramesRunBackAndForthAndFacingTurnsAwayFromThePlayer) {
  // The pedestrian at (100, 100); the local car below right of it: it faces up left (0).
  std::string frames;
  for (int t = 0; t < 40; ++t) {
    if (t % 5 == 0) {
      ped_animate_draw();
      frames += static_cast<char>('0' + Race.peds[0].frame);
    }
    timer_tick();
  }
  EXPECT_EQ(frames, "01221001");  // a step every 5 ticks
  struct Case {
    float x, y;
    int32_t facing;
    int32_t mirrored;
  } cases[] = {{50, 50, 2, 0}, {150, 50, 3, 0}, {50, 150, 1, 0}, {150, 150, 0, 0},
               {50, 50, 0, 1}, {150, 50, 1, 1}, {100, 50, 1, 1}};  // level on one axis: unchanged
  for (const Case& k : cases) {
    Race.cars[0].x = k.x;
    Race.cars[0].y = k.y;
    Race.state.race_mirrored = k.mirrored;
    ped_animate_draw();
    EXPECT_EQ(Race.peds[0].facing, k.facing) << k.x << "," << k.y << " mirrored " << k.mirrored;
  }
}

TEST_F(RacePedestrians, DrawnWithTheirFrameOrTheSplatOfTheirColumnsParity) {
  Race.view = RaceView{320, 160, 200, 100, 0, 0, 0};
  for (int f = 0; f < 36; ++f) std::memset(Race.buffers.pedestrians + f * 256, 100 + f, 256);
  std::memset(Race.buffers.splats[0], 200, 8 * 256);
  std::memset(Race.buffers.splats[1], 210, 8 * 256);
  Race.cars[0].x = 300;
  Race.cars[0].y = 250;
  Race.peds[0] = Pedestrian{100, 190, 1, 0, 0, 2, 0, 1000};  // type 1, facing 0 (kept: car below right), frame 2
  Race.peds[1] = Pedestrian{41, 50, 0, 0, 0, 3, 1, 1000};    // dead, odd x
  Race.peds[2] = Pedestrian{0, 60, 0, 0, 0, 0, 0, 1000};     // no position: not drawn
  auto at = [](int x, int y) { return race_back_row(y)[x + kBackBufferScreenColumn]; };
  std::memset(race_back_row(0), 0, 200 * kBackBufferPitch);
  ped_animate_draw();
  EXPECT_EQ(at(100, 190), 100 + 12 + 0 + 2);
  EXPECT_EQ(at(115, 199), 100 + 14);  // clipped at the bottom row
  EXPECT_EQ(at(45, 55), 210);
  EXPECT_EQ(at(4, 64), 0);
}

}  // namespace
