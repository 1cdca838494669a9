// The shop hub in-process with the generated menu pictures, scripted keys on
// the virtual clock and the effects it plays: upgrades, repairs and Continue,
// the money check, the dealer's trade with its question and colour choice,
// the cursor and the hidden words, a quick-load that brings the loaded car's
// dealer and prices, ruin in both game kinds, and the status panel.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "career/market_prices.h"
#include "career/save_slots.h"
#include "career/shop_hub.h"
#include "career/shop_panels.h"
#include "career/signup.h"
#include "career_screen_rig.h"
#include "core/clock.h"
#include "core/keyboard.h"
#include "core/palette.h"
#include "core/timer.h"
#include "core/video.h"
#include "format/fonts.h"
#include "format/shop_art.h"
#include "menu/menu.h"
#include "menu/menu_res.h"
#include "menu/widgets.h"
#include "net/transport.h"
#include "records/career_state.h"
#include "records/roster.h"
#include "shop_rig.h"
#include "sound/control.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using shop_rig::car;
using shop_rig::me;

using namespace career_rig;

class ShopHub : public CareerScreens {
 protected:
  void SetUp() override {
    CareerScreens::SetUp();
    GameFlags.weapons_on = 0;
    me().colour = 40;
  }
  // The hub with a script; its first display drops the key pending at its end.
  void run(std::vector<int> keys) {
    keys.insert(keys.begin(), kScanF1);
    CareerScreens::run(keys, hub_run);
  }
};

TEST_F(ShopHub, AnUpgradeARepairAndContinue) {
  car(0, 500, 25, 2000);
  // Continue, Left to the engine, buy; Right to repair, one step; Right to Continue, leave.
  run({kScanKpLeft, kScanKpLeft, kScanKpLeft, kScanKpLeft, kScanEnter, kScanKpRight, kScanKpRight, kScanKpRight,
       kScanEnter, kScanKpRight, kScanEnter});
  EXPECT_EQ(me().engine_level, 1);
  EXPECT_EQ(me().damage, 15);
  EXPECT_EQ(me().money, 2000 - 1000 - 45);
  EXPECT_EQ(me().car_value, 500 + 1000 + 45);
  // Without weapons Continue leads to the sign-up; Esc there fills the races
  // without the player (the missed sign-up's sound), and the turn comes back
  // to the shop as from a race.
  EXPECT_EQ(Slot[1], (times(4, 26) + std::vector<int>{28} + times(3, 26) + std::vector<int>{31, 26, 24, 23}));
  EXPECT_EQ(SignupGrid.player_class, -1);
  EXPECT_TRUE(signup_all_full());
  EXPECT_EQ(CareerEventFlags.back_from_race, 0);
  EXPECT_EQ(HubState.hub_cursor, kHubBoxContinue);
  // The hub leaves drawing on the second buffer.
  EXPECT_EQ(DrawTarget, SaveBuffer);
}

TEST_F(ShopHub, ShortOfMoneyOrAWreckChangesNothing) {
  car(0, 500, 100, 40);
  // The engine (1000) and a repair step (45) cost too much; Continue with a wreck is refused.
  run({kScanKpLeft, kScanKpLeft, kScanKpLeft, kScanKpLeft, kScanEnter, kScanKpRight, kScanKpRight, kScanKpRight,
       kScanEnter, kScanKpRight, kScanEnter});
  EXPECT_EQ(me().engine_level, 0);
  EXPECT_EQ(me().damage, 100);
  EXPECT_EQ(me().money, 40);
  EXPECT_EQ(me().car_value, 500);
  EXPECT_EQ(Slot[1], times(4, 26) + times(4, 26));
  EXPECT_EQ(Slot[2], times(3, 23));
  EXPECT_EQ(trap.output().find("sign-up"), std::string::npos);
}

TEST_F(ShopHub, TheDealerTradesAndTheNewCarGetsItsColour) {
  car(0, 500, 0, 5000);
  ASSERT_EQ(HubState.dealer_model, 1);  // the shop set shows the model above the player's
  run({kScanKpLeft, kScanKpLeft, kScanKpLeft, kScanKpLeft, kScanKpLeft,  // to the dealer
       kScanEnter, kScanKpRight, kScanKpLeft, kScanEnter,      // the Dervish: no, yes, buy
       kScanKpRight, kScanKpRight, kScanKpLeft, kScanKpRight, kScanEnter,  // the colour
       kScanEnter,                                 // the Sentinel now shown is too dear
       kScanKpLeft, kScanEnter, kScanEsc});                  // back to the Dervish: asked, answered Esc
  EXPECT_EQ(me().car_model, 1);
  EXPECT_EQ(me().money, 5000 - (2500 - 120));
  EXPECT_EQ(me().car_value, 2500);
  EXPECT_EQ(me().colour, 44);
  EXPECT_EQ(MenuPaletteIn.player_colour, 44);
  EXPECT_EQ(HubState.dealer_model, 1);
  EXPECT_EQ(Slot[1], (times(5, 26) + std::vector<int>{28, 25, 25, 28, 26, 28}));
  EXPECT_EQ(Slot[5], std::vector<int>{4});
  EXPECT_EQ(Slot[2], std::vector<int>{23});
}

TEST_F(ShopHub, CursorBrowsingAndAHiddenWord) {
  car(5, 45000, 0, 495);
  HubState.dealer_model = 0;
  // Right on Continue does nothing and is silent; Left on the dealer goes from
  // the Vagabond round to the Deliverator.
  run({kScanKpRight, kScanKpLeft, kScanKpLeft, kScanKpLeft, kScanKpLeft, kScanKpLeft, kScanKpLeft, kScanL, kScanO,
       kScanO, kScanT});
  EXPECT_EQ(Slot[1], times(6, 26));
  EXPECT_EQ(HubState.dealer_model, 5);
  EXPECT_EQ(me().money, 1495);
}

TEST_F(ShopHub, NoHiddenWordsInANetworkGame) {
  MpConnected = 1;
  car(0, 500, 0, 495);
  run({kScanL, kScanO, kScanO, kScanT});
  EXPECT_EQ(me().money, 495);
}

TEST_F(ShopHub, AQuickLoadBringsTheLoadedCarsDealerAndPrices) {
  car(4, 30000, 0, 7000);
  ASSERT_TRUE(save_write_slot(kQuickSlot, "q"));
  car(0, 500, 0, 495);
  market_set_prices();
  run({kHoldF3, kScanSpace});
  EXPECT_EQ(me().car_model, 4);
  EXPECT_EQ(me().money, 7000);
  EXPECT_EQ(HubState.dealer_model, 5);
  EXPECT_EQ(MarketPrices.mines_price, 1250);
  EXPECT_EQ(MarketPrices.sabotage_price, 2125);
}

TEST_F(ShopHub, ARuinedDriverEndsTheCareer) {
  // A Deliverator worth 45000 with damage 96 and $900, weapons off.
  car(5, 45000, 96, 900);
  CareerEventFlags.back_from_race = 1;
  CareerEventFlags.hub_finish_place = 4;
  menu_set_text(1, 0, "Continue Racing");
  Script.push_back(kScanF1);
  hub_run();  // returns by itself
  EXPECT_EQ(me().money, 495);
  EXPECT_EQ(me().car_model, 0);
  EXPECT_STREQ(menu_text(1, 0), "Start A New Game");
  EXPECT_EQ(CareerEventFlags.hub_finish_place, 0);
}

TEST_F(ShopHub, ARuinedNetworkPlayerIsToppedUp) {
  MpConnected = 1;
  car(5, 45000, 96, 900);
  CareerEventFlags.back_from_race = 1;
  CareerEventFlags.music_fade_in_pending = 1;
  run({});
  EXPECT_EQ(me().money, 495 + 2000);
  EXPECT_EQ(me().car_model, 5);
  EXPECT_EQ(CareerEventFlags.music_fade_in_pending, 0);
}

// Both key blocks move the cursors of the hub and the market alike.
TEST(ShopKeys, EnterAndTheArrowsOfBothBlocks) {
  static std::string moved;
  static constexpr ShopCursorMoves kRecord = {[] { moved += "enter "; }, [] { moved += "up "; },
                                              [] { moved += "down "; },  [] { moved += "left "; },
                                              [] { moved += "right "; }};
  struct Case {
    int key;
    const char* moved;
  } cases[] = {
      {kScanEnter, "enter "}, {kScanKpEnter, "enter "}, {kScanUp, "up "},       {kScanKpUp, "up "},
      {kScanDown, "down "},   {kScanKpDown, "down "},   {kScanLeft, "left "},   {kScanKpLeft, "left "},
      {kScanRight, "right "}, {kScanKpRight, "right "}, {kScanEsc, ""},         {kScanSpace, ""},
  };
  for (const Case& c : cases) {
    moved.clear();
    shop_answer_key(c.key, kRecord);
    EXPECT_EQ(moved, c.moved) << c.key;
  }
}

TEST_F(ShopHub, TheStatusPanel) {
  car(1, 2500, 50, 12345678);
  me().engine_level = 1;
  DrawTarget = MenuBackBuffer;
  std::memset(DrawTarget, 0, kMenuBufferBytes);
  career_draw_status_panel();
  EXPECT_EQ(me().money, 9999999);
  auto px = [](int x, int y) { return MenuBackBuffer[y * 640 + x]; };
  // Damage 50: 22 pixels of bar in rows 306..310 from x 548.
  for (int y = 306; y <= 310; ++y) {
    EXPECT_EQ(px(548, y), 63);
    EXPECT_EQ(px(569, y), 63);
    EXPECT_NE(px(570, y), 63);
  }
  EXPECT_NE(px(548, 305), 63);
  // The Dervish's two engine pips: the first filled, the second empty, no third.
  const uint8_t* pips = menu_res(shop_art::kPips);
  ASSERT_NE(pips, nullptr);
  auto pip_at = [&](int x, int y, int frame) {
    for (int r = 0; r < shop_art::kPipH; ++r)
      for (int c = 0; c < shop_art::kPipW; ++c)
        if (px(x + c, y + r) != pips[frame * 200 + r * shop_art::kPipW + c]) return false;
    return true;
  };
  EXPECT_TRUE(pip_at(547, 233, 0));
  EXPECT_TRUE(pip_at(570, 233, shop_art::kPipEmpty));
  EXPECT_FALSE(pip_at(593, 233, shop_art::kPipEmpty));
  EXPECT_TRUE(pip_at(547, 281, shop_art::kPipEmpty));  // no armour bought
  // The money, in the ink of its font, keeps a row clear of the face above it.
  uint8_t money_ink = 0;
  for (int i = 0; i < font_format::kSheetCount; ++i)
    if (font_format::kSheets[i].id == font_format::kFontSmallHighlight) money_ink = font_format::kInk[i];
  int money_top = -1;
  for (int y = kStatusFaceY; y < kStatusMoneyY + 16 && money_top < 0; ++y)
    for (int x = kStatusX; x < 640; ++x)
      if (px(x, y) == money_ink) money_top = y;
  EXPECT_GT(money_top, kStatusFaceY + kFaceSide) << "the money's ink starts on row " << money_top;
}

// The fade in of the hub and the market: the music rises with it only when
// asked, and every other of its 50 ticks moves on the piece it shows.
TEST_F(ShopHub, TheFadeInRaisesTheMusicOnlyWhenAskedAndMovesItsPiece) {
  struct Case {
    bool music;
    FadeInShows shows;
    uint32_t master;
    bool spinner;
    int32_t continue_frame;  // of 23: 25 steps from frame 0 end on frame 2
  } cases[] = {
      {true, FadeInShows::Nothing, 49 * 1310, false, 0},
      {false, FadeInShows::Spinner, 0x1234, true, 0},
      {false, FadeInShows::ContinueAnim, 0x1234, false, 2},
  };
  DrawTarget = MenuBackBuffer;
  for (const Case& c : cases) {
    std::memset(DrawTarget, 0, kMenuBufferBytes);
    snd_set_master_volume(0x1234);
    HubState.continue_anim_frame = 0;
    shop_fade_in(c.music, c.shows);
    EXPECT_EQ(SoundVolumes.master, c.master);
    EXPECT_EQ(MenuBackBuffer[321 * 640 + 164] != 0, c.spinner) << "the spinner's cell at (164, 321)";
    EXPECT_EQ(HubState.continue_anim_frame, c.continue_frame) << int(c.shows);
  }
}

}  // namespace
