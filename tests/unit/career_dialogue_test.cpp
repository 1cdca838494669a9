// The career dialogues' money and words without a screen, and the extras of
// the sign-up: bonuses by car, side-job rewards and penalties with the debt
// penalty, the thousands comma, every text inside its box; the sabotage's
// victim and damage, the side-job offer's chance and its hit target.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "career/dialogue_rules.h"
#include "career/dialogue_texts.h"
#include "career/market_texts.h"
#include "career/new_career.h"
#include "career/sidejobs.h"
#include "core/clib.h"
#include "core/clock.h"
#include "core/font.h"
#include "net/transport.h"
#include "records/career_state.h"
#include "records/roster.h"

namespace {

// Each fixture test writes a situation into the shared globals (the roster, the sign-up grid, the
// side-job state, the game flags), calls a career rule directly, and compares what it returns with
// the money, engine, damage or chance it leaves behind. Those globals outlive a test, so the
// fixture rebuilds them before each one. Tests that need rivals first lay out a grid with race_of,
// because the victim, repair and target rules work from the race of the player's class. The word
// tests need no fixture: they compare finished text lines and add up font widths against the box
// edges.
class CareerDialogues : public ::testing::Test {
 protected:
  // The seed is set before the roster is made, so any random draws taken from there on repeat from
  // run to run. The last SideJobState field is the offer chance, which starts at 5 percent.
  void SetUp() override {
    MpConnected = 0;
    GameFlags.weapons_on = 1;
    clib_srand(3);
    career_roster_new();
    SideJobState = {0, 0, 0, {}, 5};
  }
  // The sabotage damage test installs clocks that live only inside its loop, so the source has to
  // be dropped before anything else asks for the time. A player_class of -1 means the player is in
  // no race.
  void TearDown() override {
    clock_set_source(nullptr);
    SignupGrid.player_class = -1;
  }
  DriverRecord& me() { return career_player(); }
};

TEST_F(CareerDialogues, BonusesByCarModel) {
  // Rows follow the BonusKind values and columns the car models 0 to 5, so reordering the enum
  // means reordering these rows.
  const int32_t expected[3][6] = {
      {600, 1000, 2000, 3000, 4000, 5000}, {350, 750, 1500, 3000, 4500, 6000}, {600, 1000, 2000, 3000, 4000, 5000}};
  for (int kind = 0; kind < kBonusKinds; ++kind)
    for (int model = 0; model < 6; ++model) {
      me().car_model = model;
      // Starting from 100 instead of 0 shows that the bonus is added to the player's money and
      // does not replace it: a 600 bonus must leave 700.
      me().money = 100;
      EXPECT_EQ(dlg_pay_bonus(static_cast<BonusKind>(kind)), expected[kind][model]);
      EXPECT_EQ(me().money, 100 + expected[kind][model]) << kind << " " << model;
    }
}

// The sign of a level tells success from failure and its size picks the amount. A penalty is paid
// in full if the money covers it, even exactly: 500 against 500 leaves 0. Otherwise nothing is
// paid and the debt penalty applies: one engine level is lost, or, with the engine already at 0,
// half the money. So 249 against 250 leaves 124, rounded down.
TEST_F(CareerDialogues, SideJobOutcomesPayOrCharge) {
  struct Case {
    SideJob job;
    int32_t level, money, engine;
    int32_t money_after, engine_after;
    bool penalised;
  } cases[] = {
      {SideJob::PillRun, 1, 0, 0, 12000, 0, false},  {SideJob::PillRun, 6, 0, 0, 1000, 0, false},
      {SideJob::PillRun, -1, 7000, 1, 1000, 1, false}, {SideJob::PillRun, -6, 500, 0, 0, 0, false},
      {SideJob::PillRun, -3, 2999, 2, 2999, 1, true},  {SideJob::HitJob, 1, 10, 0, 6010, 0, false},
      {SideJob::HitJob, 6, 0, 0, 500, 0, false},      {SideJob::HitJob, -1, 3000, 0, 0, 0, false},
      // A Sentinel driver's failed hit with $500: 750 is more than he has.
      {SideJob::HitJob, -4, 500, 1, 500, 0, true},     {SideJob::HitJob, -4, 500, 0, 250, 0, true},
      // With more than 1000 (the neighbouring levels' 1000 and 500 would show) and
      // just enough: 750 is paid; a dollar short, the debt penalty.
      {SideJob::HitJob, -4, 5000, 2, 4250, 2, false},  {SideJob::HitJob, -4, 750, 2, 0, 2, false},
      {SideJob::HitJob, -4, 749, 2, 749, 1, true},     {SideJob::HitJob, -6, 249, 0, 124, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Only the job being settled gets a level; the other stays 0, so reading the wrong field would
    // show up as a wrong amount.
    SideJobState.pill_reward = c.job == SideJob::PillRun ? c.level : 0;
    SideJobState.hit_reward = c.job == SideJob::HitJob ? c.level : 0;
    me().money = c.money;
    me().engine_level = c.engine;
    JobOutcome out = dlg_settle_job(c.job);
    EXPECT_EQ(out.success, c.level > 0);
    EXPECT_EQ(out.penalised, c.penalised);
    EXPECT_EQ(me().money, c.money_after);
    EXPECT_EQ(me().engine_level, c.engine_after);
  }
}

// Every level with money above any penalty, so that each level's own amount
// shows in what is left.
TEST_F(CareerDialogues, EachLevelPaysOrChargesItsOwnAmount) {
  // Level 1 pays the most and level 6 the least, so the column is the level's size less one.
  const int32_t reward[2][6] = {{12000, 8000, 6000, 4000, 2000, 1000}, {6000, 4000, 3000, 2000, 1000, 500}};
  // Not simply half the reward: that holds for the pill run, but hit levels 3 and 4 charge 1000
  // and 750 where half would be 1500 and 1000.
  const int32_t penalty[2][6] = {{6000, 4000, 3000, 2000, 1000, 500}, {3000, 2000, 1000, 750, 500, 250}};
  constexpr int32_t kMoney = 20000;
  for (SideJob job : {SideJob::PillRun, SideJob::HitJob})
    for (int level = -6; level <= 6; ++level) {
      // Level 0 stands for no job, and it would make the column index -1.
      if (level == 0) continue;
      SCOPED_TRACE(testing::Message() << (job == SideJob::PillRun ? "pill run " : "hit job ") << level);
      const int j = static_cast<int>(job), k = std::abs(level) - 1;
      SideJobState.pill_reward = job == SideJob::PillRun ? level : 0;
      SideJobState.hit_reward = job == SideJob::HitJob ? level : 0;
      me().money = kMoney;
      me().engine_level = 1;
      JobOutcome out = dlg_settle_job(job);
      EXPECT_EQ(out.amount, level > 0 ? reward[j][k] : penalty[j][k]);
      EXPECT_FALSE(out.penalised);
      EXPECT_EQ(me().money, level > 0 ? kMoney + reward[j][k] : kMoney - penalty[j][k]);
      EXPECT_EQ(me().engine_level, 1);
    }
}

// Tier 3 owes 4500. With 1000 the money stays and an engine level goes instead; the tier is not
// set again before the second call, so the failed collection must leave the debt readable for 4600
// to become 100. Tier 0 owes 18000, and having exactly that much counts as paid.
TEST_F(CareerDialogues, LoanCollectedAtTheDueDate) {
  me().loan_tier = 3;
  me().loan_races = 4;
  me().money = 1000;
  me().engine_level = 2;
  EXPECT_FALSE(dlg_settle_loan_due());
  EXPECT_EQ(me().money, 1000);
  EXPECT_EQ(me().engine_level, 1);
  me().money = 4600;
  EXPECT_TRUE(dlg_settle_loan_due());
  EXPECT_EQ(me().money, 100);
  me().loan_tier = 0;
  me().money = 18000;
  EXPECT_TRUE(dlg_settle_loan_due());
  EXPECT_EQ(me().money, 0);
}

// The cases sit on both sides of each comma. INT32_MIN is there because its positive value does
// not fit in 32 bits, so negating it as an int32_t before formatting would overflow.
TEST(DialogueWords, ThousandsComma) {
  struct Case {
    int32_t v;
    const char* text;
  } cases[] = {{0, "0"},         {600, "600"},           {1000, "1,000"},          {4500, "4,500"},
               {12000, "12,000"}, {999999, "999,999"},  {1234567, "1,234,567"},    {-1500, "-1,500"},
               {INT32_MIN, "-2,147,483,648"}};
  for (const Case& c : cases) EXPECT_EQ(money_with_commas(c.v), c.text);
}

// Matches a whole line, mark-up switches included, wherever it stands in the block; tests that
// care about the position index the line instead.
bool has_line(const DialogueLines& lines, const std::string& want) {
  for (const std::string& l : lines)
    if (l == want) return true;
  return false;
}

// Amount formats differ between texts and are fixed here: bonuses and loan offers use the
// thousands comma, while job results, job offers and the open loan print plain digits, as in $1000
// and $14000. The pill run names nobody, so its target name may be null.
TEST(DialogueWords, AmountsAndNamesInTheirLines) {
  EXPECT_TRUE(has_line(dlg_bonus_lines(BonusKind::Streak, 4000), "[you an extra 4,000 bucks.{ But don't"));
  EXPECT_TRUE(has_line(dlg_bonus_lines(BonusKind::Streak, 600), "[Your wild winning streak has earned"));
  EXPECT_TRUE(has_line(dlg_bonus_lines(BonusKind::NoDamage, 350), "[share{, [$350{. Go knock yourself out."));
  EXPECT_TRUE(has_line(dlg_bonus_lines(BonusKind::NoDamage, 4500), "[share{, [$4,500{. Go knock yourself out."));
  EXPECT_TRUE(has_line(dlg_bonus_lines(BonusKind::Kill, 600), "[A bonus of $600 to you{, horse-"));
  EXPECT_EQ(dlg_job_lines(SideJob::PillRun, true, 1000, nullptr)[9], "[here is prime stuff! $1000, to you.");
  DialogueLines hit = dlg_job_lines(SideJob::HitJob, true, 2000, "BAD BOB");
  EXPECT_EQ(hit[8], "beautiful, [BAD BOB is in a car-");
  EXPECT_EQ(hit[9], "[coffin grave. $2000, your money.");
  EXPECT_EQ(dlg_loan_due_lines(false)[1], "     [It's pay-back time, driver.");
  EXPECT_EQ(sidejob_offer_lines(SideJob::HitJob, sidejob_offer_amount(SideJob::HitJob, 6), "ROXY RAGE")[7],
            "[it'll pay you $500.");
  EXPECT_EQ(sidejob_offer_lines(SideJob::PillRun, sidejob_offer_amount(SideJob::PillRun, 1), nullptr)[2],
            "[Extra $12000{, anyone? You? This is");
  EXPECT_EQ(sabotage_lines(37, "ACE VOLTZ")[1], "[done, 37% worth! Sabotage says that");
  EXPECT_EQ(loan_offer_text(1)[0], "[Borrow $9,000 - Pay $13,500");
  EXPECT_EQ(loan_offer_text(4)[4], "short-term loan of [$1,500{ sound?");
  EXPECT_EQ(loan_open_text(14000)[0], "[Pay back $14000.");
}

// The small font's width of a mark-up line: the switches take no room.
int markup_width(const std::string& line) {
  int w = 0;
  // The advance table begins at the space, character 32, hence the subtraction. The cast keeps
  // characters above 127 from becoming negative indexes; a control character below 32 would still
  // index before the table.
  for (char c : line)
    if (c != '[' && c != '{' && c != '}') w += kFontMetricsSmall.advance[static_cast<unsigned char>(c) - 32];
  return w;
}

TEST(DialogueWords, EveryLineFitsItsBox) {
  // The longest name of the roster stands in for a target or a victim.
  const char* longest = "TRACTOR TY";
  struct Block {
    std::vector<std::string> lines;
    int x, right;  // first column and the box's last usable column
    const char* what;
  };
  std::vector<Block> blocks;
  // Generic because the texts come in different container types; each is copied into strings, so
  // blocks may outlive the temporaries the text functions return.
  auto add = [&](const auto& lines, int x, int right, const char* what) {
    blocks.push_back({std::vector<std::string>(lines.begin(), lines.end()), x, right, what});
  };
  // Left edge plus width less 6 gives 509, 497 and 522. A dialogue line starting at column 161
  // therefore has 348 pixels to use.
  constexpr int kDialogueRight = 33 + 482 - 6, kWideRight = 45 + 458 - 6, kTextBoxRight = 144 + 384 - 6;
  // 600 is printed without a comma, 5000 is the largest streak or kill bonus, and 6000 the largest
  // for no damage.
  for (int kind = 0; kind < kBonusKinds; ++kind)
    for (int32_t amount : {600, 5000, 6000}) add(dlg_bonus_lines(static_cast<BonusKind>(kind), amount), 161, kDialogueRight, "bonus");
  for (SideJob job : {SideJob::PillRun, SideJob::HitJob})
    for (bool ok : {true, false}) {
      add(dlg_job_lines(job, ok, 12000, longest), 161, kDialogueRight, "job");
      add(sidejob_offer_lines(job, sidejob_offer_amount(job, 1), longest), 161, kDialogueRight, "offer");
    }
  for (bool paid : {true, false}) add(dlg_loan_due_lines(paid), 128, kDialogueRight, "loan due");
  add(kDlgLapped, 161, kDialogueRight, "lapped");
  add(kDlgNotOverYet, 161, kDialogueRight, "not over");
  add(kDlgRaceLost, 161, 33 + 497 - 6, "race lost");
  add(kDlgEndOfRoad, 60, kDialogueRight, "end of the road");
  add(kDlgWelcome, 60, kWideRight, "welcome");
  add(kDlgMarketIntro, 60, kWideRight, "intro");
  // 49 is the top of the sabotage damage range.
  add(sabotage_lines(49, longest), 101, kWideRight, "sabotage");
  for (int g = 0; g < 4; ++g) {
    add(kMarketOnSale[g], 170, kTextBoxRight, "on sale");
    add(kMarketBought[g], 170, kTextBoxRight, "bought");
  }
  for (const PanelText* t : {&kMarketOutOfStock, &kMarketNoSabotage, &kMarketContinuePanel, &kMarketRepairFirst,
                             &kLoanDenied, &kLoanPaidBack})
    add(*t, 170, kTextBoxRight, "panel");
  for (int tier = 0; tier < 5; ++tier) add(loan_offer_text(tier), 170, kTextBoxRight, "offer");
  add(loan_open_text(18000), 170, kTextBoxRight, "open loan");
  // The check does not stop at the first failure, so one run reports every line that is too wide.
  for (const Block& b : blocks)
    for (const std::string& line : b.lines) EXPECT_LE(b.x + markup_width(line), b.right) << b.what << ": " << line;
}

// The sign-up's extras.

void race_of(std::initializer_list<int> rows) {
  // Fills class 1 from the first slot on and makes it the player's class. The list's length is not
  // checked against the grid; callers pass four roster rows, the player's among them.
  SignupGrid.player_class = 1;
  int k = 0;
  for (int r : rows) SignupGrid.grid[1][k++] = static_cast<uint8_t>(r);
}

// A lower place number is better. In the second case the player's own 1 is passed over and the
// rival in 4th is struck; in the last, the player's 3 is skipped and 18 beats 19 and 20.
TEST_F(CareerDialogues, SabotageHitsTheBestPlacedRival) {
  struct Case {
    std::vector<int> places;  // standings places of the four slots; slot 2 is the player
    int victim_slot;
  } cases[] = {
      {{9, 4, 12, 7}, 1},
      {{9, 4, 1, 7}, 1},   // the player is best: the next best
      {{6, 8, 6, 6}, 0},   // a tie goes to the first in grid order, beside the player's place
      {{20, 19, 3, 18}, 3},
  };
  const int rows[4] = {4, 11, GameFlags.player_index, 16};
  race_of({rows[0], rows[1], rows[2], rows[3]});
  for (const Case& c : cases) {
    for (int k = 0; k < 4; ++k) Roster[rows[k]].place = c.places[k];
    EXPECT_EQ(sabotage_victim(), rows[c.victim_slot]);
  }
  // Without a race for the player there is no victim, and -1 says so.
  SignupGrid.player_class = -1;
  EXPECT_EQ(sabotage_victim(), -1);
}

TEST_F(CareerDialogues, SabotageDamageComesFromTheClock) {
  race_of({4, 11, GameFlags.player_index, 16});
  std::set<int32_t> seen;
  // Steps of 37 ms give 109 different times for the 25 possible damages from 25 to 49.
  for (uint32_t ms = 0; ms < 4000; ms += 37) {
    VirtualClock clock(ms, 0);
    clock_set_source(&clock);
    int32_t damage = sabotage_strike(11);
    // Row 11 is not repaired between strikes, so this equality also shows that a strike sets the
    // damage and does not add to it.
    EXPECT_EQ(Roster[11].damage, damage);
    EXPECT_GE(damage, 25);
    EXPECT_LE(damage, 49);
    seen.insert(damage);
    // The same millisecond gives the same damage: the game's sequence is reseeded from it.
    clib_srand(12345);
    EXPECT_EQ(sabotage_strike(11), damage);
  }
  EXPECT_GT(seen.size(), 10u);
}

TEST_F(CareerDialogues, SabotageOnlyWhenBoughtByARival) {
  // The first case meets every condition; each later one breaks exactly one of them.
  struct Case {
    int32_t weapons, bought, my_points;
    bool net, due;
  } cases[] = {{1, 1, 0, false, true},  {0, 1, 0, false, false}, {1, 0, 0, false, false},
               {1, 1, 500, false, false},  // the sole leader's sabotage does nothing
               {1, 1, 0, true, false}};
  for (const Case& c : cases) {
    GameFlags.weapons_on = c.weapons;
    me().sabotage = c.bought;
    me().points = c.my_points;
    MpConnected = c.net;
    EXPECT_EQ(sabotage_due(), c.due) << c.weapons << c.bought << c.my_points << c.net;
  }
  MpConnected = 0;
}

TEST_F(CareerDialogues, RivalsStartRepairedButThePlayerDoesNot) {
  race_of({4, 11, GameFlags.player_index, 16});
  for (int r : {4, 11, 16, 7}) Roster[r].damage = 60;
  // A value different from the rivals' 60 makes it plain that the player's damage is left alone.
  me().damage = 40;
  sabotage_repair_rivals();
  EXPECT_EQ(Roster[4].damage, 0);
  EXPECT_EQ(Roster[16].damage, 0);
  EXPECT_EQ(Roster[7].damage, 60);  // not in this race
  EXPECT_EQ(me().damage, 40);
}

TEST_F(CareerDialogues, OfferChanceClimbsUntilAnOffer) {
  // Weapons off: never an offer, and the chance climbs as it does without one.
  GameFlags.weapons_on = 0;
  std::vector<int32_t> chances;
  for (int i = 0; i < 50; ++i) {
    EXPECT_FALSE(sidejob_roll());
    chances.push_back(SideJobState.offer_chance);
  }
  EXPECT_EQ(chances[0], 7);
  // The chance starts at 5 and gains 2 a roll, so entry i is 7 + 2i until the cap: entry 45 is the
  // first to reach 97, and the later rolls stay there.
  EXPECT_EQ(chances[1], 9);
  EXPECT_EQ(chances[45], 97);
  EXPECT_EQ(chances[49], 97);
  // Weapons on: each roll offers exactly when its draw is below the chance, and
  // an offer puts the chance back to 5.
  GameFlags.weapons_on = 1;
  int offers = 0;
  for (int i = 0; i < 400; ++i) {
    int32_t before = SideJobState.offer_chance;
    // Looks ahead at the draw: the seed is saved, one number taken, and the seed put back so that
    // sidejob_roll gets the same number. This works only while the chance draw is the first random
    // number sidejob_roll takes.
    uint32_t seed = RandSeed;
    int r = clib_rand() % 100;
    RandSeed = seed;
    bool offered = sidejob_roll();
    EXPECT_EQ(offered, r < before);
    // A chance of 96 would become 97, not 98. The formula fits here because the chance starts this
    // loop at 97 and never exceeds it.
    EXPECT_EQ(SideJobState.offer_chance, offered ? 5 : std::min(before + 2, 97));
    offers += offered;
  }
  // Makes sure the offering branch was really exercised and the loop did not pass on refusals
  // alone.
  EXPECT_GT(offers, 5);
}

TEST_F(CareerDialogues, HitTargetIsNeverThePlayer) {
  const int me_row = GameFlags.player_index;
  // The player is tried in each grid slot, so a pick that skips a fixed slot would be caught.
  for (int slot = 0; slot < 4; ++slot) {
    std::vector<int> rows = {2, 5, 9, 13};
    rows[slot] = me_row;
    race_of({rows[0], rows[1], rows[2], rows[3]});
    std::set<int> targets;
    for (int i = 0; i < 200; ++i) {
      int t = sidejob_pick_target();
      EXPECT_NE(t, me_row);
      targets.insert(t);
    }
    std::set<int> rivals(rows.begin(), rows.end());
    rivals.erase(me_row);
    // Equal sets mean more than leaving the player out: every rival must also be reachable within
    // 200 draws.
    EXPECT_EQ(targets, rivals);
  }
  // A race of the player alone has no target, and the draw ends.
  race_of({me_row, me_row, me_row, me_row});
  // With no rival in any slot, redrawing until one turns up would never end; the answer must be
  // -1.
  EXPECT_EQ(sidejob_pick_target(), -1);
}

// Car 0 gets level 6, the smallest pay, and car 5 level 1, the largest. The first argument of
// sidejob_accept chooses the pill run, which has no target and is given -1; a hit stores both the
// target's row and name.
TEST_F(CareerDialogues, AcceptedJobsByCar) {
  me().car_model = 0;
  race_of({5, 8, GameFlags.player_index, 1});
  sidejob_accept(false, 5);
  EXPECT_EQ(SideJobState.hit_reward, 6);
  EXPECT_EQ(SideJobState.hit_target, 5);
  EXPECT_STREQ(SideJobState.hit_target_name, Roster[5].name);
  EXPECT_STREQ(sidejob_offer_amount(SideJob::HitJob, SideJobState.hit_reward), "500");
  me().car_model = 5;
  sidejob_accept(true, -1);
  EXPECT_EQ(SideJobState.pill_reward, 1);
  EXPECT_STREQ(sidejob_offer_amount(SideJob::PillRun, 1), "12000");
}

}  // namespace
