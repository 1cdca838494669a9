// The career's state rules without a screen: a new career's roster, who leads,
// the reset to "no career", and the car catalogue's numbers and texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "career/new_career.h"
#include "core/clib.h"
#include "core/config.h"
#include "core/palette.h"
#include "menu/menu.h"
#include "net/transport.h"
#include "race/race_world.h"
#include "records/career_state.h"
#include "records/catalogue.h"
#include "records/roster.h"
#include "test_support.h"

namespace {

// Sets the player's face in the row that career_player() is to use, so the index is written first.
// Call it before career_roster_new(), which keeps this face and deals the remaining ones to the 19
// rivals.
void set_player_face(int face) {
  GameFlags.player_index = kPlayerStartRow;
  career_player().face = face;
}

// Puts old values into the player's row before the roster is made, to tell apart what a new career
// keeps (name, face, colour) from what it overwrites: the 55 points and 8 mines must both come out
// as 0.
TEST(NewCareer, PointsAndThePlayersRow) {
  set_player_face(4);
  std::strcpy(career_player().name, "Max");
  career_player().colour = 77;
  career_player().points = 55;
  career_player().mines = 8;
  clib_srand(99);
  career_roster_new();
  // The points fall from row to row, which is why row i also holds place i + 1. The player starts
  // with 0 points, below the last rival's 2, and so stands 20th.
  const int32_t expected[19] = {100, 86, 77, 69, 63, 57, 51, 46, 42, 37, 33, 28, 25, 20, 17, 13, 9, 5, 2};
  for (int i = 0; i < 19; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Roster[i].points, expected[i]);
    EXPECT_EQ(Roster[i].place, i + 1);
    EXPECT_EQ(Roster[i].car_model, RosterCarModels[i]);
    // A rival's car value is the bare catalogue price of its model; upgrade levels drawn for the
    // car add nothing to it.
    EXPECT_EQ(Roster[i].car_value, car_spec(Roster[i].car_model)->price);
  }
  const DriverRecord& me = Roster[19];
  EXPECT_EQ(GameFlags.player_index, 19);
  EXPECT_EQ(me.money, 495);
  EXPECT_EQ(me.car_model, 0);
  EXPECT_EQ(me.car_value, 500);
  // A tier and a race count of -1 together mean that there is no loan. The save check accepts -1
  // only in both fields at once.
  EXPECT_EQ(me.loan_tier, -1);
  EXPECT_EQ(me.loan_races, -1);
  EXPECT_EQ(me.place, 20);
  EXPECT_EQ(me.points, 0);
  EXPECT_EQ(me.mines, 0);
  // The licence card's choices stay.
  EXPECT_STREQ(me.name, "Max");
  EXPECT_EQ(me.face, 4);
  EXPECT_EQ(me.colour, 77);
}

TEST(NewCareer, NamesFacesAndColoursSkipThePlayersFace) {
  struct Case {
    int face;
    int first_shifted;  // rows from here on take the next name
  } cases[] = {{0, 0}, {7, 7}, {19, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    set_player_face(c.face);
    career_roster_new();
    for (int i = 0; i < 19; ++i) {
      // The player's face number is left out of the sequence. With face 7, rows 0 to 6 take
      // entries 0 to 6, row 7 takes 8 and row 18 takes 19. Face 0 shifts every row, face 19 none.
      int j = i < c.first_shifted ? i : i + 1;
      EXPECT_EQ(Roster[i].face, j) << i;
      EXPECT_EQ(Roster[i].colour, j) << i;
      EXPECT_STREQ(Roster[i].name, RosterNames[j]) << i;
    }
  }
  // With face 0 the rows use entries 1 to 19, so these two literals pin the ends of that range in
  // the name table, which the loop above only compares with itself.
  set_player_face(0);
  career_roster_new();
  EXPECT_STREQ(Roster[0].name, "KIT RAMBLE");
  EXPECT_STREQ(Roster[18].name, "TRACTOR TY");
}

TEST(NewCareer, RandomMoneyAndLevelsStayBelowTheTop) {
  // With seed 1 the generator's first three numbers are 16838, 5758 and 10113:
  // row 0 draws its money, then engine and tyre levels of its Deliverator.
  set_player_face(19);
  // Seeding comes right before the call, because the expected values depend on the order of the
  // draws. Money takes 16838 unchanged, the engine level is 5758 % 4 = 2 and the tyre level 10113
  // % 4 = 1. A draw added or moved in career_roster_new() changes them.
  clib_srand(1);
  career_roster_new();
  EXPECT_EQ(Roster[0].money, 16838);
  EXPECT_EQ(Roster[0].engine_level, 5758 % 4);
  EXPECT_EQ(Roster[0].tyre_level, 10113 % 4);
  // The exact values above cover one row of one seed; these seeds check the ranges for all 19
  // rivals.
  for (uint32_t seed : {1u, 2u, 77u, 4242u}) {
    clib_srand(seed);
    career_roster_new();
    for (int i = 0; i < 19; ++i) {
      const DriverRecord& d = Roster[i];
      const CarSpec& spec = *car_spec(d.car_model);
      EXPECT_GE(d.money, 0);
      EXPECT_LT(d.money, 32768);
      // A rival gets at most one level less than the model has. Level 0 is the car without
      // upgrades and the full count is the top, which the save check still accepts, so no rival
      // starts with a fully upgraded part.
      EXPECT_LT(d.engine_level, spec.engine_levels) << i;
      EXPECT_LT(d.tyre_level, spec.tyre_levels) << i;
      EXPECT_LT(d.armour_level, spec.armour_levels) << i;
      // Model 0 has one engine and one armour level, so a draw below that count can only give 0.
      // It has two tyre levels, so its tyre level may be 0 or 1 and is not checked here.
      if (d.car_model == 0) {
        EXPECT_EQ(d.engine_level, 0);
        EXPECT_EQ(d.armour_level, 0);
      }
    }
  }
}

// Every field starts with a value that differs from the expected one, so a reset that is left out
// shows up. The dealer's model goes back to 1, not 0, and the player's index moves from row 2 to
// row 19 without help from the caller.
TEST(NewCareer, ClearsTheTurnStateAndTheShopBrowsing) {
  MenuAbortFlag = 1;
  CareerEventFlags.win_streak = 2;
  CareerEventFlags.no_damage_bonus = 1;
  CareerEventFlags.all_wrecked_bonus = 1;
  SignupGrid.selected_class = 2;
  HubState.dealer_model = 4;
  HubState.engine_anim_frame = 9;
  GameFlags.player_index = 2;
  career_roster_new();
  EXPECT_EQ(MenuAbortFlag, 0);
  EXPECT_EQ(CareerEventFlags.win_streak, 0);
  EXPECT_EQ(CareerEventFlags.no_damage_bonus, 0);
  EXPECT_EQ(CareerEventFlags.all_wrecked_bonus, 0);
  EXPECT_EQ(SignupGrid.selected_class, 0);
  EXPECT_EQ(HubState.dealer_model, 1);
  EXPECT_EQ(HubState.engine_anim_frame, 0);
  EXPECT_EQ(GameFlags.player_index, 19);
}

TEST(LeaderFlag, SabotageIsOnSaleUnlessThePlayerLeadsAlone) {
  // To lead alone the player needs more points than each rival and more than zero: 0 against -3
  // does not count, 1 against -3 does. best_other goes to row 12, others to the remaining rows.
  struct Case {
    const char* name;
    int32_t player, best_other, others;
    int32_t net;
    bool leads;
  } cases[] = {
      {"tie for first", 40, 40, 10, 0, false},
      {"one point ahead", 41, 40, 10, 0, true},
      {"behind", 10, 40, 5, 0, false},
      {"all at zero", 0, 0, 0, 0, false},
      {"others below zero, player at zero", 0, -3, -5, 0, false},
      {"others below zero, player at one", 1, -3, -5, 0, true},
      {"network game, not leading", 10, 40, 5, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameFlags.player_index = 5;
    // Fills all rows first, the player's and row 12 included; the next two lines then overwrite
    // those two, so the order matters.
    for (DriverRecord& d : Roster) d.points = c.others;
    Roster[12].points = c.best_other;
    Roster[5].points = c.player;
    MpConnected = c.net;
    // Empties the stock so that each 1 below must come from career_update_leader_flag().
    MarketStock = {0, 0, 0, 0};
    career_update_leader_flag();
    EXPECT_EQ(career_player_leads_alone(), c.leads);
    EXPECT_EQ(MarketStock.mines, 1);
    EXPECT_EQ(MarketStock.spikes, 1);
    EXPECT_EQ(MarketStock.rocket_fuel, 1);
    // Sabotage needs both conditions: no network game and no sole lead. The last case does not
    // lead, yet expects 0 because it is connected.
    EXPECT_EQ(MarketStock.sabotage, !c.net && !c.leads ? 1 : 0);
  }
  // These globals outlive the test, so the values used by the other tests are put back.
  MpConnected = 0;
  GameFlags.player_index = kPlayerStartRow;
}

TEST(ResetNewGame, PutsTheMenusBackAndStartsAFreshRoster) {
  // The menu palette comes from the data set.
  ScopedCwd cwd(data_set_dir());
  ExitTrap trap;
  menu_reset_all();
  // Applies the start of a career and moves the cursor to entry 4, so that the reset has something
  // to undo.
  menu_apply_event(MenuEvent::CareerStarted, 0);
  MenuDesc[1].current = 4;
  CareerEventFlags.intro_first_turn = CareerEventFlags.market_intro_pending = 1;
  CareerEventFlags.warn_medium = CareerEventFlags.warn_hard = 1;
  // The reset must raise this to 1 again, bring the money back to 495 and keep colour 66, which it
  // also hands to the menu palette.
  RaceSetupIn.first_race = 0;
  career_player().money = 123456;
  career_player().colour = 66;
  career_reset_new_game();
  EXPECT_STREQ(menu_text(0, 0), "Start Racing");
  EXPECT_TRUE(menu_enabled(0, 1));
  EXPECT_STREQ(menu_text(1, 0), "Start A New Game");
  for (int e : {1, 2, 4}) EXPECT_FALSE(menu_enabled(1, e)) << e;
  EXPECT_EQ(MenuDesc[1].current, 0);
  EXPECT_EQ(CareerEventFlags.intro_first_turn, 0);
  EXPECT_EQ(CareerEventFlags.market_intro_pending, 0);
  EXPECT_EQ(CareerEventFlags.warn_medium, 0);
  EXPECT_EQ(CareerEventFlags.warn_hard, 0);
  EXPECT_EQ(RaceSetupIn.first_race, 1);
  EXPECT_EQ(career_player().money, 495);
  EXPECT_EQ(MenuPaletteIn.player_colour, 66);
  menu_reset_all();
}

TEST(Catalogue, PricesLevelsAndRepairSteps) {
  struct Row {
    const char* name;
    // levels holds the engine, tyre and armour counts in that order. Price lists shorter than four
    // are filled with zeros by the initialiser, so the comparison also requires 0 for levels a
    // model lacks: the Vagabond's engine prices must be 1000, 0, 0, 0.
    int32_t price, levels[3], engine[4], tyre[4], armour[4], repair;
  } rows[] = {
      {"Vagabond", 500, {1, 2, 1}, {1000}, {500, 1000}, {200}, 45},
      {"Dervish", 2500, {2, 2, 2}, {1250, 2500}, {1000, 2000}, {200, 600}, 125},
      {"Sentinel", 6500, {2, 3, 2}, {2500, 3750, 5000}, {2500, 3000, 4000}, {1000, 1200}, 375},
      {"Shrieker", 11500, {3, 3, 3}, {2500, 3750, 5000}, {2500, 3000, 4000}, {2025, 3925, 5950}, 575},
      {"Wraith", 25000, {3, 4, 3}, {5000, 7500, 10000, 15000}, {4000, 5500, 6000, 7500}, {3200, 4550, 6950}, 825},
      {"Deliverator", 45000, {4, 4, 4}, {7550, 11750, 15800, 22450}, {6000, 8500, 9750, 12500},
       {5525, 7250, 12525, 15505}, 1625},
  };
  for (int m = 0; m < kCarModelCount; ++m) {
    SCOPED_TRACE(m);
    const CarSpec& s = *car_spec(m);
    const Row& r = rows[m];
    EXPECT_STREQ(s.name, r.name);
    EXPECT_STREQ(car_model_name(m), r.name);
    EXPECT_EQ(s.price, r.price);
    EXPECT_EQ(s.engine_levels, r.levels[0]);
    EXPECT_EQ(s.tyre_levels, r.levels[1]);
    EXPECT_EQ(s.armour_levels, r.levels[2]);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(s.engine_price[k], r.engine[k]) << k;
      EXPECT_EQ(s.tyre_price[k], r.tyre[k]) << k;
      EXPECT_EQ(s.armour_price[k], r.armour[k]) << k;
    }
    EXPECT_EQ(s.repair_cost, r.repair);
  }
  // Numbers outside the catalogue give a null spec but an empty name, so the name can be used
  // without a check and the spec cannot. Model 6 does occur: the adversary's entry in the final
  // race carries it.
  EXPECT_EQ(car_spec(6), nullptr);
  EXPECT_EQ(car_spec(-1), nullptr);
  EXPECT_STREQ(car_model_name(6), "");
}

TEST(Catalogue, DealerAndEngineTexts) {
  const CarSpec& v = *car_spec(0);
  const char* plain[6] = {"[Vagabond - Speed 55 mph", "", "Speed can be boosted to [60{ mph.",
                          "Only [2{ tire and [1{ armor", "upgrades.", ""};
  for (int k = 0; k < 6; ++k) EXPECT_STREQ(v.text_plain[k], plain[k]) << k;
  for (int k : {0, 1, 2, 5}) EXPECT_STREQ(v.text_armed[k], plain[k]) << k;
  EXPECT_STREQ(v.text_armed[3], "A single revolver. Only [2{ tire");
  EXPECT_STREQ(v.text_armed[4], "and [1{ armor upgrades.");
  EXPECT_STREQ(v.engine_text[0][0], "[4 cylinder motor - Speed: [60 mph");
  EXPECT_STREQ(car_spec(5)->engine_text[3][0], "[V8 Turbo Injection - Speed: [160 mph");
  // Levels a model lacks are six "N/A" lines; every line fits its 40 columns uncut.
  for (int m = 0; m < kCarModelCount; ++m) {
    const CarSpec& s = *car_spec(m);
    for (int level = 0; level < 4; ++level)
      for (int k = 0; k < 6; ++k) {
        // Engine texts are indexed from 0, so a model with one engine level, such as the Vagabond,
        // has real text at index 0 and "N/A" at 1, 2 and 3.
        if (level >= s.engine_levels) {
          EXPECT_STREQ(s.engine_text[level][k], "N/A");
        }
        EXPECT_LT(std::strlen(s.engine_text[level][k]), 39u);
      }
    for (const CarText* t : {&s.text_plain, &s.text_armed, &s.text_bought})
      for (int k = 0; k < 6; ++k) EXPECT_LT(std::strlen((*t)[k]), 39u) << m << " " << k;
  }
}

}  // namespace
