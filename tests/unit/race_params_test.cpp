// Car parameters built from the race entries, and the results written back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/transport.h"
#include "race/car_params.h"
#include "race/race_world.h"
#include "records/catalogue.h"

namespace {

// `MpConnected` is reset separately and again at the end, since it is not part of the race world
// and would change later tests. Tests with several cases call `SetUp` again inside their loops to
// start each case from empty entries.
class RaceParams : public ::testing::Test {
 protected:
  void SetUp() override {
    race_world_clear();
    std::memset(RaceEntries, 0, sizeof RaceEntries);
    MpConnected = 0;
  }
  void TearDown() override {
    MpConnected = 0;
    race_world_clear();
  }
};

// Sets the name and the five numbers only. Damage, weapons, spikes and mines keep their old
// values, so a caller must clear the entry or set them itself. Clearing the name first ensures a
// terminator even when it is cut short.
void set_entry(int i, const char* name, int32_t model, int32_t row, int32_t engine, int32_t tyre, int32_t armour) {
  RaceEntry& e = RaceEntries[i];
  std::memset(e.name, 0, sizeof e.name);
  std::strncpy(e.name, name, sizeof e.name - 1);
  e.model = model;
  e.perf_row = row;
  e.engine_level = engine;
  e.tyre_level = tyre;
  e.armour_level = armour;
}

TEST(RaceArmour, LocalBonusThenNamedDriverFactorThenCap) {
  struct Case {
    int32_t table;
    bool local;
    const char* name;
    int32_t armour;
  } cases[] = {
      {400, false, "BUZZ KRANK", 880},  // 400 x 2.2
      {450, false, "BUZZ KRANK", 900},  // 990, capped after the factor
      {300, true, "BUZZ KRANK", 880},   // (300 + 100) x 2.2: the bonus comes first
      {401, false, "BUZZ KRANK", 882},  // 882.2 truncated
      {480, false, "ACE VOLTZ", 480},
      {480, true, "ACE VOLTZ", 580},
      {850, true, "ACE VOLTZ", 900},
      {400, false, "BUZZ KRANKY", 400},  // the whole name must match
  };
  // The order of the steps changes the result: 300 for the local player gives (300 + 100) x 2.2 =
  // 880, while adding the bonus last would give 760. The cap of 900 applies to every driver, so
  // 850 + 100 also ends at 900.
  for (const Case& c : cases) EXPECT_EQ(race_car_armour(c.table, c.local, c.name), c.armour) << c.table << c.name;
}

TEST_F(RaceParams, TableCases) {
  struct Case {
    const char* what;
    int car;
    int32_t model, row, engine, tyre, armour_level, damage;
    bool networked;
    // Expected:
    int32_t p_model;
    // Expected armour is written as a sum to show its parts: the model's base, the amount for the
    // armour level and, for the local car only, 100. The first case is 150 + 240 + 100 = 490.
    float top_speed, grip, size, steer;
    int32_t armour, health, gun_count, gun_angle1, gun_kind0;
  } cases[] = {
      // Local car 1; car 0 and 2 are computer cars.
      {"local row 3", 1, 0, 3, 0, 0, 0, 0, false, 0, 2.5f, 0.5f, 8.3f, 3.75f / 1.75f, 150 + 240 + 100, 102400, 1, 0, 0},
      // 3.75 / (1.8f - 0.05) worked in double, then stored: a float division gives 2.14285707.
      {"steer in double", 2, 0, 0, 1, 2, 1, 30, false, 0, 2.6f, 0.1f, 8.3f, 2.14285731f, 120 + 370, 70 * 1024, 1, 0, 0},
      {"wrecked at the start", 2, 5, 2, 4, 4, 4, 100, false, 5, 4.6f, 0, 9.2f,
       static_cast<float>(3.75 / (double(1.2f) - 0.2)), 900, 0, 2, -17, 5},
      {"levels past the model are brought down", 2, 0, 1, 9, -3, 7, 0, false, 0, 2.7f, 0.5f, 8.3f,
       static_cast<float>(3.75 / (double(1.8f) - 0.05)), 130 + 450, 102400, 1, 0, 0},
      {"damage and row out of range", 2, 3, 8, 0, 0, 0, 140, false, 3, 3.1f, 0.65f, 10.5f, 3.75f / 1.5f, 290 + 240, 0, 2,
       -17, 3},
      // The special car anywhere but as car 0 of a single-player race is model 5.
      {"special car as car 2", 2, 6, 0, 1, 1, 1, 0, false, 5, 4.1f, 0.6f, 9.2f,
       static_cast<float>(3.75 / (double(1.4f) - 0.05)), 350 + 370, 102400, 2, -17, 5},
      {"networked special car 0", 0, 6, 2, 0, 0, 0, 0, true, 5, 4.2f, 0.8f, 9.2f, 3.75f / 1.2f, 350 + 510, 102400, 2,
       -17, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    MpConnected = c.networked ? 1 : 0;
    set_entry(0, "ACE VOLTZ", 2, 0, 0, 0, 0);
    set_entry(1, "PLAYER", 1, 3, 0, 0, 0);
    set_entry(2, "KIT RAMBLE", 3, 1, 0, 0, 0);
    // Overwrites one of the three entries above with the case's own, so the other two cars are
    // always valid. The damage follows separately because `set_entry` does not touch it.
    set_entry(c.car, c.car == 1 ? "PLAYER" : "KIT RAMBLE", c.model, c.row, c.engine, c.tyre, c.armour_level);
    RaceEntries[c.car].damage = c.damage;
    // Car 1 is the local player in every case, so only the case that tests car 1 includes the
    // bonus of 100.
    Race.state.local_car = 1;
    Race.state.car_count = 3;
    race_build_car_params();
    const RaceCarParams& p = Race.params[c.car];
    EXPECT_EQ(p.model, c.p_model);
    EXPECT_FLOAT_EQ(p.top_speed, c.top_speed);
    EXPECT_EQ(p.base_top_speed, p.top_speed);
    EXPECT_FLOAT_EQ(p.grip, c.grip);
    EXPECT_FLOAT_EQ(p.size, c.size);
    // Compared exactly, unlike the speeds. The double and the float division differ only in the
    // last bit, 2.14285731 against 2.14285707, and `EXPECT_FLOAT_EQ` would accept either.
    EXPECT_EQ(p.steer, c.steer);
    EXPECT_EQ(p.armour, c.armour);
    // Health is the undamaged percentage times 1024: damage 30 leaves 70 x 1024 = 71680. Damage
    // 140 counts as 100, giving 0 and not a negative health.
    EXPECT_EQ(p.health, c.health);
    EXPECT_EQ(p.ammo, 102400);
    EXPECT_EQ(p.turbo, 102400);
    EXPECT_EQ(p.gun_count, c.gun_count);
    EXPECT_EQ(p.gun_angle[1], c.gun_angle1);
    EXPECT_EQ(p.gun_kind[0], c.gun_kind0);
  }
}

// The final opponent's speed starts at 4.3, gains 0.1 for each row and 0.2 when the weapon field
// is set: row 2 with the weapon gives 4.3 + 0.2 + 0.2 = 4.7.
TEST_F(RaceParams, FinalOpponentOverride) {
  struct Case {
    int32_t row0;
    int32_t player_gun;
    float top_speed;
  } cases[] = {{0, 0, 4.3f}, {1, 0, 4.4f}, {2, 0, 4.5f}, {0, 1, 4.5f}, {1, 1, 4.6f}, {2, 1, 4.7f}};
  for (const Case& c : cases) {
    SetUp();
    set_entry(0, "ADVERSARY", 6, c.row0, 4, 4, 4);
    RaceEntries[0].spikes = 1;
    RaceEntries[0].mines = 8;
    RaceEntries[0].weapons = c.player_gun;
    RaceEntries[0].damage = 10;
    set_entry(1, "PLAYER", 2, 3, 1, 0, 2);
    RaceEntries[1].weapons = c.player_gun;
    Race.state.local_car = 1;
    Race.state.car_count = 2;
    race_build_car_params();
    const RaceCarParams& p = Race.params[0];
    EXPECT_EQ(p.model, 6);
    EXPECT_FLOAT_EQ(p.top_speed, c.top_speed) << c.row0 << " gun " << c.player_gun;
    EXPECT_EQ(p.base_top_speed, p.top_speed);
    EXPECT_EQ(p.grip, 0);
    // Steering from the player's row and engine on the Dervish's column.
    EXPECT_EQ(p.steer, static_cast<float>(3.75 / (double(1.65f) - 0.05)));
    // The player's row: base of model 5 and armour level 4, no bonus.
    EXPECT_EQ(p.armour, 400 + 440);
    // The entry's damage still counts for this opponent although its armour, grip and guns are
    // overridden: 10 leaves 90 x 1024.
    EXPECT_EQ(p.health, 90 * 1024);
    EXPECT_FLOAT_EQ(p.size, 10.5f);
    EXPECT_EQ(p.gun_count, 2);
    EXPECT_EQ(p.gun_angle[0], 30);
    EXPECT_EQ(p.gun_angle[1], -30);
    EXPECT_EQ(p.gun_dist[1], 19);
    EXPECT_EQ(p.gun_kind[1], 4);
    EXPECT_EQ(p.spikes, 1);
    EXPECT_EQ(p.mines, 8);
  }
  EXPECT_FLOAT_EQ(Race.gun_damage[0], 0.2f);
  EXPECT_FLOAT_EQ(Race.gun_damage[5], 0.95f);
  EXPECT_EQ(Race.gun_damage[6], Race.gun_damage[5]);
}

TEST_F(RaceParams, EntriesAreBoundedBeforeUse) {
  RaceEntry& e = RaceEntries[0];
  // All twelve characters are filled, and the copy in the parameters gives up the last one for its
  // terminator, so "X" is missing from the expected name.
  std::memcpy(e.name, "TWELVECHARSX", 12);  // no terminator
  e.model = -4;
  e.mines = 40;  // the mine list holds 8 a car
  e.spikes = 7;
  e.colour_r = 200;
  e.colour_g = -1;
  RaceEntries[0].mirrored = 3;
  // The count is limited to the four cars there are, and the local car to the last index, 3, so
  // that both can be used to index the car arrays.
  Race.state.car_count = 9;
  Race.state.local_car = 6;
  race_build_car_params();
  EXPECT_EQ(Race.state.car_count, 4);
  EXPECT_EQ(Race.state.local_car, 3);
  EXPECT_EQ(std::string(Race.params[0].name), "TWELVECHARS");
  EXPECT_EQ(Race.params[0].model, 0);
  EXPECT_EQ(Race.params[0].mines, 8);
  EXPECT_EQ(Race.params[0].spikes, 1);
  EXPECT_EQ(Race.params[0].colour_r, 63);
  EXPECT_EQ(Race.params[0].colour_g, 0);
  EXPECT_EQ(Race.state.race_mirrored, 1);
}

TEST_F(RaceParams, AbsentCarsGetColourAndNameOnly) {
  set_entry(3, "DEX DUNE", 4, 0, 1, 1, 1);
  RaceEntries[3].colour_b = 33;
  Race.state.car_count = 2;
  race_build_car_params();
  // Colour is needed even for an absent car because `race_init_car_objects` builds a palette ramp
  // for all four records.
  EXPECT_EQ(Race.params[3].colour_b, 33);
  EXPECT_STREQ(Race.params[3].name, "DEX DUNE");
  EXPECT_EQ(Race.params[3].top_speed, 0);
  EXPECT_EQ(Race.params[3].health, 0);
}

TEST_F(RaceParams, ResultsWriteBack) {
  struct Case {
    // Health is rounded up to a whole percent before it is taken from 100. A health of 1 counts as
    // one percent and gives damage 99, so only a health of 0 is stored as 100. 1025 counts as two
    // percent and gives 98.
    int32_t health, damage;
  } cases[] = {{102400, 0}, {0, 100}, {1, 99}, {1024, 99}, {1025, 98}, {51200, 50}, {51201, 49}};
  for (const Case& c : cases) {
    Race.params[2].health = c.health;
    Race.params[2].place = 3;
    Race.params[2].money_units = 7;
    race_store_results();
    EXPECT_EQ(RaceEntries[2].damage, c.damage) << c.health;
    EXPECT_EQ(RaceEntries[2].place, 3);
    EXPECT_EQ(RaceEntries[2].money_units, 7);
  }
  // A car entering wrecked leaves wrecked.
  SetUp();
  // Goes through both directions: damage 100 becomes health 0 on the way in, and health 0 becomes
  // damage 100 on the way out.
  RaceEntries[0].damage = 100;
  Race.state.car_count = 1;
  race_build_car_params();
  race_store_results();
  EXPECT_EQ(RaceEntries[0].damage, 100);
}

TEST(RacePerformanceTables, EveryLevelTheDealerSellsHasAValue) {
  // Cells past a model's levels hold the filler 1; no real top speed or grip is 1.
  for (int r = 0; r < kPerfRows; ++r)
    for (int m = 0; m < 6; ++m) {
      // Only models 0 to 5 are looked up here. Model 6 has no column in this check, and the final
      // opponent's values are tested above.
      const CarSpec& spec = CarCatalogue[m];
      for (int l = 0; l < kUpgradeLevels; ++l) {
        // The level counts in the catalogue are the highest valid index, so `<=` is right: a model
        // with 2 engine levels has three speeds, for levels 0, 1 and 2. The exact comparison works
        // because 1 has an exact float value.
        EXPECT_EQ(CarTopSpeedTable[r][m][l] != 1.0f, l <= spec.engine_levels) << r << m << l;
        EXPECT_EQ(CarGripTable[r][m][l] != 1.0f, l <= spec.tyre_levels) << r << m << l;
      }
    }
}

}  // namespace
