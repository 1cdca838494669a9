// A new career through the integration harness: the licence card typed "a",
// "C", "E", the game saved into a slot, then loaded again in a second run
// (past a slot whose file is not a save) and saved once more.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "career/save_image.h"
#include "core/scramble.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

std::string press(int tick, const char* key) { return std::to_string(tick) + " press " + key + "\n"; }

// Skip the intro and the start screen, then open Start Racing.
const std::string kToStartRacing = press(200, "Escape") + press(300, "Return") + press(420, "Return");

// A key held for 40 ticks: a screen still fading in, or a dialogue's first
// deaf turns, read it all the same.
std::string hold(int tick, const char* key) {
  return std::to_string(tick) + " down " + key + "\n" + std::to_string(tick + 40) + " up " + key + "\n";
}

// A new career opens with its first sign-up: Esc closes the welcome, Esc again
// fills the races without the player, a key closes the box, four more pass
// the results and the statistics; back in the shop, Enter closes its welcome.
// The shop is ready kMissedTurn ticks after `at`, where it would be without
// the sign-up.
constexpr int kMissedTurn = 1000;
std::string first_signup_missed(int at) {
  std::string s = hold(at, "Escape") + hold(at + 110, "Escape") + hold(at + 230, "Space");
  for (int i = 0; i < 4; ++i) s += hold(at + 380 + 120 * i, "Space");
  return s + hold(at + 950, "Return");
}

// From Start Racing: Esc to the main menu, Esc to "Exit To DOS", Enter, yes.
std::string leave(int from) {
  std::string s;
  const char* keys[] = {"Escape", "Escape", "Return", "Left", "Return"};
  for (int i = 0; i < 5; ++i) s += press(from + 60 * i, keys[i]);
  return s;
}

SaveGame load_slot_file(const fs::path& path) {
  std::vector<uint8_t> image = read_file(path);
  EXPECT_EQ(image.size(), 2179u) << path;
  image.resize(kSaveBlockBytes);
  save_unscramble(image.data());
  SaveGame game{};
  EXPECT_TRUE(save_decode(image.data(), image.size(), &game)) << path;
  return game;
}

TEST(CareerWalk, ANewCareerIsSavedAndLoadedAgain) {
  TempDir dir;
  copy_data_set(dir.path());
  // Start A New Game; the name a, C, E (the last two with Shift); Enter; weapons
  // yes; difficulty as it stands; the first sign-up missed and the shop's
  // welcome closed, Esc out of the shop; then Save Game (four entries down),
  // slot 0, the name "run", and close the message.
  constexpr int t = kMissedTurn;
  std::string first = kToStartRacing + press(470, "Return") + press(600, "A") + "640 down Left Shift\n" +
                      press(650, "C") + press(670, "E") + "690 up Left Shift\n" + press(760, "Return") +
                      press(860, "Return") + press(960, "Return") + first_signup_missed(1040) +
                      press(t + 1100, "Escape");
  for (int i = 0; i < 4; ++i) first += press(t + 1160 + 20 * i, "Down");
  first += press(t + 1240, "Return") + press(t + 1320, "Return") + press(t + 1360, "R") + press(t + 1380, "U") +
           press(t + 1400, "N") + press(t + 1440, "Return") + press(t + 1520, "Space") + leave(t + 1600);
  ProcessResult r = run_harness(dir.path(), first);
  ASSERT_EQ(r.status, 0) << r.output;
  SaveGame saved = load_slot_file(dir.path() / "RW.SG0");
  EXPECT_STREQ(saved.name, "run");
  EXPECT_EQ(saved.player_index, 19);
  EXPECT_EQ(saved.weapons_on, 1);
  EXPECT_EQ(saved.difficulty, 1);
  const DriverRecord& me = saved.rows[19];
  EXPECT_STREQ(me.name, "Ace");
  EXPECT_EQ(me.money, 495);
  EXPECT_EQ(me.colour, 128);
  EXPECT_STREQ(saved.rows[0].name, "KIT RAMBLE");  // the player took face 0

  // A slot whose file is no save is refused; slot 0 loads (into the shop, left
  // with Esc). Then Save Game into slot 1 under "x".
  std::vector<uint8_t> junk(2179, 0x5A);
  std::ofstream(dir.path() / "RW.SG2", std::ios::binary).write(reinterpret_cast<const char*>(junk.data()), 2179);
  std::string second = kToStartRacing + press(470, "Down") + press(500, "Return") + press(560, "Down") +
                       press(580, "Down") + press(600, "Return") + press(660, "Up") + press(680, "Up") +
                       press(700, "Return") + press(780, "Space") + press(840, "Escape") + press(900, "Down") + press(940, "Return") +
                       press(1000, "Down") + press(1040, "Return") + press(1100, "X") + press(1140, "Return") +
                       press(1220, "Space") + leave(1300);
  r = run_harness(dir.path(), second);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("RW.SG2 is not a saved game"), std::string::npos) << r.output;
  SaveGame again = load_slot_file(dir.path() / "RW.SG1");
  EXPECT_STREQ(again.name, "x");
  EXPECT_EQ(again.weapons_on, saved.weapons_on);
  EXPECT_EQ(again.difficulty, saved.difficulty);
  for (int i = 0; i < kRosterSize; ++i) {
    EXPECT_STREQ(again.rows[i].name, saved.rows[i].name) << i;
    EXPECT_EQ(again.rows[i].money, saved.rows[i].money) << i;
    EXPECT_EQ(again.rows[i].points, saved.rows[i].points) << i;
    EXPECT_EQ(again.rows[i].engine_level, saved.rows[i].engine_level) << i;
  }
}

// The shop through the harness: a new career buys its armour, tries a repair
// with nothing to repair and leaves through Continue (weapons on: the market,
// where it buys mines and comes back), quick-saves and goes; a second run loads that game with damage added,
// repairs one step and quick-saves again.
TEST(CareerWalk, TheShopSellsRepairsAndLetsThePlayerGoOn) {
  TempDir dir;
  copy_data_set(dir.path());
  // The licence card as above with the name "A"; the first sign-up missed and
  // the shop's welcome closed; in the shop Left twice to the armour and buy it,
  // Right to the repair and Enter, Right to Continue and Enter; in the market
  // its introduction closed, Left four times to the mines, bought, Esc back to
  // the shop; then F2 held, the message closed, Esc out of the shop.
  constexpr int t = kMissedTurn;
  std::string first = kToStartRacing + press(470, "Return") + press(600, "A") + press(760, "Return") +
                      press(860, "Return") + press(960, "Return") + first_signup_missed(1040) +
                      press(t + 1100, "Left") + press(t + 1120, "Left") + press(t + 1140, "Return") +
                      press(t + 1180, "Right") + press(t + 1200, "Return") + press(t + 1220, "Right") +
                      press(t + 1240, "Return") + press(t + 1400, "Return");
  for (int i = 0; i < 4; ++i) first += press(t + 1440 + 20 * i, "Left");
  first += press(t + 1520, "Return") + press(t + 1560, "Escape") + std::to_string(t + 1700) + " down F2\n" +
           std::to_string(t + 1710) + " up F2\n" + press(t + 1760, "Space") + press(t + 1820, "Escape") +
           leave(t + 1900);
  ProcessResult r = run_harness(dir.path(), first);
  ASSERT_EQ(r.status, 0) << r.output;
  SaveGame saved = load_slot_file(dir.path() / "RW.SG7");
  const DriverRecord& me = saved.rows[19];
  EXPECT_EQ(me.armour_level, 1);
  EXPECT_EQ(me.mines, 8);
  EXPECT_EQ(me.money, 495 - 200 - 150);
  EXPECT_EQ(me.car_value, 500 + 200);
  EXPECT_EQ(me.damage, 0);

  // Thirty points of damage on the saved car; Load Game, Up to the quick-save
  // slot; in the shop Left to the repair, Enter, F2, Esc.
  saved.rows[19].damage = 30;
  std::vector<uint8_t> image(kSaveBlockBytes);
  save_encode(saved, image.data());
  save_scramble(image.data());
  std::ofstream(dir.path() / "RW.SG7", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  std::string second = kToStartRacing + press(470, "Down") + press(500, "Return") + press(560, "Up") +
                       press(600, "Return") + press(680, "Space") + press(760, "Left") + press(800, "Return") +
                       "840 down F2\n850 up F2\n" + press(900, "Space") + press(960, "Escape") + leave(1040);
  r = run_harness(dir.path(), second);
  ASSERT_EQ(r.status, 0) << r.output;
  const DriverRecord& repaired = load_slot_file(dir.path() / "RW.SG7").rows[19];
  // Ten points for half the Vagabond's 45 (weapons on).
  EXPECT_EQ(repaired.damage, 20);
  EXPECT_EQ(repaired.money, 145 - 22);
  EXPECT_EQ(repaired.car_value, 700 + 22);
  EXPECT_EQ(repaired.armour_level, 1);
}

}  // namespace
