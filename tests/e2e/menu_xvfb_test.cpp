// The real executable on a virtual X display, driven by keys sent to its
// window: past the intro and the start screen, then Esc, Enter, yes, Enter.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"
#include "xvfb_game.h"

namespace {

using MenuXvfb = xvfb::Walk;

TEST_F(MenuXvfb, ExitWalkOnTheRealGame) {
  xvfb::Game& game = *game_;
  // Esc jumps to "Exit To DOS", Enter asks "Are you sure?" with the cursor on
  // "no", Left moves it to "yes", and Enter there ends the game.
  for (const char* key : {"Escape", "Return", "Left"}) ASSERT_TRUE(game.press(key)) << key << "\n" << game.report();
  ASSERT_TRUE(game.press_and_leave("Return", xvfb::Screen::Menu, [&] { return !game.running(); })) << game.report();
  std::optional<int> status = game.wait_exit(120);
  ASSERT_TRUE(status.has_value()) << "still running\n" << game.report();
  EXPECT_EQ(*status, 0) << game.report();
  EXPECT_NE(game.log().find("[Vrumm.Clean] ___12200h\n"), std::string::npos) << game.report();
}

}  // namespace
