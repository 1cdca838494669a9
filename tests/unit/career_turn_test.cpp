// The career's screens after the shop in-process, with the generated menu
// pictures, scripted keys on the virtual clock and the race itself replaced by
// results the test hands back: sign-ups with and without a warning, Esc on the
// first results screen, the Adversary's challenge declined, lost and won (the
// hall of fame, the finished career).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include "career/postrace.h"
#include "career/race_trip.h"
#include "career/signup.h"
#include "career_screen_rig.h"
#include "core/config.h"
#include "race/race_world.h"

namespace fs = std::filesystem;

namespace {

using namespace career_rig;

// A key read by nobody: a wipe drops the key pending at its end.
constexpr int kDropped = kScanF1;
constexpr int kMe = kPlayerStartRow;

struct RaceCall {
  int local = -1, cars = 0;
  int places[kRaceCars] = {};
};
RaceCall g_race;
int g_races = 0;

// The race as the test decides it: its places, some damage and a money unit each.
void run_race(int local, int cars) {
  ++g_races;
  g_race.local = local;
  g_race.cars = cars;
  for (int k = 0; k < cars; ++k) {
    RaceEntries[k].place = g_race.places[k];
    RaceEntries[k].damage = 10;
    RaceEntries[k].money_units = 1;
  }
}

// The career screens' rig with the sign-up's pictures and the music archive, weapons off, the
// hall of fame as it starts, and the race replaced.
class CareerTurn : public CareerScreens {
 protected:
  void SetUp() override {
    CareerScreens::SetUp();
    // The round trip loads the menu music again after the race.
    fs::copy_file(data_set_dir() / "MUSICS.BPA", dir.path() / "MUSICS.BPA");
    cfg_set_defaults();
    menu_apply_event(MenuEvent::CareerStarted, 0);
    GameFlags.weapons_on = 0;
    clib_srand(11);
    career_roster_new();
    std::strcpy(me().name, "Ace");
    SignupGrid = {};
    SignupGrid.player_class = -1;
    menu_load_res_signup();
    g_race = {};
    g_races = 0;
    race_trip_set_runner(run_race);
  }
  void TearDown() override {
    race_trip_set_runner(nullptr);
    menu_free_res_signup();
    CareerScreens::TearDown();
  }
  // The player alone in front.
  static void lead() { me().points = 200; }
  static int total_points() {
    int n = 0;
    for (const DriverRecord& r : Roster) n += r.points;
    return n;
  }
};

// A weak car is warned off once, and the next Enter on the column signs up;
// a car strong enough signs up at the first Enter. The player wins: the
// class's first prize, points and one pickup unit at his 20th standing.
struct SignupCase {
  const char* what;
  int32_t model;
  int column;
  bool warned;
  int32_t prize, unit, points;
};
const SignupCase kSignupCases[] = {
    {"VagabondOnMedium", 0, 1, true, 3000, 60, 5},
    {"ShriekerOnHard", 3, 2, true, 12000, 80, 10},
    {"WraithOnHard", 4, 2, false, 12000, 80, 10},
};

void PrintTo(const SignupCase& c, std::ostream* os) { *os << c.what; }

class CareerSignup : public CareerTurn, public ::testing::WithParamInterface<SignupCase> {};

TEST_P(CareerSignup, AWeakCarIsWarnedOffOnceThenSignsUp) {
  const SignupCase& c = GetParam();
  me().car_model = c.model;
  CareerEventFlags.warn_medium = CareerEventFlags.warn_hard = 1;
  g_race.places[0] = 1;  // the player, slot 0 of the ordered grid
  g_race.places[1] = 2, g_race.places[2] = 3, g_race.places[3] = 4;
  const int32_t points = me().points;
  // The wipe's key, Right to the column, Enter (the warning and a key for
  // it), Enter (signed up), a key ends the wait; the pre-race wipe's key and
  // its wait; then the three results and the statistics.
  std::vector<int> keys = std::vector<int>{kDropped} + times(c.column, kScanKpRight);
  if (c.warned) keys = keys + std::vector<int>{kScanEnter, kScanSpace};
  run(keys + std::vector<int>{kScanEnter, kScanSpace, kDropped, kScanSpace, kScanSpace, kScanSpace, kScanSpace,
                              kScanSpace},
      signup_run);
  EXPECT_EQ(std::count(Slot[1].begin(), Slot[1].end(), 23), c.warned ? 1 : 0) << "the refusal's sound";
  // Only the column's own warning is used up.
  EXPECT_EQ(CareerEventFlags.warn_medium, c.column == 1 && c.warned ? 0 : 1);
  EXPECT_EQ(CareerEventFlags.warn_hard, c.column == 2 && c.warned ? 0 : 1);
  EXPECT_EQ(SignupGrid.player_class, c.column);
  EXPECT_EQ(SignupGrid.selected_class, c.column);
  ASSERT_EQ(g_races, 1);
  EXPECT_EQ(g_race.cars, 4);
  EXPECT_EQ(g_race.local, 0);  // the lowest standing starts first
  EXPECT_EQ(SignupGrid.grid[c.column][0], kMe);
  EXPECT_EQ(CareerEventFlags.back_from_race, 1);
  EXPECT_EQ(career_player().races_driven, 1);
  EXPECT_EQ(career_player().points, points + c.points);
  EXPECT_EQ(career_player().money, 495 + c.prize + c.unit);
  // The statistics forgot the race; the shop's pictures are back.
  EXPECT_EQ(CareerEventFlags.player_finish_place, 0);
  EXPECT_TRUE(menu_res_loaded(1) && menu_res_loaded(2) && menu_res_loaded(3));
}

INSTANTIATE_TEST_SUITE_P(Cars, CareerSignup, ::testing::ValuesIn(kSignupCases),
                         [](const ::testing::TestParamInfo<SignupCase>& info) { return std::string(info.param.what); });

TEST_F(CareerTurn, EscOnTheFirstResultsScoresTheOthersUnseen) {
  signup_pick_tracks();
  signup_fill_all();
  const int before = total_points();
  // Esc on the Easy results, the statistics' key, the key dropped at the end:
  // nothing else waits, and the last key is left.
  Script = {kScanEsc, kScanSpace, kDropped, kScanSpace};
  postrace_run(1);
  EXPECT_EQ(Script.size(), 1u);
  EXPECT_EQ(total_points() - before, 6 + 9 + 21);  // nobody wrecked: every scorer scores
}

TEST_F(CareerTurn, ADeclinedChallengeLetsATurnPassWithoutThePlayer) {
  lead();
  const int before = total_points();
  run({kDropped, kScanEsc, kScanSpace, kScanSpace, kScanSpace, kScanSpace}, adversary_challenge_prompt);
  EXPECT_EQ(g_races, 0);
  // His row (19 when the lists were filled) was drawn into no race.
  for (const auto& race : SignupGrid.grid)
    for (uint8_t row : race) EXPECT_NE(row, kMe);
  EXPECT_EQ(career_player().points, 200);
  EXPECT_EQ(total_points() - before, 6 + 9 + 21);
  EXPECT_EQ(MarketStock.sabotage, 0);  // he still leads alone
  EXPECT_EQ(CareerEventFlags.back_from_race, 1);
  EXPECT_EQ(CareerEventFlags.career_finished, 0);
  bool taken[5] = {};
  for (const RaceEntry& e : RaceEntries) {
    ASSERT_TRUE(e.place >= 1 && e.place <= 4);
    EXPECT_FALSE(taken[e.place]);
    taken[e.place] = true;
  }
}

TEST_F(CareerTurn, ALostFinalRaceGoesOnWithTheCareer) {
  lead();
  g_race.places[0] = 1, g_race.places[1] = 2;  // the Adversary wins
  // The wipe's key, Enter; the pre-race wipe's key and its wait; the results and statistics.
  run({kDropped, kScanEnter, kDropped, kScanSpace, kScanSpace, kScanSpace, kScanSpace, kScanSpace},
      adversary_challenge_prompt);
  ASSERT_EQ(g_races, 1);
  EXPECT_EQ(g_race.local, 1);
  EXPECT_EQ(g_race.cars, 2);
  EXPECT_EQ(CareerEventFlags.career_finished, 0);
  EXPECT_EQ(CareerEventFlags.back_from_race, 1);
  EXPECT_STREQ(career_player().name, "Ace");
  EXPECT_EQ(career_player().races_driven, 1);
  EXPECT_EQ(career_player().points, 200);
  EXPECT_EQ(career_player().money, 495);
  EXPECT_EQ(career_player().race_income, 400);  // the pickups, shown only
  EXPECT_EQ(CareerEventFlags.was_sole_leader, 1);
}

TEST_F(CareerTurn, AWonFinalRaceEndsTheCareerInTheHallOfFame) {
  lead();
  me().races_driven = 12;
  g_race.places[0] = 2, g_race.places[1] = 1;
  // The wipe's key, Enter; the pre-race wipe's key and its wait; the start
  // screen and the hall of fame.
  run({kDropped, kScanEnter, kDropped, kScanSpace, kScanSpace, kScanSpace}, adversary_challenge_prompt);
  ASSERT_EQ(g_races, 1);
  EXPECT_STREQ(HallOfFame[0].name, "ACE");
  EXPECT_EQ(HallOfFame[0].races, 13);
  EXPECT_TRUE(fs::exists(dir.path() / "RW.CFG"));
  // The career is over: a fresh roster, the menus of no career, the welcome board next.
  EXPECT_EQ(CareerEventFlags.career_finished, 1);
  EXPECT_EQ(CareerEventFlags.player_finish_place, 0);
  EXPECT_EQ(career_player().points, 0);
  EXPECT_EQ(career_player().money, 495);
  EXPECT_EQ(RaceSetupIn.first_race, 1);
  EXPECT_STREQ(menu_text(1, 0), "Start A New Game");
  EXPECT_FALSE(menu_enabled(1, 4));
  EXPECT_EQ(MenuDesc[1].current, 0);
}

}  // namespace
