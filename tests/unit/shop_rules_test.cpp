// The shop's rules over the career state, without a screen: status panel
// texts, repair prices and bands, the money check, trade-in and dealer
// refunds, purchases, upgrades, repairs, Continue's routes, the cursor, the
// dialogues after a race with their order and settlement, ruin, the hidden
// words and the panel animations.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "career/shop_rules.h"
#include "net/transport.h"
#include "records/career_state.h"
#include "records/catalogue.h"
#include "records/roster.h"
#include "shop_rig.h"

namespace {

using shop_rig::car;
using shop_rig::me;

// The rules read and write global state, so the fixture rebuilds the roster, the flags and the
// side jobs before each test. A test then sets just the fields its cases depend on.
class ShopRules : public ::testing::Test {
 protected:
  void SetUp() override {
    for (DriverRecord& d : Roster) d = DriverRecord{};
    GameFlags = {0, 10000, 2, kPlayerStartRow};
    CareerEventFlags = {};
    SideJobState = {0, 0, 0, {}, 5};
    MpConnected = 0;
    // -1 in both fields is what a settled loan leaves behind, so a test starts without a debt
    // unless it sets one.
    me().loan_tier = me().loan_races = -1;
  }
  // These globals outlive the test, so a network game or switched-off weapons would otherwise leak
  // into whatever runs next in the same process.
  void TearDown() override {
    MpConnected = 0;
    GameFlags.weapons_on = 1;
  }
};

TEST_F(ShopRules, TopSpeedsByModelAndEngineLevel) {
  // Rows with fewer than five speeds are filled up with zeros by the language, so the loop also
  // checks that a level the model does not have gives 0: model 0 expects 55, 60, 0, 0, 0.
  const int speeds[6][5] = {{55, 60}, {65, 70, 75}, {80, 85, 90}, {95, 100, 105, 110},
                            {115, 120, 125, 130}, {140, 145, 150, 155, 160}};
  for (int m = 0; m < 6; ++m)
    for (int l = 0; l < 5; ++l) EXPECT_EQ(shop_top_speed(m, l), speeds[m][l]) << m << " " << l;
  // A model or level outside the table must answer 0 and not read past its ends.
  EXPECT_EQ(shop_top_speed(6, 0), 0);
  EXPECT_EQ(shop_top_speed(0, -1), 0);
  EXPECT_EQ(shop_top_speed(5, 5), 0);
}

TEST_F(ShopRules, PlaceSpeedAndDamageTexts) {
  struct {
    int place;
    // Places and speeds are padded to three characters so that they line up; the damage text below
    // is not padded.
    const char* text;
  } places[] = {{7, " #7"}, {1, " #1"}, {9, " #9"}, {10, "#10"}, {12, "#12"}, {20, "#20"}};
  for (auto& c : places) EXPECT_EQ(shop_place_text(c.place), c.text) << c.place;
  struct {
    int speed;
    const char* text;
  } speeds[] = {{95, " 95"}, {55, " 55"}, {110, "110"}, {160, "160"}};
  for (auto& c : speeds) EXPECT_EQ(shop_speed_text(c.speed), c.text) << c.speed;
  EXPECT_EQ(shop_damage_text(7), "7");
  EXPECT_EQ(shop_damage_text(100), "100");
}

TEST_F(ShopRules, DamageBarIsRoundedUp) {
  struct {
    int damage, width;
  } cases[] = {{0, 0}, {1, 1}, {3, 2}, {25, 11}, {50, 22}, {51, 23}, {99, 44}, {100, 44}};
  // The full bar is 44 pixels and a started pixel counts: damage 3 is 1.32 pixels and gives 2,
  // damage 51 is 22.44 and gives 23. Any damage from 1 up is therefore visible, and 99 already
  // looks like 100.
  for (auto& c : cases) EXPECT_EQ(shop_damage_bar_width(c.damage), c.width) << c.damage;
}

TEST_F(ShopRules, MoneyIsClampedToWhatThePanelShows) {
  me().money = 12345678;
  // The result tells whether the amount was changed, so a second call, or exactly 9999999, answers
  // false.
  EXPECT_TRUE(career_clamp_money());
  EXPECT_EQ(me().money, 9999999);
  EXPECT_FALSE(career_clamp_money());
  me().money = 9999999;
  EXPECT_FALSE(career_clamp_money());
  EXPECT_EQ(me().money, 9999999);
}

TEST_F(ShopRules, RepairAmountsPricesAndBands) {
  // A Sentinel repairs ten points for 375, one point for 37; halved with weapons on.
  struct Case {
    // Below ten points the repair takes what is left at the point price, from ten up a whole step
    // at the step price: damage 7 costs 7 x 37 = 259, damage 25 costs 375 and not 10 x 37. The
    // band is 10 less the full tens of damage, so 89 gives 2 and 90 gives 1; an undamaged car has
    // band 11 to itself.
    int weapons, damage, amount, price, band;
  } cases[] = {
      {1, 7, 7, 126, 10},   {0, 7, 7, 259, 10},  {1, 25, 10, 187, 8}, {0, 25, 10, 375, 8},
      {0, 0, 0, 0, 11},     {1, 0, 0, 0, 11},    {0, 100, 10, 375, 0}, {1, 100, 10, 187, 0},
      {0, 99, 10, 375, 1},  {0, 90, 10, 375, 1}, {0, 89, 10, 375, 2},  {0, 10, 10, 375, 9},
      {0, 9, 9, 333, 10},   {0, 1, 1, 37, 10},
  };
  car(2, 6500, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "weapons " << c.weapons << " damage " << c.damage);
    GameFlags.weapons_on = c.weapons;
    me().damage = c.damage;
    EXPECT_EQ(shop_repair_amount(), c.amount);
    EXPECT_EQ(shop_repair_price(), c.price);
    EXPECT_EQ(shop_repair_band(c.damage), c.band);
  }
  GameFlags.weapons_on = 1;
  // Both halvings round down: 375 gives 187 and 37 gives 18. A partial repair multiplies the
  // rounded point price, hence 126 for seven points above.
  EXPECT_EQ(shop_repair_step_price(), 187);
  EXPECT_EQ(shop_repair_point_price(), 18);
}

TEST_F(ShopRules, TheMoneyCheck) {
  struct {
    int32_t money, price;
    bool short_of;
  } cases[] = {{380, 500, true}, {500, 500, false}, {501, 500, false}, {0, 0, false}, {0, -14500, false}};
  for (auto& c : cases) {
    me().money = c.money;
    EXPECT_EQ(shop_money_short(c.price), c.short_of) << c.money << " for " << c.price;
  }
}

TEST_F(ShopRules, DealerRefundsAndTheHubsTradeIn) {
  struct Case {
    int model, weapons;
    // The trade-in is a quarter of the value, rounded up, less damage times the point price, and
    // stops at 0. With weapons on the whole deduction is halved, not the point price: 40 x 57 =
    // 2280 becomes 1140, where a rounded 28 per point would give 1120. The last case has the
    // largest int32 value, for which adding 3 before dividing by 4 would overflow.
    int32_t value, damage, refund, trade_in;
  } cases[] = {
      {0, 1, 500, 0, 120, 125},        // a new career's Vagabond
      {3, 0, 20000, 40, 2720, 2720},   // Shrieker: point price 57, deduction 2280
      {3, 1, 20000, 40, 3860, 3860},   // ... halved with weapons on
      {5, 0, 60000, 0, 15000, 15000},  // an undamaged Deliverator
      {5, 0, 45000, 96, 0, 0},         // 11250 less 96 x 162: nothing
      {1, 0, 501, 0, 120, 126},        // a quarter rounded up; the dealer rounds to tens
      {0, 0, 2147483647, 0, 536870910, 536870912},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    GameFlags.weapons_on = c.weapons;
    car(c.model, c.value, c.damage, 0);
    EXPECT_EQ(shop_dealer_refund(), c.refund);
    EXPECT_EQ(hub_trade_in(), c.trade_in);
  }
}

TEST_F(ShopRules, BuyingACar) {
  // A new career offered a Dervish: 2500 less 120 is 2380, 1885 more than $495.
  GameFlags.weapons_on = 1;
  car(0, 500, 0, 495);
  EXPECT_EQ(shop_dealer_net(1), 2380);
  EXPECT_TRUE(shop_money_short(shop_dealer_net(1)));

  // Trading an undamaged Deliverator worth 60000 for a Vagabond brings 14500 back.
  car(5, 60000, 0, 1000);
  // Upgrade levels belong to the car that is traded in; they start above zero here so that their
  // reset by the purchase can be seen.
  me().engine_level = 3;
  me().tyre_level = 2;
  me().armour_level = 4;
  // The net price has to be worked out before the purchase, because it depends on the model, value
  // and damage of the old car, which shop_buy_car overwrites.
  const int32_t net = shop_dealer_net(0);
  EXPECT_EQ(net, -14500);
  EXPECT_FALSE(shop_money_short(net));
  shop_buy_car(0, net);
  EXPECT_EQ(me().car_model, 0);
  EXPECT_EQ(me().money, 15500);
  EXPECT_EQ(me().damage, 0);
  EXPECT_EQ(me().engine_level + me().tyre_level + me().armour_level, 0);
  // The new car counts at its full price of 500, whatever was paid or returned after the trade-in.
  EXPECT_EQ(me().car_value, 500);
  // After a purchase the dealer offers the model one above the player's, with the top model 5 as
  // the limit.
  EXPECT_EQ(shop_dealer_next_model(), 1);

  car(4, 25000, 30, 90000);
  shop_buy_car(5, shop_dealer_net(5));
  EXPECT_EQ(me().car_value, 45000);
  EXPECT_EQ(me().damage, 0);
  EXPECT_EQ(shop_dealer_next_model(), 5);  // a Deliverator buyer keeps seeing the Deliverator
}

TEST_F(ShopRules, ColourStepsOfTwo) {
  // The two ends behave differently. A step down stops at 0, so 1 becomes 0, while a step up that
  // would pass 254 is not made at all: 253 stays 253. Odd colours otherwise stay odd, as 251 to
  // 253 shows.
  struct {
    int32_t from;
    int dir;
    int32_t to;
  } cases[] = {{0, -1, 0}, {2, -1, 0}, {1, -1, 0}, {128, 1, 130}, {252, 1, 254}, {253, 1, 253},
               {251, 1, 253}, {254, 1, 254}, {254, -1, 252}};
  for (auto& c : cases) EXPECT_EQ(shop_colour_step(c.from, c.dir), c.to) << c.from << " " << c.dir;
}

TEST_F(ShopRules, UpgradesUpToTheModelsLevels) {
  car(0, 500, 0, 1495);
  EXPECT_EQ(shop_upgrade_price(Upgrade::Engine), 1000);
  EXPECT_TRUE(shop_buy_upgrade(Upgrade::Engine));
  EXPECT_EQ(me().engine_level, 1);
  EXPECT_EQ(me().money, 495);
  // An upgrade adds its full price to the value of the car: 500 + 1000.
  EXPECT_EQ(me().car_value, 1500);
  // The Vagabond has one engine upgrade: nothing more to buy, nothing charged.
  EXPECT_EQ(shop_upgrade_price(Upgrade::Engine), 0);
  EXPECT_FALSE(shop_buy_upgrade(Upgrade::Engine));
  EXPECT_EQ(me().money, 495);
  EXPECT_EQ(me().car_value, 1500);

  struct Case {
    int model;
    Upgrade kind;
    // The prices are listed in the order they are asked, one for each level the model allows; the
    // number of entries is therefore also the highest level expected at the end.
    std::vector<int32_t> prices;
  } cases[] = {
      {0, Upgrade::Tyres, {500, 1000}},
      {0, Upgrade::Armour, {200}},
      {2, Upgrade::Engine, {2500, 3750}},  // the third listed price is never asked
      {3, Upgrade::Armour, {2025, 3925, 5950}},
      {5, Upgrade::Tyres, {6000, 8500, 9750, 12500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    // The value starts at 0 so that afterwards it equals the sum spent, and 100000 covers the
    // dearest row (36750), so the last refusal comes from the level limit and not from lack of
    // money.
    car(c.model, 0, 0, 100000);
    me().engine_level = me().tyre_level = me().armour_level = 0;
    int32_t spent = 0;
    for (int32_t price : c.prices) {
      EXPECT_EQ(shop_upgrade_price(c.kind), price);
      EXPECT_TRUE(shop_buy_upgrade(c.kind));
      spent += price;
    }
    EXPECT_FALSE(shop_buy_upgrade(c.kind));
    EXPECT_EQ(shop_upgrade_level(c.kind), static_cast<int32_t>(c.prices.size()));
    EXPECT_EQ(me().money, 100000 - spent);
    EXPECT_EQ(me().car_value, spent);
  }
}

TEST_F(ShopRules, RepairSteps) {
  GameFlags.weapons_on = 1;
  struct {
    // The charge goes into the car's value as well. Damage 7 is cleared for 7 x 18 = 126, while 10
    // and 25 each pay one step of 187 and lose ten points.
    int32_t damage, charged, left;
  } cases[] = {{7, 126, 0}, {25, 187, 15}, {100, 187, 90}, {10, 187, 0}};
  for (auto& c : cases) {
    car(2, 6500, c.damage, 1000);
    EXPECT_TRUE(shop_repair_once());
    EXPECT_EQ(me().money, 1000 - c.charged) << c.damage;
    EXPECT_EQ(me().car_value, 6500 + c.charged) << c.damage;
    EXPECT_EQ(me().damage, c.left) << c.damage;
  }
  car(2, 6500, 0, 1000);
  // With no damage there is nothing to sell: the call answers false and charges nothing.
  EXPECT_FALSE(shop_repair_once());
  EXPECT_EQ(me().money, 1000);
}

TEST_F(ShopRules, ContinueRoutes) {
  struct Case {
    int net, weapons, damage;
    bool market_open, leads;
    // The cases fix the order of the checks. An open market with weapons on comes first, even for
    // a wreck or a network game; then damage 100 refuses; then a network game goes to its race;
    // last, a sole leader gets the challenge and others the sign-up.
    ContinueRoute route;
  } cases[] = {
      {0, 0, 100, true, false, ContinueRoute::Refused},
      {0, 0, 100, true, true, ContinueRoute::Refused},
      {0, 1, 100, true, false, ContinueRoute::Market},  // the market makes its own refusal
      {0, 1, 40, true, true, ContinueRoute::Market},
      {0, 1, 40, false, false, ContinueRoute::Signup},
      {0, 0, 99, true, false, ContinueRoute::Signup},
      {0, 0, 0, true, true, ContinueRoute::Challenge},
      {1, 1, 0, true, false, ContinueRoute::Market},
      {1, 0, 0, true, true, ContinueRoute::NetRace},
      {1, 0, 100, true, false, ContinueRoute::Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "net " << c.net << " weapons " << c.weapons << " damage " << c.damage
                                    << " leads " << c.leads);
    MpConnected = c.net;
    GameFlags.weapons_on = c.weapons;
    me().damage = c.damage;
    // The fixture leaves the other drivers at 0 points, so this one rival decides whether the
    // player leads.
    Roster[3].points = 40;
    me().points = c.leads ? 41 : 40;  // a tie for first is no lead
    EXPECT_EQ(hub_continue_route(c.market_open), c.route);
  }
}

TEST_F(ShopRules, CursorMoves) {
  using K = CursorKey;
  struct Case {
    int from;
    K key;
    // Box 0 is the dealer, set apart from the row of boxes 1 to 5. Left and Right on it browse the
    // models instead of moving, and this counts as moved although the target stays 0; Right
    // therefore does not lead from 0 to 1, only Down does. The row ends at 5 without wrapping,
    // unlike the models below.
    int to, browse;
    bool moved;
  } cases[] = {
      {1, K::Up, 0, 0, true},     {0, K::Up, 0, 0, false},    {2, K::Up, 2, 0, false},
      {5, K::Up, 5, 0, false},    {0, K::Down, 1, 0, true},   {1, K::Down, 1, 0, false},
      {3, K::Down, 3, 0, false},  {1, K::Left, 0, 0, true},   {5, K::Left, 4, 0, true},
      {3, K::Left, 2, 0, true},   {0, K::Left, 0, -1, true},  {0, K::Right, 0, 1, true},
      {1, K::Right, 2, 0, true},  {4, K::Right, 5, 0, true},  {5, K::Right, 5, 0, false},
  };
  for (const Case& c : cases) {
    CursorMove m = hub_cursor_move(c.from, c.key);
    EXPECT_EQ(m.target, c.to) << c.from << " " << static_cast<int>(c.key);
    EXPECT_EQ(m.browse, c.browse) << c.from << " " << static_cast<int>(c.key);
    EXPECT_EQ(m.moved, c.moved) << c.from << " " << static_cast<int>(c.key);
  }
  EXPECT_EQ(hub_browse_model(0, -1), 5);  // Left on the Vagabond shows the Deliverator
  EXPECT_EQ(hub_browse_model(5, 1), 0);
  EXPECT_EQ(hub_browse_model(2, 1), 3);
  EXPECT_EQ(hub_browse_model(2, -1), 1);
}

// Shows every due dialogue in turn, as the hub's entry sequence does.
std::vector<HubDialogue> entry_order(HubEntryDialogues&& dialogues = {}) {
  std::vector<HubDialogue> order;
  // Bounded, so that a dialogue shown again and again fails instead of hanging.
  for (HubDialogue d = dialogues.first(); d != HubDialogue::None && order.size() < 20; d = dialogues.next()) {
    order.push_back(d);
    dialogues.settle(d);
  }
  return order;
}

TEST_F(ShopRules, EntryDialoguesInOrderAndSettled) {
  using D = HubDialogue;
  // An undamaged car and 5000 in hand keep the ruin dialogue out of the list.
  car(1, 2500, 0, 5000);
  CareerEventFlags.intro_first_turn = 1;
  CareerEventFlags.lapped = 1;
  CareerEventFlags.win_streak = 3;
  CareerEventFlags.no_damage_bonus = 1;
  CareerEventFlags.all_wrecked_bonus = 1;
  // A reward may be negative and still be due: -2 here and -1 further down both bring up the
  // dialogue.
  SideJobState.pill_reward = -2;
  SideJobState.hit_reward = 4;
  me().loan_tier = 2;
  me().loan_races = 4;
  EXPECT_TRUE(hub_dialogue_pending_flags());
  EXPECT_EQ(entry_order(),
            (std::vector<D>{D::Welcome, D::Lapped, D::Streak, D::NoDamage, D::Kill, D::PillRun, D::HitJob, D::LoanDue}));
  const CareerEventFlagsRec& f = CareerEventFlags;
  EXPECT_EQ(f.intro_first_turn + f.lapped + f.win_streak + f.no_damage_bonus + f.all_wrecked_bonus, 0);
  EXPECT_EQ(SideJobState.pill_reward, 0);
  EXPECT_EQ(SideJobState.hit_reward, 0);
  EXPECT_EQ(me().loan_tier, -1);
  EXPECT_EQ(me().loan_races, -1);
  EXPECT_FALSE(hub_dialogue_pending_flags());

  // Only what triggers exactly: a streak of 2 or 4 is no bonus, loan_races 3 not due.
  CareerEventFlags.win_streak = 2;
  me().loan_races = 3;
  EXPECT_EQ(entry_order(), std::vector<D>{});
  CareerEventFlags.win_streak = 3;
  SideJobState.pill_reward = -1;
  EXPECT_EQ(entry_order(), (std::vector<D>{D::Streak, D::PillRun}));
  // The welcome only as the first dialogue.
  CareerEventFlags.intro_first_turn = 1;
  // The other dialogues were settled by the call above, so the welcome is the only one left.
  // next() passes over it without clearing its flag, and first() can still return it.
  HubEntryDialogues later;
  EXPECT_EQ(later.next(), D::None);
  EXPECT_EQ(later.first(), D::Welcome);
}

TEST_F(ShopRules, TheRaceLostDialogueFollowsAFourthPlaceUnlessLappedOrRuined) {
  struct Case {
    int net, finish, welcome, lapped;
    bool ruined, due;
  } cases[] = {
      {0, 4, 0, 0, false, true},  {0, 3, 0, 0, false, false}, {0, 4, 0, 1, false, false},
      {0, 4, 1, 1, false, false},  // lapped after the welcome still counts
      {0, 4, 1, 0, false, true},  {0, 4, 0, 0, true, false},  {1, 4, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "net " << c.net << " finish " << c.finish << " welcome " << c.welcome
                                    << " lapped " << c.lapped << " ruined " << c.ruined);
    MpConnected = c.net;
    CareerEventFlags.hub_finish_place = c.finish;
    CareerEventFlags.intro_first_turn = c.welcome;
    CareerEventFlags.lapped = c.lapped;
    // The ruined variant has a trade-in of 0 and 900 in hand; the other has the same money but an
    // undamaged car.
    c.ruined ? car(5, 45000, 96, 900) : car(5, 45000, 0, 900);
    HubEntryDialogues dialogues;
    // Settling clears the lapped flag, so by the time race_lost_due() is asked the object itself
    // must remember that the player was lapped. That is why one object is used for the whole
    // sequence.
    for (HubDialogue d = dialogues.first(); d != HubDialogue::None; d = dialogues.next()) dialogues.settle(d);
    EXPECT_EQ(dialogues.race_lost_due(), c.due);
  }
}

TEST_F(ShopRules, RuinEndsACareerAndTopsUpANetworkPlayer) {
  // A Deliverator worth 45000 with damage 96, weapons off: trade-in 0, less than a repair step.
  car(5, 45000, 96, 900);
  EXPECT_TRUE(hub_player_ruined());
  EXPECT_FALSE(hub_player_solvent());
  EXPECT_EQ(entry_order(), std::vector<HubDialogue>{HubDialogue::Ruined});
  EXPECT_EQ(me().money, 900);  // a single-player ruin ends the career instead

  struct Case {
    int32_t money, damage;
    bool ruined, solvent;
  } cases[] = {{1625, 96, false, false}, {900, 95, false, false}, {999, 100, true, false}, {2000, 0, false, true}};
  for (const Case& c : cases) {
    me().money = c.money;
    me().damage = c.damage;
    EXPECT_EQ(hub_player_ruined(), c.ruined) << c.money << " " << c.damage;
    EXPECT_EQ(hub_player_solvent(), c.solvent) << c.money << " " << c.damage;
  }
  // The trade-in counts: a Deliverator worth 70000 with damage 96 still brings 17500 - 15552.
  car(5, 70000, 96, 0);
  // The 1948 this leaves is more than the 1625 that was enough above, so the player can go on with
  // no money at all.
  EXPECT_FALSE(hub_player_ruined());

  MpConnected = 1;
  struct {
    int32_t start, money;
  } net[] = {{10000, 2495}, {100, 515}, {12345, 2964}};
  // The money is replaced, not added to: 495 plus a fifth of the start money, rounded down. 12345
  // gives 495 + 2469 = 2964, and the 900 held before is gone.
  for (auto& c : net) {
    GameFlags.net_start_money = c.start;
    car(5, 45000, 96, 900);
    EXPECT_FALSE(HubEntryDialogues{}.settle(HubDialogue::Ruined));
    EXPECT_EQ(me().money, c.money) << c.start;
  }
  // Topped up but still ruined (little start money): shown once, not forever.
  GameFlags.net_start_money = 100;
  car(5, 45000, 96, 900);
  EXPECT_EQ(entry_order(), std::vector<HubDialogue>{HubDialogue::Ruined});
  EXPECT_TRUE(hub_player_ruined());
}

TEST_F(ShopRules, HiddenWords) {
  // Keys are matched by keyboard scan code, not by character.
  const uint8_t L = 38, O = 24, T = 20, F = 33, P = 25, M = 50, I = 23, D = 32, A = 30, S = 31, G = 34, R = 19,
                Y = 21;
  struct Case {
    std::vector<uint8_t> typed;
    // A word counts only when its last letter is the latest key pressed. Earlier keys do not
    // matter, so A before LOOT still gives 1, but one key more, such as a second S after MIDAS,
    // gives 0.
    int word;
  } cases[] = {
      {{L, O, O, T}, 1},       {{A, L, O, O, T}, 1}, {{F, L, O, P}, 4},       {{M, I, D, A, S}, 2},
      {{G, L, O, R, Y}, 3},    {{I, D, A, S}, 0},    {{L, O, R, Y}, 0},       {{L, O, O, T, 72}, 0},
      {{M, I, D, A, S, S}, 0}, {{}, 0},              {{L, O, T}, 0},
  };
  for (const Case& c : cases) {
    // Each case needs an empty history, since letters left from the case before could complete a
    // word.
    uint8_t history[kKeyHistory] = {};
    for (uint8_t k : c.typed) hub_key_history_push(history, k, true);
    EXPECT_EQ(hub_match_cheat_word(history), c.word) << c.typed.size();
  }
  // In a network game the history shifts but keeps nothing.
  uint8_t history[kKeyHistory] = {};
  for (uint8_t k : {L, O, O}) hub_key_history_push(history, k, true);
  hub_key_history_push(history, T, false);
  EXPECT_EQ(hub_match_cheat_word(history), 0);

  me().money = 495;
  me().points = 5;
  // Words 1 and 2 change money and answer false, 3 and 4 change points and answer true. Word 1
  // adds 1000, word 2 sets the amount to 500000 whatever was there, and 3 and 4 move the points by
  // ten up and down.
  EXPECT_FALSE(hub_apply_cheat_word(1));
  EXPECT_EQ(me().money, 1495);
  EXPECT_FALSE(hub_apply_cheat_word(2));
  EXPECT_EQ(me().money, 500000);
  EXPECT_TRUE(hub_apply_cheat_word(3));
  EXPECT_EQ(me().points, 15);
  EXPECT_TRUE(hub_apply_cheat_word(4));
  EXPECT_EQ(me().points, 5);
  // Only 647 is left below the int32 limit, so adding 1000 must stop at 2147483647 instead of
  // overflowing to a negative amount.
  me().money = 2147483000;
  hub_apply_cheat_word(1);
  EXPECT_EQ(me().money, 2147483647);
}

TEST_F(ShopRules, PanelAnimationsWrapAndTheArmourSwings) {
  // The second argument is the number of frames, so the last one shown is one less: 23 of 24 goes
  // back to 0.
  EXPECT_EQ(hub_anim_wrap(0, 24), 1);
  EXPECT_EQ(hub_anim_wrap(23, 24), 0);
  EXPECT_EQ(hub_anim_wrap(22, 23), 0);
  EXPECT_EQ(hub_anim_wrap(63, 64), 0);
  // Both values must be kept between calls: a frame such as 7 is passed on the way up and on the
  // way down, and only the second variable tells which.
  int32_t frame = 0, falling = 0;
  std::vector<int32_t> seen;
  for (int i = 0; i < 32; ++i) {
    hub_armour_anim_step(frame, falling);
    seen.push_back(frame);
  }
  std::vector<int32_t> expected;
  // The step comes before the frame is noted, so the list starts at 1. The end frames 15 and 0 are
  // not shown twice, which makes a cycle of 30 steps; the last two of the 32 show it starting
  // again.
  for (int f = 1; f <= 15; ++f) expected.push_back(f);
  for (int f = 14; f >= 0; --f) expected.push_back(f);
  expected.push_back(1);
  expected.push_back(2);
  EXPECT_EQ(seen, expected);
}

}  // namespace
