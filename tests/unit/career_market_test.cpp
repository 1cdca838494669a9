// The underground market's and the loan shark's rules without a screen:
// prices by car model, buying and its refusals, the sabotage a sole leader is
// never sold, the cursor, where Continue leads, the palette scaling of the
// fades; loans by car, pay-back by races, the due date and the debt penalty.
#include <gtest/gtest.h>

#include <cstdint>

#include "career/loan.h"
#include "career/market.h"
#include "career/new_career.h"
#include "core/clib.h"
#include "core/palette.h"
#include "net/transport.h"
#include "records/career_state.h"
#include "records/roster.h"

namespace {

class MarketRules : public ::testing::Test {
 protected:
  void SetUp() override {
    MpConnected = 0;
    GameFlags.weapons_on = 1;
    clib_srand(7);
    career_roster_new();
    market_set_prices();
  }
  void TearDown() override { MpConnected = 0; }
  DriverRecord& me() { return career_player(); }
  void drive(int model, int32_t money) {
    me().car_model = model;
    me().money = money;
    market_set_prices();
  }
};

TEST_F(MarketRules, PricesFollowTheCarModel) {
  const int32_t expected[6][4] = {{150, 200, 275, 250},   {200, 225, 350, 325},     {450, 500, 675, 550},
                                  {500, 550, 625, 570},   {1250, 1750, 2250, 2125}, {2525, 2750, 3275, 2625}};
  for (int model = 0; model < 6; ++model) {
    drive(model, 0);
    for (int good = 0; good < kMarketGoods; ++good) EXPECT_EQ(market_price(good), expected[model][good]) << model;
  }
}

TEST_F(MarketRules, AVagabondBuysUntilTheMoneyRunsOut) {
  drive(0, 495);
  EXPECT_EQ(market_buy(kGoodMines), MarketBuy::Bought);
  EXPECT_EQ(me().money, 345);
  EXPECT_EQ(me().mines, 8);
  EXPECT_EQ(MarketStock.mines, 0);
  EXPECT_EQ(market_buy(kGoodSpikes), MarketBuy::Bought);
  EXPECT_EQ(me().money, 145);
  EXPECT_EQ(me().spikes, 1);
  // Rocket fuel costs 275: 130 short, and nothing changes.
  EXPECT_EQ(market_buy(kGoodFuel), MarketBuy::Short);
  EXPECT_EQ(market_price(kGoodFuel) - me().money, 130);
  EXPECT_EQ(me().money, 145);
  EXPECT_EQ(me().rocket_fuel, 0);
  EXPECT_EQ(MarketStock.rocket_fuel, 1);
  // A second helping of mines: sold out, not charged.
  me().money = 5000;
  EXPECT_EQ(market_buy(kGoodMines), MarketBuy::SoldOut);
  EXPECT_EQ(me().money, 5000);
  // Exactly the price is enough; each good lands in its own field.
  me().money = market_price(kGoodFuel) + market_price(kGoodSabotage);
  EXPECT_EQ(market_buy(kGoodFuel), MarketBuy::Bought);
  EXPECT_EQ(market_buy(kGoodSabotage), MarketBuy::Bought);
  EXPECT_EQ(me().money, 0);
  EXPECT_EQ(me().rocket_fuel, 1);
  EXPECT_EQ(me().sabotage, 1);
  EXPECT_EQ(MarketStock.sabotage, 0);
}

TEST_F(MarketRules, SabotageIsNeverSoldToASoleLeader) {
  struct Case {
    int32_t my_points, best_other;
    bool net;
    int32_t stock_after_open;
    bool barred;  // the "no way" panel instead of the sold-out one
  } cases[] = {
      {101, 100, false, 0, true},  // leads alone
      {100, 100, false, 1, false},  // a tie keeps it on sale
      {20, 100, false, 1, false},
      {101, 100, true, 0, false},   // never sold in a network game, with the ordinary panel
      {0, 0, false, 1, false},      // nobody has points
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.my_points);
    for (DriverRecord& d : Roster) d.points = 0;
    Roster[3].points = c.best_other;
    me().points = c.my_points;
    MpConnected = c.net;
    career_update_leader_flag();
    market_open_stock();
    EXPECT_EQ(MarketStock.sabotage, c.stock_after_open);
    EXPECT_EQ(market_sabotage_barred(), c.barred);
    EXPECT_EQ(MarketStock.mines, 1);
  }
}

TEST_F(MarketRules, CursorMoves) {
  using K = MarketKey;
  struct Case {
    int from;
    K key;
    int to;
  } cases[] = {
      {1, K::Up, 0},     {0, K::Down, 1},   {2, K::Up, -1},   {5, K::Down, -1}, {0, K::Up, -1},
      {1, K::Left, 0},   {2, K::Left, 1},   {5, K::Left, 4},  {0, K::Left, -1},
      {1, K::Right, 2},  {4, K::Right, 5},  {5, K::Right, -1}, {0, K::Right, -1},  // the loan shark stays
  };
  for (const Case& c : cases) EXPECT_EQ(market_cursor_target(c.from, c.key), c.to) << c.from;
}

TEST_F(MarketRules, ContinueLeadsByTheCareersState) {
  struct Case {
    int32_t damage, my_points;
    bool net;
    MarketRoute route;
  } cases[] = {
      {100, 0, false, MarketRoute::Refused}, {100, 0, true, MarketRoute::Refused},
      {99, 0, false, MarketRoute::Signup},   {0, 500, false, MarketRoute::Challenge},
      {0, 500, true, MarketRoute::NetRace},
  };
  for (const Case& c : cases) {
    me().damage = c.damage;
    me().points = c.my_points;
    MpConnected = c.net;
    EXPECT_EQ(market_continue_route(), c.route) << c.damage << " " << c.my_points;
  }
}

TEST(MarketFade, ScaledColoursOfTheWorkingPalette) {
  // Full brightness gives every 6-bit component back: the product of the
  // percent fixed point and 100 % runs far past 32 bits.
  for (uint32_t v = 0; v < 64; ++v) EXPECT_EQ(fix16_scale_byte(pal_to_fixed(v), 100u << 16), static_cast<int32_t>(v));
  EXPECT_EQ(fix16_scale_byte(pal_to_fixed(63), 0), 0);
  // Half brightness rounds: 40 gives 20; 43 gives 21.5 less the percent
  // fixed point's truncation, which still rounds up.
  EXPECT_EQ(fix16_scale_byte(pal_to_fixed(40), 50u << 16), 20);
  EXPECT_EQ(fix16_scale_byte(pal_to_fixed(43), 50u << 16), 21);
  // Only the low byte is kept, also of the largest product.
  EXPECT_EQ(fix16_scale_byte(300u << 16, 1u << 16), 300 & 0xFF);
  EXPECT_EQ(fix16_scale_byte(0xFFFFFFFFu, 0xFFFFFFFFu), 254);
}

// Loans.

TEST_F(MarketRules, LoansByCarModel) {
  struct Case {
    int model;
    LoanAction action;
    int32_t tier, lent;
  } cases[] = {{5, LoanAction::Granted, 0, 12000}, {4, LoanAction::Granted, 1, 9000},
               {3, LoanAction::Granted, 2, 6000},  {2, LoanAction::Granted, 3, 3000},
               {1, LoanAction::Granted, 4, 1500},  {0, LoanAction::Denied, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    drive(c.model, 100);
    me().loan_tier = me().loan_races = -1;
    EXPECT_EQ(loan_offer_tier(c.model), c.model == 0 ? 4 : c.tier);
    EXPECT_EQ(loan_enter(), c.action);
    EXPECT_EQ(me().loan_tier, c.tier);
    EXPECT_EQ(me().loan_races, c.tier < 0 ? -1 : 1);
    EXPECT_EQ(me().money, 100 + c.lent);
  }
}

TEST_F(MarketRules, PayBackGrowsRaceByRaceToTheDueAmount) {
  const int32_t expected[5][4] = {{12000, 14000, 16000, 18000},
                                  {9000, 10500, 12000, 13500},
                                  {6000, 7000, 8000, 9000},
                                  {3000, 3500, 4000, 4500},
                                  {1500, 1750, 2000, 2250}};
  for (int tier = 0; tier < kLoanTiers; ++tier) {
    for (int races = 1; races <= 4; ++races)
      EXPECT_EQ(loan_payback_amount(tier, races), expected[tier][races - 1]) << tier << " " << races;
    EXPECT_EQ(loan_due_amount(tier), expected[tier][3]);
  }
}

TEST_F(MarketRules, PayingBack) {
  // Borrowed and paid back in the same visit: no interest.
  drive(5, 0);
  ASSERT_EQ(loan_enter(), LoanAction::Granted);
  EXPECT_EQ(me().money, 12000);
  EXPECT_EQ(loan_enter(), LoanAction::PaidBack);
  EXPECT_EQ(me().money, 0);
  EXPECT_EQ(me().loan_tier, -1);
  EXPECT_EQ(me().loan_races, -1);
  // A Sentinel loan keeps its tier after a change of car; short money pays nothing.
  drive(2, 0);
  ASSERT_EQ(loan_enter(), LoanAction::Granted);
  me().car_model = 4;
  me().loan_races = 3;
  me().money = 3999;
  EXPECT_EQ(loan_enter(), LoanAction::Short);
  EXPECT_EQ(me().money, 3999);
  EXPECT_EQ(me().loan_races, 3);
  me().money = 4000;
  EXPECT_EQ(loan_enter(), LoanAction::PaidBack);
  EXPECT_EQ(me().money, 0);
  // A new loan right after: the tier of the car driven now. A fortune from a
  // loaded record stays in range.
  me().money = INT32_MAX - 10;
  EXPECT_EQ(loan_enter(), LoanAction::Granted);
  EXPECT_EQ(me().loan_tier, 1);
  EXPECT_EQ(me().money, INT32_MAX);
}

TEST_F(MarketRules, DebtPenaltyTakesAnEngineLevelOrHalfTheMoney) {
  struct Case {
    int32_t engine, money, engine_after, money_after;
  } cases[] = {{2, 1000, 1, 1000}, {1, 0, 0, 0}, {0, 1000, 0, 500}, {0, 1001, 0, 500}, {0, -1001, 0, -500}};
  for (const Case& c : cases) {
    me().engine_level = c.engine;
    me().money = c.money;
    me().car_value = 7000;
    EXPECT_EQ(career_debt_penalty(), 0);
    EXPECT_EQ(me().engine_level, c.engine_after);
    EXPECT_EQ(me().money, c.money_after);
    EXPECT_EQ(me().car_value, 7000);
  }
}

}  // namespace
