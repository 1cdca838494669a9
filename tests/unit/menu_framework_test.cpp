// The menu data and the logic that changes it: cursor search, the entry texts
// and flags of menus 0 to 2 for every career and network event.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "menu/menu.h"

namespace {

// The menu tables are global and the tests edit them in place, so they are reset on both sides of
// a test to keep changes from reaching the next.
class MenuData : public ::testing::Test {
 protected:
  void SetUp() override { menu_reset_all(); }
  void TearDown() override { menu_reset_all(); }
};

// One character for each entry, entry 0 on the left: "100101" means that 0, 3 and 5 can be
// selected. The length follows the entry count, so a wrong count fails the comparison too.
std::string flags(int menu) {
  std::string s;
  for (int e = 0; e < MenuDesc[menu].count; ++e) s += menu_enabled(menu, e) ? '1' : '0';
  return s;
}

TEST_F(MenuData, StartContentsMatchTheDescriptors) {
  struct Row {
    int menu, count, x, y, w, h, current;
    const char* first;
    const char* last;
    // Menu 2 starts with its first two entries off, which is why its cursor starts at 2 and not at
    // 0 like the others.
    const char* flags;
  } rows[] = {
      {0, 7, 145, 124, 349, 222, 0, "Start Racing", "Exit To DOS", "1111111"},
      {1, 6, 109, 171, 421, 192, 0, "Start A New Game", "Previous Menu", "100101"},
      {2, 8, 103, 118, 431, 250, 2, "Initialize A New Game", "Previous Menu", "00111111"},
      {3, 6, 95, 146, 485, 192, 0, "Music Volume", "Previous Menu", "111111"},
      {7, 8, 211, 116, 335, 250, 0, "Standard COM1", "Previous Menu", "11111111"},
  };
  for (const Row& r : rows) {
    const MenuDescRec& d = MenuDesc[r.menu];
    EXPECT_EQ(d.count, r.count) << r.menu;
    EXPECT_EQ(d.x, r.x) << r.menu;
    EXPECT_EQ(d.y, r.y) << r.menu;
    EXPECT_EQ(d.spacing, 28) << r.menu;
    EXPECT_EQ(d.width, r.w) << r.menu;
    EXPECT_EQ(d.height, r.h) << r.menu;
    EXPECT_EQ(d.current, r.current) << r.menu;
    EXPECT_STREQ(menu_text(r.menu, 0), r.first);
    EXPECT_STREQ(menu_text(r.menu, r.count - 1), r.last);
    EXPECT_EQ(flags(r.menu), r.flags) << r.menu;
  }
}

TEST_F(MenuData, CursorSearchSkipsOffEntriesAndWraps) {
  // Menu 1 with a fresh game: only 0, 3 and 5 can be selected.
  struct Step {
    int from, step, to;
  } steps[] = {{0, 1, 3}, {3, 1, 5}, {5, 1, 0}, {0, -1, 5}, {5, -1, 3}, {3, -1, 0}};
  // The search starts beside the given entry: from 0 going down it passes 1 and 2, which are off,
  // and stops at 3; from 5 it wraps to 0.
  for (const Step& s : steps) EXPECT_EQ(next_selectable(1, s.from, s.step), s.to) << s.from << " " << s.step;
}

TEST_F(MenuData, CursorSearchEndsAfterOnePass) {
  for (int e = 0; e < MenuDesc[1].count; ++e) menu_set_enabled(1, e, false);
  // With every entry off the search has to stop after one turn and gives back its start, and
  // first_selectable falls back to 0. A returned index is therefore no proof that the entry is on.
  EXPECT_EQ(next_selectable(1, 2, 1), 2);
  EXPECT_EQ(next_selectable(1, 2, -1), 2);
  EXPECT_EQ(first_selectable(1), 0);
  menu_set_enabled(1, 4, true);
  EXPECT_EQ(next_selectable(1, 4, 1), 4);  // the only one: a full turn comes back to it
  // Going up from 0 wraps to 5, which is off, and then reaches 4.
  EXPECT_EQ(next_selectable(1, 0, -1), 4);
}

TEST_F(MenuData, TextsAreBoundedAndOutOfRangeIsHarmless) {
  std::string long_text(80, 'x');
  menu_set_text(0, 0, long_text.c_str());
  // The last byte is kept for the terminator, so a longer text is cut to kMenuTextBytes - 1
  // characters.
  EXPECT_EQ(std::strlen(menu_text(0, 0)), static_cast<size_t>(kMenuTextBytes - 1));
  // Writes with a bad menu or entry index are dropped, and reads give an empty string or false,
  // never a null pointer.
  menu_set_text(9, 0, "nothing");
  menu_set_text(0, 9, "nothing");
  menu_set_enabled(-1, 0, true);
  EXPECT_STREQ(menu_text(9, 0), "");
  EXPECT_STREQ(menu_text(0, -1), "");
  EXPECT_FALSE(menu_enabled(0, 9));
}

// One run of events and the state of menus 0 to 2 expected after the last of them.
struct EventCase {
  const char* name;
  std::vector<MenuEvent> events;
  // Passed along with each event. It decides some flags: after NetConnected, mode 2 leaves
  // "Disconnect Network" on ("11100011") and mode 1 turns it off ("11000011").
  int net_mode;
  const char* m0_first;
  const char* m0_flags;
  const char* m1_first;
  const char* m1_flags;
  int m1_current;
  // Just the first three entries of menu 2 have their texts compared; the flags string covers all
  // eight.
  const char* m2_texts[3];
  const char* m2_flags;
  int m2_current;
  // Expected to be 1 in the cases that finish with NetGameEnded and 0 in the others.
  int abort_flag;
};

class MenuEvents : public MenuData, public ::testing::WithParamInterface<EventCase> {};

TEST_P(MenuEvents, TextsAndFlags) {
  const EventCase& c = GetParam();
  // Moved off its starting value 0, so that an event that resets the cursor (CareerEnded) can be
  // told from one that leaves it alone.
  MenuDesc[1].current = 3;
  for (MenuEvent e : c.events) menu_apply_event(e, c.net_mode);
  EXPECT_STREQ(menu_text(0, 0), c.m0_first);
  EXPECT_EQ(flags(0), c.m0_flags);
  EXPECT_STREQ(menu_text(1, 0), c.m1_first);
  EXPECT_EQ(flags(1), c.m1_flags);
  EXPECT_EQ(MenuDesc[1].current, c.m1_current);
  for (int e = 0; e < 3; ++e) EXPECT_STREQ(menu_text(2, e), c.m2_texts[e]) << e;
  EXPECT_EQ(flags(2), c.m2_flags);
  // Connecting moves this cursor from 2 to 0, and a later disconnect leaves it at 0.
  EXPECT_EQ(MenuDesc[2].current, c.m2_current);
  EXPECT_EQ(MenuAbortFlag, c.abort_flag);
}

using E = MenuEvent;
// The three text sets differ in steps: a connection changes the third entry alone, and a running
// game also replaces the first two.
const char* const kLobby[3] = {"Initialize A New Game", "Join An Existing Game", "Network Connection"};
const char* const kConnected[3] = {"Initialize A New Game", "Join An Existing Game", "Disconnect Network"};
const char* const kInGame[3] = {"Continue Current Game", "Abort Current Game", "Disconnect Network"};

// The ending events are played after their starting ones, so each row proves that the texts are
// put back. NetGameEnded returns to the connected texts in mode 2 but to the lobby texts in mode
// 3. The name of a row becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    AllEvents, MenuEvents,
    ::testing::Values(
        EventCase{"CareerStarted", {E::CareerStarted}, 0, "Continue Racing", "1011111", "Enter The Shop", "111111", 3,
                  {kLobby[0], kLobby[1], kLobby[2]}, "00111111", 2, 0},
        EventCase{"CareerEnded", {E::CareerStarted, E::CareerEnded}, 0, "Start Racing", "1111111",
                  "Start A New Game", "100101", 0, {kLobby[0], kLobby[1], kLobby[2]}, "00111111", 2, 0},
        EventCase{"NetConnectedIpx", {E::NetConnected}, 2, "Start Racing", "0111111", "Start A New Game", "100101", 3,
                  {kConnected[0], kConnected[1], kConnected[2]}, "11100011", 0, 0},
        EventCase{"NetConnectedSerial", {E::NetConnected}, 1, "Start Racing", "0111111", "Start A New Game", "100101",
                  3, {kConnected[0], kConnected[1], kConnected[2]}, "11000011", 0, 0},
        EventCase{"NetDisconnected", {E::NetConnected, E::NetDisconnected}, 2, "Start Racing", "1111111",
                  "Start A New Game", "100101", 3, {kLobby[0], kLobby[1], kLobby[2]}, "00111111", 0, 0},
        EventCase{"NetGameStarted", {E::NetConnected, E::NetGameStarted}, 2, "Start Racing", "0111111",
                  "Start A New Game", "100101", 3, {kInGame[0], kInGame[1], kInGame[2]}, "11000011", 0, 0},
        EventCase{"NetGameEndedIpx", {E::NetConnected, E::NetGameStarted, E::NetGameEnded}, 2, "Start Racing",
                  "0111111", "Start A New Game", "100101", 3, {kConnected[0], kConnected[1], kConnected[2]},
                  "11100011", 0, 1},
        EventCase{"NetGameEndedDial", {E::NetGameStarted, E::NetGameEnded}, 3, "Start Racing", "0111111",
                  "Start A New Game", "100101", 3, {kLobby[0], kLobby[1], kLobby[2]}, "11001011", 0, 1}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

}  // namespace
