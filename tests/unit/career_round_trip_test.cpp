// The race round trip's rules without a screen: the entries filled for the
// race, and the bookkeeping of what the race handed back (prizes and pickup
// money by class and standing, the fourth place, wrecks, the lapped player,
// event flags, side jobs, the loan, the final race, broken places).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>

#include "career/new_career.h"
#include "career/race_trip.h"
#include "career/signup.h"
#include "core/clib.h"
#include "core/config.h"
#include "menu/msglog.h"
#include "net/transport.h"
#include "race/race_world.h"
#include "records/career_state.h"
#include "records/roster.h"

namespace {

constexpr int kMe = kPlayerStartRow;

// Supplies a career with a signed-up race. A test changes what it needs, calls race() to write the
// results into RaceEntries as the race would, then book() to have them booked into the roster.
// Several tests call SetUp() again to start each case from the same state.
class RoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    MpConnected = 0;
    GameFlags = {0, 10000, 2, kMe};
    // A fixed seed gives the rivals the same money and levels each time SetUp() runs.
    clib_srand(5);
    career_roster_new();
    std::strcpy(Roster[kMe].name, "Ace");
    CareerEventFlags = {};
    SideJobState = {0, 0, 0, {}, 5};
    // The player's Easy race: rows 19 (slot 0), 16, 7 and 2.
    SignupGrid = {};
    SignupGrid.player_class = 0;
    SignupGrid.player_slot = 0;
    // Every class gets the same four rows, so a test can switch class through player_class alone.
    // Position k in the grid belongs to RaceEntries[k].
    for (int c = 0; c < kRaceClasses; ++c) {
      const uint8_t rows[4] = {19, 16, 7, 2};
      std::memcpy(SignupGrid.grid[c], rows, 4);
    }
    for (int c = 0; c < kRaceClasses; ++c) TrackOffer.track[c] = static_cast<uint8_t>(c == 0 ? 3 : c == 1 ? 14 : 8);
    std::memset(RaceEntries, 0, sizeof RaceEntries);
    for (DriverRecord& r : Roster) r.race_income = 1234;  // last race's, to be replaced
  }
  // Some tests turn the weapons off, and the flag is global. Difficulty is not restored here; the
  // tests that change it do so themselves.
  void TearDown() override { GameFlags.weapons_on = 1; }

  // The race's results, entry by entry: place, damage, money units.
  void race(std::initializer_list<std::array<int, 3>> entries) {
    int k = 0;
    for (const auto& e : entries) {
      RaceEntries[k].place = e[0];
      RaceEntries[k].damage = e[1];
      RaceEntries[k].money_units = e[2];
      ++k;
    }
  }
  // The final race is planned with two entries, any other with four.
  void book() { race_trip_bookkeeping(race_trip_plan(SignupGrid.player_class == kFinalRaceClass ? 2 : 4)); }
};

TEST(RoundTripTables, PrizesUnitValuesLapsAndNetworkShares) {
  const int32_t prizes[3][4] = {{750, 375, 187, 0}, {3000, 1500, 375, 0}, {12000, 6000, 1500, 0}};
  for (int c = 0; c < 3; ++c)
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(race_prize(c, p), prizes[c][p - 1]) << c << " " << p;
  // A place or class outside the table pays 0 and does not read past it.
  EXPECT_EQ(race_prize(0, 0), 0);
  EXPECT_EQ(race_prize(3, 1), 0);
  struct Unit {
    int race_class, standing;
    int32_t dollars;
  };
  // The pairs 5 and 6 in Medium and 15 and 16 in Hard sit on either side of a step: one place
  // lower in the standings drops the unit from 260 to 200 and from 150 to 80 dollars. Easy pays 50
  // at both ends of the standings.
  for (const Unit& u : {Unit{0, 1, 50}, Unit{0, 20, 50}, Unit{1, 5, 260}, Unit{1, 6, 200}, Unit{1, 11, 120},
                        Unit{1, 20, 60}, Unit{2, 1, 500}, Unit{2, 10, 300}, Unit{2, 15, 150}, Unit{2, 16, 80},
                        Unit{kFinalRaceClass, 1, 400}})
    EXPECT_EQ(race_money_unit_value(u.race_class, u.standing), u.dollars) << u.race_class << " " << u.standing;
  EXPECT_EQ(race_laps(0), 4);
  EXPECT_EQ(race_laps(1), 5);
  EXPECT_EQ(race_laps(2), 6);
  EXPECT_EQ(race_laps(kFinalRaceClass), 9);
  // The shares of the 10000 are 30, 25, 20 and 15 percent, which add up to 9000, so a tenth is not
  // paid out.
  const int32_t net_prizes[4] = {3000, 2500, 2000, 1500}, net_points[4] = {6, 4, 2, 0};
  for (int p = 1; p <= 4; ++p) {
    EXPECT_EQ(race_net_prize(10000, p), net_prizes[p - 1]);
    EXPECT_EQ(race_net_points(p), net_points[p - 1]);
  }
}

TEST_F(RoundTrip, PrizesAndPickupMoneyOfAWholeRace) {
  struct Case {
    const char* what;
    int race_class;
    int32_t standing;  // the player's place in the standings, for the unit value
    // Place, damage and money units for rows 19, 16, 7 and 2: the order of the grid, not that of
    // the finish.
    std::array<int, 3> entries[4];
    int32_t income[4];  // race_income of rows 19, 16, 7, 2
  };
  // The expected sums are units times unit value plus prize: the Easy win gives 4 * 50 + 750 =
  // 950. The player's standing sets the unit value for everyone: in Medium row 16 earns 260 a unit
  // although it stands 17th itself. Pickups are lost for all four only when the player comes
  // fourth; a rival in fourth place still gets his.
  const Case cases[] = {
      {"an Easy win with 4 units standing 12th", 0, 12, {{1, 0, 4}, {2, 0, 1}, {3, 0, 0}, {4, 0, 2}},
       {4 * 50 + 750, 50 + 375, 187, 2 * 50}},
      {"fourth place: nobody's pickups pay", 0, 12, {{4, 0, 4}, {1, 0, 3}, {2, 0, 0}, {3, 0, 1}}, {0, 750, 375, 187}},
      {"a wrecked winner: no prize, his pickups pay", 0, 12, {{2, 0, 0}, {1, 100, 2}, {3, 0, 0}, {4, 0, 0}},
       {375, 2 * 50, 187, 0}},
      {"Medium standing 5th", 1, 5, {{1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}}, {260 + 3000, 260 + 1500, 260 + 375, 260}},
      {"Medium standing 6th", 1, 6, {{1, 0, 1}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, {200 + 3000, 1500, 375, 0}},
      {"Hard standing 16th", 2, 16, {{3, 0, 2}, {1, 0, 0}, {2, 0, 0}, {4, 0, 0}}, {2 * 80 + 1500, 12000, 6000, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The test framework runs SetUp() once per test, so it is called here to keep one case's money
    // and wins out of the next.
    SetUp();
    SignupGrid.player_class = c.race_class;
    Roster[kMe].place = c.standing;
    const int rows[4] = {19, 16, 7, 2};
    // The rivals' money is drawn at random, so the checks compare with the amounts held before the
    // booking.
    int32_t money[4], total[4], won[4];
    for (int k = 0; k < 4; ++k) {
      money[k] = Roster[rows[k]].money;
      total[k] = Roster[rows[k]].total_income;
      won[k] = Roster[rows[k]].races_won;
    }
    race({c.entries[0], c.entries[1], c.entries[2], c.entries[3]});
    book();
    for (int k = 0; k < 4; ++k) {
      const DriverRecord& r = Roster[rows[k]];
      // race_income is replaced, so the 1234 from SetUp() must be gone, while money and
      // total_income grow by the same sum.
      EXPECT_EQ(r.race_income, c.income[k]) << k;
      EXPECT_EQ(r.money, money[k] + c.income[k]) << k;
      EXPECT_EQ(r.total_income, total[k] + c.income[k]) << k;
      // First place counts as a win even for a wreck: in the third case row 16 wins with 100
      // damage, gets no prize, and still has one more race won.
      EXPECT_EQ(r.races_won, won[k] + (c.entries[k][0] == 1)) << k;
      EXPECT_EQ(r.races_driven, 1) << k;
      EXPECT_EQ(r.damage, c.entries[k][1]) << k;
    }
    const int place = c.entries[0][0];
    EXPECT_EQ(CareerEventFlags.race_prize_income, c.entries[0][1] == 100 ? 0 : race_prize(c.race_class, place));
    // The player's income is split into prize and pickup money. In the Hard case 1660 divides into
    // a prize of 1500 and a bonus of 160. The subtraction holds because the player is not wrecked
    // in any case.
    EXPECT_EQ(CareerEventFlags.race_bonus_income, place == 4 ? 0 : c.income[0] - race_prize(c.race_class, place));
    EXPECT_EQ(CareerEventFlags.player_finish_place, place);
    EXPECT_EQ(CareerEventFlags.hub_finish_place, place);
  }
}

TEST_F(RoundTrip, ALappedPlayerChangesNobodysMoney) {
  const int32_t money = Roster[16].money;
  // Without the lapped flag this result would pay row 16 2 * 50 + 750 = 850 and the player 3 * 50
  // + 375 = 525. With it both get 0, and row 16's first place is not counted as a win.
  race({{2, 30, 3}, {1, 0, 2}, {3, 0, 0}, {4, 0, 0}});
  CareerEventFlags.lapped = 1;  // set by the race
  book();
  EXPECT_EQ(Roster[16].money, money);
  EXPECT_EQ(Roster[16].races_won, 0);
  EXPECT_EQ(Roster[16].race_income, 0);
  EXPECT_EQ(Roster[kMe].race_income, 0);
  EXPECT_EQ(Roster[kMe].money, 495);
  EXPECT_EQ(CareerEventFlags.race_prize_income + CareerEventFlags.race_bonus_income, 0);
  // Damage and races driven still count.
  EXPECT_EQ(Roster[kMe].damage, 30);
  EXPECT_EQ(Roster[16].races_driven, 1);
}

TEST_F(RoundTrip, EventFlagsJobsLoanAndGoods) {
  GameFlags.weapons_on = 1;
  CareerEventFlags.win_streak = 2;
  Roster[kMe].loan_tier = 1;
  Roster[kMe].loan_races = 2;
  // Loads all 20 rows, not just the four that race, since the booking empties the goods of the
  // whole roster.
  for (DriverRecord& r : Roster) r.mines = 8, r.spikes = r.rocket_fuel = r.sabotage = 1;
  SideJobState.pill_reward = 4;
  SideJobState.hit_reward = 3;
  SideJobState.hit_target = 7;
  RaceEntries[0].package_state = 1;
  RaceSetupIn.first_race = 1;
  // A win with the package, the hit job's target (row 7, slot 2) wrecked,
  // all others wrecked, the player's car hardly scratched.
  race({{1, 2, 0}, {2, 100, 0}, {3, 100, 0}, {4, 100, 0}});
  book();
  const CareerEventFlagsRec& f = CareerEventFlags;
  // One booked win takes the streak from 2 to 3, and the loan's race count below also goes up by
  // one. Damage of 2 still earns the no-damage bonus.
  EXPECT_EQ(f.win_streak, 3);
  EXPECT_EQ(f.no_damage_bonus, 1);
  EXPECT_EQ(f.all_wrecked_bonus, 1);
  EXPECT_EQ(SideJobState.pill_reward, 4);
  EXPECT_EQ(SideJobState.hit_reward, 3);
  EXPECT_EQ(Roster[kMe].loan_races, 3);
  EXPECT_EQ(RaceSetupIn.first_race, 0);
  for (const DriverRecord& r : Roster) EXPECT_EQ(r.mines + r.spikes + r.rocket_fuel + r.sabotage, 0);

  // Second with the package and an unwrecked target: both jobs fail; the
  // streak ends; some rival unwrecked, no kill bonus.
  SetUp();
  GameFlags.weapons_on = 1;
  CareerEventFlags.win_streak = 2;
  SideJobState.pill_reward = 4;
  SideJobState.hit_reward = 3;
  SideJobState.hit_target = 7;
  RaceEntries[0].package_state = 1;
  race({{2, 0, 0}, {1, 100, 0}, {3, 0, 0}, {4, 100, 0}});
  book();
  EXPECT_EQ(CareerEventFlags.win_streak, 0);
  EXPECT_EQ(CareerEventFlags.all_wrecked_bonus, 0);
  EXPECT_EQ(CareerEventFlags.no_damage_bonus, 1);
  // A failed job is marked by turning its reward negative: 4 becomes -4 and 3 becomes -3. The
  // amount stays readable, and the sign tells failure from the success above, where both rewards
  // kept their value.
  EXPECT_EQ(SideJobState.pill_reward, -4);
  EXPECT_EQ(SideJobState.hit_reward, -3);

  // Fourth: no bonus for an undamaged car; without weapons never.
  for (int weapons : {1, 0}) {
    SetUp();
    GameFlags.weapons_on = weapons;
    race({{weapons ? 4 : 1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    // Without weapons the player takes place 1, which the second entry already has. Moving that
    // entry to 4 gives 1, 4, 2, 3; a duplicate would make the booking replace all places with the
    // grid order.
    if (!weapons) RaceEntries[1].place = 4;
    book();
    EXPECT_EQ(CareerEventFlags.no_damage_bonus, 0) << weapons;
  }
}

// Less than 3 percent damage earns the bonus; 3 and more do not.
TEST_F(RoundTrip, NoDamageBonusBelowThreePercent) {
  // The player is second with weapons on, so neither fourth place nor missing weapons can refuse
  // the bonus and damage alone decides. The values 2 and 3 are the two sides of the limit.
  const struct {
    int damage;
    int32_t bonus;
  } cases[] = {{0, 1}, {2, 1}, {3, 0}, {4, 0}, {50, 0}};
  for (const auto& c : cases) {
    SetUp();
    GameFlags.weapons_on = 1;
    race({{2, c.damage, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    book();
    EXPECT_EQ(CareerEventFlags.no_damage_bonus, c.bonus) << "damage " << c.damage;
    EXPECT_EQ(Roster[kMe].damage, c.damage);
  }
}

TEST_F(RoundTrip, PlacesThatAreNoPermutationFallBackToTheGrid) {
  // Place 1 appears twice, and 7 and 0 are out of range. The booking then writes k + 1 into every
  // entry and pays by that: slot 0 gets the 750 for first place, slot 1 gets 375 and slot 3
  // nothing.
  race({{1, 0, 0}, {1, 0, 0}, {7, 0, 0}, {0, 0, 0}});
  book();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(RaceEntries[k].place, k + 1);
  EXPECT_EQ(Roster[kMe].money, 495 + 750);
  EXPECT_EQ(Roster[16].race_income, 375);
  EXPECT_EQ(Roster[2].race_income, 0);
}

TEST_F(RoundTrip, TheFinalRaceAgainstTheAdversary) {
  GameFlags.weapons_on = 1;
  Difficulty = 2;
  // The best rival has 100 points in a new roster, so 500 puts the player alone in front.
  Roster[kMe].points = 500;  // leads alone
  Roster[kMe].car_model = 5;
  Roster[kMe].engine_level = 3;
  Roster[kMe].mines = 8;
  Roster[kMe].colour = 12;
  SignupGrid.player_class = kFinalRaceClass;
  // Puts the player in the second entry, which leaves entry 0 for the adversary. It also shows
  // that the code follows player_slot and does not take the player to be first.
  SignupGrid.player_slot = 1;
  const RacePlan plan = race_trip_plan(2);
  EXPECT_TRUE(plan.final_race);
  EXPECT_EQ(plan.local_slot, 1);
  EXPECT_EQ(plan.laps, 9);
  race_trip_fill_entries(plan);
  EXPECT_STREQ(RaceSetupIn.track_name, "TR0");
  EXPECT_EQ(RaceSetupIn.laps, 9);
  EXPECT_EQ(RaceEntries[0].mirrored, 0);
  const RaceEntry& adversary = RaceEntries[0];
  EXPECT_STREQ(adversary.name, "ADVERSARY");
  EXPECT_EQ(adversary.model, 6);
  // A computer driver's perf_row equals Difficulty, here 2; the offered race below has 0 for both.
  // The player's row is 3 in either test.
  EXPECT_EQ(adversary.perf_row, 2);
  EXPECT_EQ(adversary.spikes, 1);
  EXPECT_EQ(adversary.mines, 8);
  EXPECT_EQ(adversary.rocket_fuel, 0);
  EXPECT_EQ(adversary.engine_level, 3);  // levels stay the player's
  const RaceEntry& me = RaceEntries[1];
  // The entry holds the name in capitals; the roster keeps "Ace".
  EXPECT_STREQ(me.name, "ACE");
  EXPECT_EQ(me.perf_row, 3);
  EXPECT_EQ(me.model, 5);
  EXPECT_EQ(me.mines, 8);
  EXPECT_EQ(RaceEntries[0].money_unit_value, 400);
  // No record row for the final race's track: none is read.
  EXPECT_EQ(RaceTimesIo.record_min + RaceTimesIo.record_sec + RaceTimesIo.record_hund, 0);

  const int32_t money = Roster[kMe].money, total = Roster[kMe].total_income;
  CareerEventFlags.win_streak = 2;
  // The player is the second entry here: first place, 40 damage, 3 units. The 3 * 400 = 1200 is
  // reported as bonus and race income, but neither money nor total_income moves.
  race({{2, 0, 0}, {1, 40, 3}});
  race_trip_bookkeeping(plan);
  EXPECT_EQ(CareerEventFlags.player_finish_place, 1);
  EXPECT_EQ(CareerEventFlags.race_bonus_income, 3 * 400);
  EXPECT_EQ(Roster[kMe].race_income, 3 * 400);
  EXPECT_EQ(Roster[kMe].money, money);
  EXPECT_EQ(Roster[kMe].total_income, total);
  EXPECT_EQ(Roster[kMe].damage, 40);
  EXPECT_EQ(Roster[kMe].races_driven, 1);
  EXPECT_EQ(CareerEventFlags.win_streak, 2);  // no event flags in the final race
  Difficulty = 1;
}

TEST_F(RoundTrip, EntriesOfAnOfferedRace) {
  GameFlags.weapons_on = 0;
  Difficulty = 0;
  SignupGrid.player_class = 1;  // Medium: track 14, the mirrored form of 5
  Roster[kMe].car_model = 3;
  // The record table is indexed by the player's car model and then by track, so this row is found
  // only if both model 3 and track 14 are used.
  TrackRecordTable[3][14] = {"HOLDER", 1, 2, 3};
  // Leftovers of an earlier race. Filling the entries must clear them and the lapped flag, or the
  // next booking would take the old flag for this race's result.
  RaceTimesIo.best_sec = 9;
  RaceTimesIo.race_ticks = 99;
  CareerEventFlags.lapped = 1;
  const RacePlan plan = race_trip_plan(4);
  race_trip_fill_entries(plan);
  // A mirrored track shares the file of its plain form: 14 stands for 5, which is named TR6, and
  // only the mirrored flag tells the two apart.
  EXPECT_STREQ(RaceSetupIn.track_name, "TR6");
  EXPECT_EQ(RaceSetupIn.laps, 5);
  EXPECT_EQ(RaceEntries[0].mirrored, 1);
  EXPECT_EQ(RaceTimesIo.record_min, 1);
  EXPECT_EQ(RaceTimesIo.record_sec, 2);
  EXPECT_EQ(RaceTimesIo.record_hund, 3);
  EXPECT_EQ(RaceTimesIo.best_sec, 0);
  EXPECT_EQ(RaceTimesIo.race_ticks, 0);
  EXPECT_EQ(CareerEventFlags.lapped, 0);
  EXPECT_EQ(RaceEntries[0].perf_row, 3);  // the player
  for (int k = 1; k < 4; ++k) {
    EXPECT_EQ(RaceEntries[k].perf_row, 0) << k;
    // With weapons off the rivals are given no goods, whatever the difficulty.
    EXPECT_EQ(RaceEntries[k].mines + RaceEntries[k].spikes + RaceEntries[k].rocket_fuel, 0) << k;
  }
  EXPECT_STREQ(RaceEntries[1].name, RosterNames[Roster[16].face]);
  EXPECT_EQ(RaceEntries[0].money_unit_value, race_money_unit_value(1, Roster[kMe].place));
  Difficulty = 1;
}

}  // namespace
