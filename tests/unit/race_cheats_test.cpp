// The race's hidden words: one typed key a frame, matched against the newest
// keys, kept from race to race; and not read at all in a network race.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/transport.h"
#include "race/race_cheats.h"
#include "race/race_keys.h"
#include "race_screen_rig.h"

namespace {

class Cheats : public race_rig::RaceScreens {
 protected:
  void SetUp() override {
    RaceScreens::SetUp();
    race_cheat_keys_clear();
    Race.state.local_car = 1;
  }
  void TearDown() override {
    MpConnected = 0;
    race_cheat_keys_clear();
    RaceScreens::TearDown();
  }
  // One key a frame, as the race loop reads them.
  static void type(const std::vector<uint8_t>& keys) {
    for (uint8_t k : keys) {
      LastKey.code = k;
      race_check_cheats();
    }
  }
  static std::vector<uint8_t> word(int i) {
    const CheatWord& w = kCheatWordTable[i];
    return {w.keys, w.keys + w.length};
  }
  // A new race: the world cleared, the typed keys kept.
  void next_race() {
    race_world_clear();
    make_world(320, 240, 4);
    race_reset_state();
    Race.state.local_car = 1;
  }
};

TEST_F(Cheats, EachWordDoesItsOwnThingToTheLocalCar) {
  RaceState& s = Race.state;
  RaceCar& car = Race.cars[1];
  RaceCarParams& p = Race.params[1];
  type(word(0));
  EXPECT_EQ(car.warp_timer, 999999);
  type(word(1));
  EXPECT_EQ(p.rocket_fuel, 1);
  EXPECT_EQ(s.cheat_refill[0] + s.cheat_refill[1] + s.cheat_refill[2], 0);
  for (int w = 2; w < 5; ++w) {
    type(word(w));
    EXPECT_EQ(s.cheat_refill[w - 2], 1) << kCheatWordTable[w].name;
  }
  EXPECT_EQ(Race.cars[0].warp_timer, 0) << "only the local car";
  // The refills hold every frame, whatever happened in between.
  p.health = 10;
  p.ammo = 0;
  p.turbo = 3;
  type({0});
  EXPECT_EQ(p.health, 102400);
  EXPECT_EQ(p.ammo, 102400);
  EXPECT_EQ(p.turbo, 102400);
  next_race();
  type({0});
  EXPECT_EQ(Race.params[1].health, kFullReserve) << "the world starts full";
  Race.params[1].health = 5;
  type({0});
  EXPECT_EQ(Race.params[1].health, 5) << "a new race starts without refills";
}

TEST_F(Cheats, OnlyTheNewestKeysCountAndAWordMaySpanTwoRaces) {
  const std::vector<uint8_t> warp = word(0);
  // A driving key inside the word spoils it.
  type({warp[0], warp[1], kScanA, warp[2], warp[3]});
  EXPECT_EQ(Race.cars[1].warp_timer, 0);
  // Keys before it do not matter; the word's keys must be the newest.
  type({kScanA, kScanUp, kScanA});
  type(warp);
  EXPECT_EQ(Race.cars[1].warp_timer, 999999);
  next_race();
  type({warp[0], warp[1]});
  next_race();
  type({warp[2], warp[3]});
  EXPECT_EQ(Race.cars[1].warp_timer, 999999);
  // The buffer holds the last 15 keys, oldest first.
  const uint8_t* keys = race_cheat_keys();
  EXPECT_EQ(keys[14], warp[3]);
  EXPECT_EQ(keys[11], warp[0]);
}

TEST_F(Cheats, ANetworkRaceReadsNoWords) {
  MpConnected = 1;
  for (uint8_t k : word(0)) {
    LastKey.code = k;
    race_handle_keys();
  }
  EXPECT_EQ(Race.cars[1].warp_timer, 0);
  MpConnected = 0;
  for (uint8_t k : word(0)) {
    LastKey.code = k;
    race_handle_keys();
  }
  EXPECT_EQ(Race.cars[1].warp_timer, 999999);
}

}  // namespace
