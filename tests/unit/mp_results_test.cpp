// The results panel of a network game on the generated menu pictures: the
// panel over the menu screen, one line per player from the last row to the
// first, the local player's line in the highlight ink.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/font.h"
#include "core/video.h"
#include "menu/menu_res.h"
#include "netscreens/netscreens.h"
#include "records/roster.h"
#include "test_support.h"

namespace {

constexpr int kW = 640;
constexpr uint8_t kHighlightInk = 250, kNormalInk = 251;  // the inks of the two small-font sheets

class MpResults : public DummyVideoTest {
 protected:
  void SetUp() override {
    menu_alloc_backbuffer();
    menu_load_res_main();
    std::memcpy(DrawTarget, MenuBackground, kMenuBufferBytes);
    saved_ = GameFlags;
    std::memcpy(saved_rows_, Roster, sizeof saved_rows_);
  }
  void TearDown() override {
    menu_free_res_main();
    GameFlags = saved_;
    std::memcpy(Roster, saved_rows_, sizeof saved_rows_);
  }
  static void player(int row, const char* name, int points, int income) {
    std::memset(Roster[row].name, 0, sizeof Roster[row].name);
    std::strncpy(Roster[row].name, name, sizeof Roster[row].name - 1);
    Roster[row].points = points;
    Roster[row].total_income = income;
  }
  // The inks found in the rows of a line, from column x0 to x1.
  static std::vector<uint8_t> inks(int y, int x0, int x1) {
    std::vector<uint8_t> found;
    for (int r = y; r < y + 12; ++r)
      for (int x = x0; x < x1; ++x) {
        const uint8_t v = DrawTarget[r * kW + x];
        if ((v == kHighlightInk || v == kNormalInk) && std::find(found.begin(), found.end(), v) == found.end())
          found.push_back(v);
      }
    return found;
  }

  ScopedCwd cwd_{data_set_dir()};
  GameFlagsRec saved_{};
  DriverRecord saved_rows_[4]{};
};

TEST_F(MpResults, ThreePlayersShowFromTheLastRowWithTheLocalPlayerHighlighted) {
  GameFlags.net_player_count = 3;
  GameFlags.player_index = 1;
  player(0, "Ace", 6, 3000);
  player(1, "Bolt", 4, 2500);
  player(2, "Crush", 0, 0);
  mp_results_show();
  std::vector<uint8_t> shown(DrawTarget, DrawTarget + kMenuBufferBytes);

  // The same screen drawn from the expected lines alone: the panel, then
  // line k at y 195 + 39 k with row 2 - k, the local row in "[" ink.
  std::memcpy(DrawTarget, MenuBackground, kMenuBufferBytes);
  GameFlags.net_player_count = 0;  // the panel alone
  mp_results_show();
  const char* lines[3][4] = {{"{1.", "{Crush", "{0", "{$0"}, {"[2.", "[Bolt", "[4", "[$2500"},
                             {"{3.", "{Ace", "{6", "{$3000"}};
  const int columns[4] = {106, 164, 372, 459};
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 4; ++c) text_draw_markup_xy(lines[k][c], columns[c], 195 + 39 * k);
  EXPECT_TRUE(std::equal(shown.begin(), shown.end(), DrawTarget));

  std::memcpy(DrawTarget, shown.data(), kMenuBufferBytes);
  EXPECT_EQ(inks(195, 106, 560), std::vector<uint8_t>{kNormalInk});
  EXPECT_EQ(inks(234, 106, 560), std::vector<uint8_t>{kHighlightInk});
  EXPECT_EQ(inks(273, 106, 560), std::vector<uint8_t>{kNormalInk});
  EXPECT_TRUE(inks(312, 106, 560).empty()) << "no fourth line";
}

TEST_F(MpResults, ThePanelLiesOverTheMenuScreenWithItsCornersSeeThrough) {
  GameFlags.net_player_count = 0;
  mp_results_show();
  EXPECT_EQ(DrawTarget[85 * kW + 75], MenuBackground[85 * kW + 75]) << "a corner shows the screen beneath";
  EXPECT_EQ(DrawTarget[84 * kW + 300], MenuBackground[84 * kW + 300]) << "nothing above the panel";
  EXPECT_EQ(DrawTarget[364 * kW + 300], MenuBackground[364 * kW + 300]) << "nothing below it";
  int changed = 0;
  for (int y = 85; y < 85 + 279; ++y)
    for (int x = 75; x < 75 + 489; ++x) changed += DrawTarget[y * kW + x] != MenuBackground[y * kW + x];
  EXPECT_GT(changed, 489 * 279 * 9 / 10) << "the panel covers its place";
}

TEST_F(MpResults, ANameThatFillsItsFieldEndsThere) {
  GameFlags.net_player_count = 2;
  GameFlags.player_index = 0;
  player(0, "Ace", 1, 1);
  std::memset(Roster[1].name, 'W', sizeof Roster[1].name);  // no end from another node
  mp_results_show();
  std::vector<uint8_t> shown(DrawTarget, DrawTarget + kMenuBufferBytes);
  std::memcpy(DrawTarget, MenuBackground, kMenuBufferBytes);
  GameFlags.net_player_count = 0;
  mp_results_show();
  text_draw_markup_xy(("{" + std::string(sizeof Roster[1].name, 'W')).c_str(), 164, 195);
  for (int r = 195; r < 207; ++r)
    EXPECT_TRUE(std::equal(shown.begin() + r * kW + 164, shown.begin() + r * kW + 372, DrawTarget + r * kW + 164))
        << "row " << r;
}

}  // namespace
