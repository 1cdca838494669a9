// A career on the real executable on a virtual X display, driven by keys sent
// to its window: the main menu, a new career on the licence card, the shop
// that opens with the first sign-up, the sign-up, into a race on the real
// clock with the accelerator held, F12 in the sign-up and in the race, Esc
// and yes out of the race, and quit (Ctrl+Alt+Del) back in the menus.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "test_support.h"
#include "xvfb_game.h"

namespace fs = std::filesystem;

namespace {

std::string shot_name(int n) { return "HS-PIC" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".PCX"; }

// How many screenshots there are: F12 writes the first free number.
int shots(const fs::path& dir) {
  int n = 0;
  while (n < 100 && fs::exists(dir / shot_name(n))) ++n;
  return n;
}

using CareerXvfb = xvfb::Walk;

TEST_F(CareerXvfb, ANewCareerIntoARaceAndOut) {
  xvfb::Game& game = *game_;
  using Step = std::pair<const char*, const char*>;  // a key, and what it leads to
  for (const auto& [key, what] : {Step{"Return", "Start Racing"}, Step{"Return", "Start A New Game: the licence card"}})
    ASSERT_TRUE(game.press(key)) << what << "\n" << game.report();
  // The name: a letter goes where the text cursor blinks, so what shows that
  // it came is Enter, which takes a name that has one and asks about weapons.
  bool named = false;
  for (int tries = 0; tries < 5 && !named; ++tries) {
    ASSERT_TRUE(game.press_and_leave("a", xvfb::Screen::Menu)) << game.report();
    named = game.press("Return", xvfb::Screen::Menu, 1);
  }
  ASSERT_TRUE(named) << game.report();
  for (const auto& [key, what] :
       {Step{"Right", "no weapons"}, Step{"Return", "the difficulty"},
        Step{"Return", "the difficulty taken; the shop opens the sign-up and its welcome"},
        Step{"Return", "the sign-up's welcome closed"}})
    ASSERT_TRUE(game.press(key)) << what << "\n" << game.report();
  // The sign-up on a picture: F12 writes one at every tick while it is down.
  ASSERT_TRUE(game.hold("F12", [&] { return shots(dir.path()) > 0; })) << game.report();
  // Signed up for the Easy race; the others sign up and the pre-race screen
  // passes by themselves, and the race loads.
  ASSERT_TRUE(game.press_and_leave("Return", xvfb::Screen::Menu, [&] { return game.log_count("MSX: TR") > 0; }))
      << game.report();

  // The first race's welcome board stands still until Enter; then the race
  // runs, accelerating into the first lap, and writes a picture every frame
  // while F12 is down. F12 goes down once the board has gone: a board clears
  // the keys held when it comes and when it goes.
  const int menu_shots = shots(dir.path());
  bool racing = false;
  for (int tries = 0; tries < 3 && !racing; ++tries) {
    ASSERT_TRUE(game.press_and_leave("Return", xvfb::Screen::Still)) << game.report();
    game.key_down("a");
    racing = game.hold("F12", [&] { return shots(dir.path()) >= menu_shots + 30; }, 60);
  }
  ASSERT_TRUE(racing) << game.report();
  // Esc, held, brings up the quit board, under which the race stands still;
  // Y there leaves the race, and the menus come back.
  game.key_down("Escape");
  const bool left = game.press_and_leave("y", xvfb::Screen::Still, [&] { return game.log_count("MEN-MUS") == 2; });
  game.key_up("Escape");
  game.key_up("a");
  ASSERT_TRUE(left) << game.report();
  game.chord("ctrl+alt+Delete");
  const std::optional<int> status = game.wait_exit(120);
  ASSERT_TRUE(status.has_value()) << "still running\n" << game.report();
  // Ctrl+Alt+Del in the menus ends the game through its exit handler.
  EXPECT_EQ(*status, 112) << game.report();
  EXPECT_NE(game.log().find("CTRL+ALT+DEL"), std::string::npos) << game.report();
  // The sign-up's screenshots are the menu screen, the race's the race screen.
  const PcxPicture signup = read_pcx(dir.path() / shot_name(0));
  EXPECT_EQ(signup.width, 640);
  EXPECT_EQ(signup.height, 480);
  const PcxPicture race = read_pcx(dir.path() / shot_name(shots(dir.path()) - 1));
  EXPECT_EQ(race.width, 320);
  EXPECT_EQ(race.height, 200);
  // One race was loaded and left before it ended: the menus came back after it.
  EXPECT_EQ(game.log_count("MSX: TR"), 1) << game.report();
}

}  // namespace
