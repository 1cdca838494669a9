// The turn's rules without a screen: the sign-up's offers, random sign-ups
// and grid order; the scoring of the three races (the model quicksort's tie
// order, wrecks, the lapped player); the standings with shared places; times
// and track records; the leader check; the fortune teller's rotation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "career/new_career.h"
#include "career/postrace.h"
#include "career/results.h"
#include "career/signup.h"
#include "career/standings.h"
#include "core/clib.h"
#include "menu/msglog.h"
#include "net/transport.h"
#include "race/race_world.h"
#include "records/career_state.h"
#include "records/roster.h"

namespace {

constexpr int kMe = kPlayerStartRow;

class Turn : public ::testing::Test {
 protected:
  void SetUp() override {
    MpConnected = 0;
    GameFlags = {0, 10000, 2, kMe};
    clib_srand(77);
    career_roster_new();
    CareerEventFlags = {};
    SignupGrid = {};
    SignupGrid.player_class = -1;
    TrackOffer = {{}, {}, {-1, -1, -1}};
    std::memset(RaceEntries, 0, sizeof RaceEntries);
  }
  void grid(int c, std::initializer_list<int> rows) {
    int k = 0;
    for (int r : rows) SignupGrid.grid[c][k++] = static_cast<uint8_t>(r);
  }
};

bool in_pool(int track, int first, int count) {
  for (int i = first; i < first + count; ++i)
    if (track % 9 == kTrackPool[i]) return true;
  return false;
}

TEST_F(Turn, OffersNeverRepeatAClassOrMatchTheNeighbouringClass) {
  int32_t last[3] = {-1, -1, -1};
  std::set<int> easy_seen;
  for (int turn = 0; turn < 400; ++turn) {
    signup_pick_tracks();
    const uint8_t* t = TrackOffer.track;
    ASSERT_TRUE(in_pool(t[0], 0, 5) && in_pool(t[1], 2, 6) && in_pool(t[2], 5, 4)) << turn;
    EXPECT_NE(t[0], last[0]) << turn;
    EXPECT_NE(t[1], last[1]) << turn;
    EXPECT_NE(t[2], last[2]) << turn;
    EXPECT_NE(t[1], t[0]) << turn;
    EXPECT_NE(t[2], t[1]) << turn;
    for (int c = 0; c < 3; ++c) last[c] = t[c];
    easy_seen.insert(t[0]);
    EXPECT_EQ(SignupGrid.entered[kMe], 1);
    EXPECT_EQ(TrackOffer.entrants[0] + TrackOffer.entrants[1] + TrackOffer.entrants[2], 0);
  }
  EXPECT_EQ(easy_seen.size(), 10u);  // five tracks, plain and mirrored
}

TEST_F(Turn, RandomSignUpsFillEveryRaceWithDriversWhoseCarsSuitIt) {
  signup_pick_tracks();
  Roster[kMe].car_model = 4;  // Medium takes models 2..4 now
  signup_fill_all();
  ASSERT_TRUE(signup_all_full());
  std::set<int> rows;
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 4; ++k) {
      const int row = SignupGrid.grid[c][k];
      EXPECT_NE(row, kMe);
      EXPECT_TRUE(rows.insert(row).second) << "row " << row << " in two races";
      EXPECT_TRUE(signup_model_fits(c, Roster[row].car_model, 4)) << c << " " << row;
    }
  // A join with everybody signed up already ends at once without a driver.
  signup_pick_tracks();
  std::fill(std::begin(SignupGrid.entered), std::end(SignupGrid.entered), 1);
  EXPECT_EQ(signup_join_random(1), -1);
  EXPECT_EQ(TrackOffer.entrants[0] + TrackOffer.entrants[1] + TrackOffer.entrants[2], 0);
}

TEST(SignupClasses, CarsThatSuitEachRace) {
  struct Case {
    int race_class, player_model;
    bool fits[6];
  };
  const Case cases[] = {{0, 0, {1, 1, 1, 0, 0, 0}}, {0, 5, {1, 1, 1, 0, 0, 0}}, {1, 2, {0, 1, 1, 1, 0, 0}},
                        {1, 3, {0, 0, 1, 1, 1, 0}}, {2, 0, {0, 0, 0, 1, 1, 1}}};
  for (const Case& c : cases)
    for (int m = 0; m < 6; ++m) EXPECT_EQ(signup_model_fits(c.race_class, m, c.player_model), c.fits[m]) << c.race_class << " " << c.player_model << " " << m;
}

// Medium wants a Sentinel (model 2) or better, Hard a Wraith (model 4) or
// better; Easy takes any car. Each warning is given once.
TEST_F(Turn, OneWarningBeforeAWeakCarGoesIntoMediumOrHard) {
  const int none = -1, medium = 0, hard = 1;
  const int expected[6][kRaceClasses] = {
      {none, medium, hard},  // Vagabond
      {none, medium, hard},  // Dervish
      {none, none, hard},    // Sentinel
      {none, none, hard},    // Shrieker
      {none, none, none},    // Wraith
      {none, none, none},    // Deliverator
  };
  for (int model = 0; model < 6; ++model)
    for (int c = 0; c < kRaceClasses; ++c) {
      SCOPED_TRACE(testing::Message() << "model " << model << " class " << c);
      Roster[kMe].car_model = model;
      CareerEventFlags.warn_medium = CareerEventFlags.warn_hard = 1;
      EXPECT_EQ(signup_take_warning(c), expected[model][c]);
      // The warning given is used up; the other one stays.
      EXPECT_EQ(CareerEventFlags.warn_medium, expected[model][c] == medium ? 0 : 1);
      EXPECT_EQ(CareerEventFlags.warn_hard, expected[model][c] == hard ? 0 : 1);
      EXPECT_EQ(signup_take_warning(c), none);
      // Without the one-shot flags (a loaded game) nobody is warned.
      CareerEventFlags.warn_medium = CareerEventFlags.warn_hard = 0;
      EXPECT_EQ(signup_take_warning(c), none);
    }
}

TEST_F(Turn, GridsRunFromTheLowestStandingAndThePlayerFollowsHisRow) {
  signup_pick_tracks();
  for (int row : {2, 7, 16}) {
    SignupGrid.grid[1][TrackOffer.entrants[1]++] = static_cast<uint8_t>(row);
    SignupGrid.entered[row] = 1;
  }
  ASSERT_TRUE(signup_enter_player(1));
  EXPECT_EQ(SignupGrid.player_slot, 3);
  EXPECT_FALSE(signup_enter_player(1));  // full
  signup_order_grids();
  const uint8_t expected[4] = {19, 16, 7, 2};
  EXPECT_TRUE(std::equal(expected, expected + 4, SignupGrid.grid[1]));
  EXPECT_EQ(SignupGrid.player_slot, 0);
  EXPECT_EQ(SignupGrid.player_class, 1);
}

TEST(ResultsPoints, ByClassAndPlace) {
  const int32_t points[3][4] = {{3, 2, 1, 0}, {5, 3, 1, 0}, {10, 7, 4, 0}};
  for (int c = 0; c < 3; ++c)
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(results_points(c, p), points[c][p - 1]);
  EXPECT_STREQ(results_format_plus(10), "+10");
}

// Hard between a Wraith (slot 0), a Deliverator and two Shriekers: worked
// through by hand, the quicksort leaves the grid Shrieker (slot 3), Shrieker
// (slot 2), Wraith, Deliverator, so the slot-2 Shrieker is third. (A
// partition that also runs on while i equals j would put slot 3 third.)
TEST_F(Turn, TheModelQuicksortDecidesTheTies) {
  const int a = 7, d = 0, b = 8, w = 3;  // models 3, 5, 3, 4 at the start of a career
  ASSERT_EQ(Roster[a].car_model, 3);
  ASSERT_EQ(Roster[d].car_model, 5);
  ASSERT_EQ(Roster[b].car_model, 3);
  ASSERT_EQ(Roster[w].car_model, 4);
  grid(2, {w, d, a, b});
  int order[4];
  results_finishing_order(2, order);
  EXPECT_EQ(order[0], d);
  EXPECT_EQ(order[1], w);
  EXPECT_EQ(order[2], a);
  EXPECT_EQ(order[3], b);
  const uint8_t sorted[4] = {static_cast<uint8_t>(b), static_cast<uint8_t>(a), static_cast<uint8_t>(w),
                             static_cast<uint8_t>(d)};
  EXPECT_TRUE(std::equal(sorted, sorted + 4, SignupGrid.grid[2]));  // the grid keeps its sorted order
  const int32_t before[4] = {Roster[d].points, Roster[w].points, Roster[a].points, Roster[b].points};
  bool scored[3];
  results_score(2, order, scored);
  EXPECT_EQ(Roster[d].points, before[0] + 10);
  EXPECT_EQ(Roster[w].points, before[1] + 7);
  EXPECT_EQ(Roster[a].points, before[2] + 4);
  EXPECT_EQ(Roster[b].points, before[3]);
}

TEST_F(Turn, ThePlayersRaceGoesByItsPlacesWrecksAndLapsScoreNothing) {
  // The player (slot 0) second, a wrecked winner, third and fourth.
  SignupGrid.player_class = 0;
  grid(0, {kMe, 17, 14, 11});
  const int places[4] = {2, 1, 3, 4};
  for (int k = 0; k < 4; ++k) RaceEntries[k].place = places[k];
  Roster[17].damage = 100;
  struct Case {
    int lapped;
    int32_t me, winner, third;
  };
  for (const Case& c : {Case{0, 2, 0, 1}, Case{1, 0, 0, 1}}) {
    const int32_t me = Roster[kMe].points, winner = Roster[17].points, third = Roster[14].points;
    CareerEventFlags.lapped = c.lapped;
    int order[4];
    results_finishing_order(0, order);
    EXPECT_EQ(order[0], 17);
    EXPECT_EQ(order[1], kMe);
    EXPECT_EQ(order[2], 14);
    bool scored[3];
    results_score(0, order, scored);
    EXPECT_EQ(Roster[kMe].points - me, c.me) << c.lapped;
    EXPECT_EQ(Roster[17].points - winner, c.winner) << c.lapped;
    EXPECT_EQ(Roster[14].points - third, c.third) << c.lapped;
  }
  // Places that are no permutation: the grid order stands.
  RaceEntries[1].place = 2;
  int order[4];
  results_finishing_order(0, order);
  EXPECT_EQ(order[0], kMe);
  EXPECT_EQ(order[3], 11);
}

TEST_F(Turn, StandingsShareEqualPlacesAndKeepThePlayersIndex) {
  const int32_t points[kRosterSize] = {5, 30, 25, 0, 20, 25, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  for (int i = 0; i < kRosterSize; ++i) Roster[i].points = points[i];
  std::strcpy(Roster[kMe].name, "ME");
  Roster[kMe].points = 25;
  standings_sort_all();
  ASSERT_STREQ(career_player().name, "ME");
  EXPECT_EQ(Roster[0].points, 30);
  const int32_t top_places[5] = {1, 2, 2, 2, 5};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Roster[i].place, top_places[i]) << i;
  EXPECT_EQ(career_player().place, 2);
  for (int i = 1; i < kRosterSize; ++i) EXPECT_GE(Roster[i - 1].points, Roster[i].points);
  EXPECT_EQ(Roster[kRosterSize - 1].place, 20);
}

TEST(StandingsTimes, TimesAndRecords) {
  EXPECT_EQ(standings_time_text(1, 5, 7), "01:05.07");
  EXPECT_EQ(standings_time_text(0, 43, 71), "00:43.71");
  struct Case {
    TrackRecordRec before;
    int32_t m, s, h;
    bool taken;
  };
  const Case cases[] = {
      {{"OLD", 1, 2, 50}, 1, 2, 49, true},   // faster
      {{"OLD", 1, 2, 50}, 1, 2, 50, false},  // as fast
      {{"OLD", 1, 2, 50}, 0, 0, 0, false},   // no lap completed
      {{"", 0, 0, 0}, 0, 0, 0, false},
      {{"", 0, 0, 0}, 2, 59, 99, true},      // no record yet
  };
  for (const Case& c : cases) {
    TrackRecordRec rec = c.before;
    EXPECT_EQ(stats_update_record(rec, c.m, c.s, c.h, "Ace"), c.taken);
    if (c.taken) {
      EXPECT_STREQ(rec.holder, "ACE");
      EXPECT_EQ(rec.minutes * 6000 + rec.seconds * 100 + rec.hundredths, c.m * 6000 + c.s * 100 + c.h);
    } else {
      EXPECT_EQ(std::memcmp(&rec, &c.before, sizeof rec), 0);
    }
  }
}

TEST_F(Turn, TheAdversarysIntroComesOnceForEachRunAsSoleLeader) {
  struct Step {
    int32_t my_points;
    bool intro;
    int32_t leader_after;
  };
  // Leader, still leader (declined or lost), a tie, leader again.
  const Step steps[] = {{500, true, 1}, {500, false, 1}, {100, false, 0}, {101, true, 1}};
  for (const Step& s : steps) {
    Roster[kMe].points = s.my_points;
    Roster[0].points = 100;
    CareerEventFlags.adversary_intro_pending = 0;
    EXPECT_EQ(postrace_leader_check(), s.intro) << s.my_points;
    EXPECT_EQ(CareerEventFlags.adversary_intro_pending, s.intro ? 1 : 0);
    EXPECT_EQ(CareerEventFlags.was_sole_leader, s.leader_after);
  }
}

TEST(Fortune, NoMessageRepeatsUntilAllNineteenAppeared) {
  career_reset_fortunes();
  clib_srand(3);
  msglog_clear();
  std::set<std::string> first_lines;
  for (int n = 1; n <= kFortuneMessages; ++n) {
    fortune_random_message();
    // An empty line, the four lines, an empty line.
    EXPECT_STREQ(msglog_line_text(kMsgLogLines - 1), "");
    EXPECT_STREQ(msglog_line_text(kMsgLogLines - 6), "");
    first_lines.insert(msglog_line_text(kMsgLogLines - 5));
    EXPECT_EQ(fortune_shown_count(), n % kFortuneMessages);
  }
  EXPECT_EQ(first_lines.size(), size_t{kFortuneMessages});
  for (int m = 0; m < kFortuneMessages; ++m) EXPECT_FALSE(fortune_was_shown(m));
  fortune_random_message();
  EXPECT_EQ(fortune_shown_count(), 1);
  for (const auto& text : kFortuneTexts)
    for (const char* line : text) EXPECT_LE(std::strlen(line), 69u) << line;
}

}  // namespace
