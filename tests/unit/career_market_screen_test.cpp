// The underground market in-process with the generated pictures and scripted
// keys: the Vagabond's shopping with its refusals, the introduction, the music
// and its fades, the sole leader's sabotage, the loan shark's panels, where
// Continue leads (the sign-up, the challenge, a network race), a network game that ends under the market, and a quick-load
// that brings the loaded car's prices.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "career/loan.h"
#include "career/market.h"
#include "career/market_screen.h"
#include "career/market_texts.h"
#include "career/save_slots.h"
#include "career/shop_panels.h"
#include "career/shop_texts.h"
#include "career/signup.h"
#include "career_screen_rig.h"
#include "format/market_art.h"
#include "frontend/main_menu.h"
#include "menu/msglog.h"

namespace {

using namespace career_rig;

class MarketScreen : public CareerScreens {
 protected:
  void open(std::vector<int> keys) {
    market_set_prices();
    run(keys, market_menu_run);
  }
  // The good's picture in its box; the price stands over the bottom rows of one on sale.
  static bool good_shows(int good, bool on_sale) {
    const int frame = on_sale ? market_art::on_sale_frame(good) : market_art::sold_out_frame(good);
    return shows(menu_res(market_art::kGoods) + frame * market_art::kFrameBytes, market_art::kSide, 16 + 104 * good,
                 253, market_art::kSide, on_sale ? 335 - 253 : market_art::kSide);
  }
  // The text box shows these lines when drawing them again changes nothing.
  static bool text_box_shows(const PanelText& text) {
    std::vector<uint8_t> before(DrawTarget, DrawTarget + 640 * 480);
    const char* lines[kPanelLines];
    for (int k = 0; k < kPanelLines; ++k) lines[k] = text[k].c_str();
    shop_draw_text_box(lines);
    return std::memcmp(before.data(), DrawTarget, before.size()) == 0;
  }
};

TEST_F(MarketScreen, AVagabondShopsWithFiveHundredDollars) {
  me().money = 495;
  CareerEventFlags.market_intro_pending = 1;
  // The shop's music stands in order 7; the market plays its own from order 49.
  snd_music_seek(7 * 256 + 5);
  int max_order = 0;
  EachTick = [&] { max_order = std::max(max_order, snd_music_position() / 256); };
  // F1 is dropped by the introduction's wait, Enter closes it (and the key
  // after it is dropped); Left to the mines, buy; Right, buy the bumpers;
  // Right, the rocket fuel is $130 too dear; Left twice, the mines again: sold
  // out; Left to the loan shark, Right does nothing there; Enter: no loans for
  // Vagabonds; Esc.
  open({kScanF1, kScanEnter, kScanF1, kScanKpLeft, kScanKpLeft, kScanKpLeft, kScanKpLeft, kScanEnter, kScanKpRight,
        kScanEnter, kScanKpRight, kScanEnter, kScanKpLeft, kScanKpLeft, kScanEnter, kScanKpLeft, kScanKpRight,
        kScanEnter, kScanEsc});
  EXPECT_EQ(me().money, 145);
  EXPECT_EQ(me().mines, 8);
  EXPECT_EQ(me().spikes, 1);
  EXPECT_EQ(me().rocket_fuel, 0);
  EXPECT_EQ(me().loan_tier, -1);
  EXPECT_EQ(Slot[1], (times(4, 26) + std::vector<int>{28, 26, 28, 26, 26, 26, 26}));
  EXPECT_EQ(Slot[2], (std::vector<int>{23, 23, 23}));
  EXPECT_TRUE(good_shows(kGoodMines, false));
  EXPECT_TRUE(good_shows(kGoodSpikes, false));
  EXPECT_TRUE(good_shows(kGoodFuel, true));
  EXPECT_TRUE(text_box_shows(kLoanDenied));
  // Esc back to the shop, which fades the menu music in at the order it had.
  CareerEventFlagsRec& f = CareerEventFlags;
  EXPECT_EQ(f.market_intro_pending, 0);
  EXPECT_EQ(f.back_from_race, 1);
  EXPECT_EQ(f.music_fade_in_pending, 1);
  EXPECT_EQ(menu_music_position, 7 * 256);
  EXPECT_GE(max_order, 49);
  EXPECT_EQ(SoundVolumes.master, 0u);
}

TEST_F(MarketScreen, TheIntroductionComesOnceAndWaitsForItsContinue) {
  CareerEventFlags.market_intro_pending = 1;
  // Enter held from the shop: the wait reads no key for its first eleven turns.
  int32_t start = 0, read_at = 0;
  EachTick = [&] {
    if (!start) start = timer_counter();
    if (Script.size() == 1 && !read_at) read_at = timer_counter();
  };
  open({kScanF1, kScanEnter, kScanF1, kScanEsc});
  EXPECT_EQ(CareerEventFlags.market_intro_pending, 0);
  // The shop's fade out (51 ticks) and the market's fade in (50), then twelve
  // turns of two ticks before Enter is taken.
  EXPECT_GE(read_at - start, 51 + 50 + 2 * 11);
  // Nothing of the introduction's box is left between the market's boxes.
  EXPECT_EQ(std::memcmp(DrawTarget + 236 * 640, MenuBackground + 236 * 640, 544), 0);
  CareerEventFlags.back_from_race = 0;
  Slot[1].clear();
  open({kScanEsc});  // no introduction, nothing to drop
}

TEST_F(MarketScreen, ASoleLeaderIsSoldNoSabotage) {
  me().points = 200;
  me().money = 100000;
  career_update_leader_flag();
  ASSERT_EQ(MarketStock.sabotage, 0);
  open({kScanKpLeft, kScanEnter, kScanEsc});
  EXPECT_EQ(me().sabotage, 0);
  EXPECT_EQ(me().money, 100000);
  EXPECT_EQ(Slot[2], std::vector<int>{23});
  EXPECT_TRUE(good_shows(kGoodSabotage, false));
  EXPECT_TRUE(text_box_shows(kMarketNoSabotage));

  // Tied on points: on sale, and bought.
  Roster[0].points = 200;
  career_update_leader_flag();
  CareerEventFlags.back_from_race = 0;
  open({kScanKpLeft, kScanEnter, kScanEsc});
  EXPECT_EQ(me().sabotage, 1);
  EXPECT_EQ(me().money, 100000 - 250);
  EXPECT_TRUE(good_shows(kGoodSabotage, false));
  EXPECT_TRUE(text_box_shows(kMarketBought[kGoodSabotage]));
}

TEST_F(MarketScreen, TheLoanSharkLendsAndIsPaidBack) {
  me().car_model = 5;
  me().money = 1000;
  // Left four times and Up to the loan shark: borrow, then pay back at once.
  open({kScanKpLeft, kScanKpLeft, kScanKpLeft, kScanKpLeft, kScanKpUp, kScanEnter, kScanEnter, kScanEsc});
  EXPECT_EQ(me().money, 1000);
  EXPECT_EQ(me().loan_tier, -1);
  EXPECT_EQ(me().loan_races, -1);
  EXPECT_EQ(Slot[1], (times(5, 26) + std::vector<int>{29, 29}));
  EXPECT_TRUE(text_box_shows(kLoanPaidBack));

  // Two races later with too little money: the refusal, and the amount stays shown.
  CareerEventFlags.back_from_race = 0;
  me().loan_tier = 0;
  me().loan_races = 3;
  me().money = 15999;
  Slot[1].clear();
  open({kScanKpLeft, kScanKpLeft, kScanKpLeft, kScanKpLeft, kScanKpUp, kScanEnter, kScanKpDown, kScanKpUp, kScanEsc});
  EXPECT_EQ(me().money, 15999);
  EXPECT_EQ(me().loan_races, 3);
  EXPECT_EQ(Slot[2], std::vector<int>{23});
  EXPECT_TRUE(text_box_shows(loan_open_text(16000)));

  // A new loan: the granted panel for the tier.
  CareerEventFlags.back_from_race = 0;
  me().loan_tier = me().loan_races = -1;
  me().car_model = 3;
  open({kScanKpLeft, kScanKpLeft, kScanKpLeft, kScanKpLeft, kScanKpUp, kScanEnter, kScanEsc});
  EXPECT_EQ(me().loan_tier, 2);
  EXPECT_EQ(me().money, 15999 + 6000);
  const char* const* granted = kLoanGranted[2];
  PanelText expected;
  for (int k = 0; k < kPanelLines; ++k) expected[k] = granted[k];
  EXPECT_TRUE(text_box_shows(expected));
}

TEST_F(MarketScreen, ContinueLeadsToTheNextRaceOrIsRefused) {
  // Esc is every key after Continue's Enter: the sign-up is missed, the
  // challenge declined, and the network race's start finds the game left.
  enum class Next { Signup, Challenge, NetRace, Refused };
  struct Case {
    int32_t points, damage;
    bool net;
    Next next;
  } cases[] = {
      {0, 99, false, Next::Signup},
      {500, 0, false, Next::Challenge},
      {500, 0, true, Next::NetRace},
      {0, 100, false, Next::Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    trap.clear();
    Slot[1].clear();
    Slot[2].clear();
    CareerEventFlags.back_from_race = 0;
    CareerEventFlags.netgame_race_skipped = 0;
    // A fresh roster each time: the turns before sorted the standings.
    career_roster_new();
    SignupGrid = {};
    SignupGrid.player_class = -1;
    TrackOffer = {{}, {}, {-1, -1, -1}};
    msglog_visible = 1;
    me().points = c.points;
    me().damage = c.damage;
    MpConnected = c.net;
    MenuAbortFlag = c.net;
    open(c.next != Next::Refused ? std::vector<int>{kScanEnter} : std::vector<int>{kScanEnter, kScanEsc});
    MpConnected = 0;
    MenuAbortFlag = 0;
    EXPECT_EQ(CareerEventFlags.back_from_race, 1);
    // The sign-up makes its offers, the declined challenge scores the old ones.
    EXPECT_EQ(TrackOffer.previous[0] != -1, c.next == Next::Signup);
    EXPECT_EQ(signup_all_full(), c.next == Next::Signup || c.next == Next::Challenge);
    // The pre-race screen hides the message area; a network start that finds
    // the game left goes no further.
    EXPECT_EQ(msglog_visible, c.next == Next::NetRace ? 0 : 1);
    if (c.next == Next::NetRace) {
      EXPECT_EQ(CareerEventFlags.netgame_race_skipped, 1);
    }
    if (c.next != Next::Refused) {
      ASSERT_FALSE(Slot[1].empty());
      EXPECT_EQ(Slot[1].front(), 24);
      EXPECT_EQ(market_cursor, kMarketFirstGood + kGoodSabotage);
      // Back from the next screen the music is not faded: the screens after it raised it.
      EXPECT_NE(SoundVolumes.master, 0u);
      EXPECT_EQ(CareerEventFlags.music_fade_in_pending, 0);
    } else {
      EXPECT_EQ(Slot[2], std::vector<int>{23});
      EXPECT_TRUE(text_box_shows(kMarketRepairFirst));
    }
  }
}

TEST_F(MarketScreen, ANetworkGameEndingClosesTheMarket) {
  MpConnected = 1;
  market_set_prices();
  // F1 (the chat) turn after turn until the network game ends under the market.
  Script.assign(200, kScanF1);
  int32_t end_at = 0;
  EachTick = [&] {
    if (!end_at) end_at = timer_counter() + 150;
    if (timer_counter() == end_at) MenuAbortFlag = 1;
  };
  market_menu_run();
  MpConnected = 0;
  EXPECT_FALSE(Script.empty());
  EXPECT_EQ(CareerEventFlags.back_from_race, 1);
  EXPECT_EQ(CareerEventFlags.netgame_race_skipped, 1);
  EXPECT_EQ(CareerEventFlags.music_fade_in_pending, 0);
  // Left at once: no fade out after the fade in.
  EXPECT_EQ(SoundVolumes.master, 1310u * 49);
}

TEST_F(MarketScreen, AQuickLoadBringsTheLoadedCarsPrices) {
  // A Deliverator career in the quick-save slot; the market opens for a Vagabond.
  me().car_model = 5;
  me().money = 50000;
  ASSERT_TRUE(save_write_slot(kQuickSlot, "Quicksave Slot"));
  me().car_model = 0;
  me().money = 495;
  // F3 held; the key of that turn, and three the message box takes (one it
  // drops when it opens, the one that closes it, one it drops when it closes).
  open({kHoldF3, kScanF1, kScanF1, kScanF1, kScanF1, kScanKpLeft, kScanKpLeft, kScanKpLeft, kScanKpLeft, kScanEnter,
        kScanEsc});
  EXPECT_EQ(me().car_model, 5);
  EXPECT_EQ(market_price(kGoodMines), 2525);
  EXPECT_EQ(me().money, 50000 - 2525);
  EXPECT_EQ(me().mines, 8);
}

}  // namespace
