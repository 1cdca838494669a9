// Careers through the integration harness with real races on the generated
// tracks, every car driven by the harness's drivers: a season from the
// licence card over races, results, standings and the shop to a quick-save
// and a missed sign-up; and a quick-loaded leader who declines the
// Adversary's challenge once, then wins the final race and enters the hall
// of fame.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "career/save_image.h"
#include "core/config.h"
#include "core/scramble.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Script pieces: `at` counts ticks from the last await.
std::string press(int at, const char* key) { return std::to_string(at) + " press " + key + "\n"; }
// A key held for 40 ticks: the last key pressed waits that long for a screen
// that is still fading to read it.
std::string hold(int at, const char* key) {
  return std::to_string(at) + " down " + key + "\n" + std::to_string(at + 40) + " up " + key + "\n";
}
std::string await(const char* text) { return std::string("await ") + text + "\n"; }

// Intro, start screen, Start Racing.
const std::string kToStartRacing = press(200, "Escape") + press(300, "Return") + press(420, "Return");

// Start A New Game on the licence card: name "A", weapons no, difficulty as it stands.
const std::string kNewCareer = press(470, "Return") + press(600, "A") + press(760, "Return") + press(860, "Right") +
                               press(880, "Return") + press(960, "Return");

// The three results and the statistics, one key each, from `at` on; the shop
// follows about 100 ticks after the last.
std::string results_keys(int at) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += hold(at + 120 * i, "Space");
  return s;
}

// From the hub: Continue, then Enter on the sign-up's selected race and once
// more to cut the wait before the race short.
std::string signup_from_hub(int at) { return hold(at, "Return") + hold(at + 150, "Return") + hold(at + 300, "Return"); }

// From Start Racing: Esc to the main menu, Esc to "Exit To DOS", Enter, yes.
// From the main menu the first Esc is left out.
std::string leave(int at, bool from_main_menu = false) {
  std::string s;
  const char* keys[] = {"Escape", "Escape", "Return", "Left", "Return"};
  for (int i = from_main_menu ? 1 : 0; i < 5; ++i) s += press(at + 60 * i, keys[i]);
  return s;
}

SaveGame read_save(const fs::path& path) {
  std::vector<uint8_t> image = read_file(path);
  EXPECT_EQ(image.size(), size_t{kSaveBlockBytes}) << path;
  image.resize(kSaveBlockBytes);
  save_unscramble(image.data());
  SaveGame game{};
  EXPECT_TRUE(save_decode(image.data(), image.size(), &game)) << path;
  return game;
}

void write_save(const fs::path& path, const SaveGame& game) {
  std::vector<uint8_t> image(kSaveBlockBytes);
  save_encode(game, image.data());
  save_scramble(image.data());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), kSaveBlockBytes);
}

struct RaceLine {
  int place = 0, lapped = 0, units = 0, damage = 0;
};

// The harness's "race over" lines, in order.
std::vector<RaceLine> races_of(const std::string& output) {
  std::vector<RaceLine> races;
  const std::regex line(R"(harness: race over \d+ local \d+ place (\d+) lapped (\d+) units (\d+) damage (\d+))");
  for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
    races.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])});
  return races;
}

// A career of seven races, weapons off, the easiest difficulty: the player
// (row 0, a fully upgraded Deliverator) with `points`, the nineteen computer
// drivers below with 100 down to 10.
SaveGame career_with(int32_t points) {
  SaveGame g{};
  g.player_index = 0;
  g.weapons_on = 0;
  g.difficulty = 0;
  std::strcpy(g.name, "season");
  for (int i = 0; i < kRosterSize; ++i) {
    DriverRecord& r = g.rows[i];
    std::strcpy(r.name, i == 0 ? "WINNER" : RosterNames[i]);
    r.car_model = i == 0 ? 5 : RosterCarModels[i - 1];
    r.face = r.colour = i;
    r.loan_tier = r.loan_races = -1;
    r.points = i == 0 ? points : 100 - 5 * (i - 1);
    r.place = i + 1;
    r.races_driven = 7;
    r.money = 1000;
  }
  DriverRecord& me = g.rows[0];
  me.engine_level = me.tyre_level = me.armour_level = 4;
  me.car_value = 45000;
  return g;
}

TEST(CareerSeason, FromTheLicenceCardOverRacesResultsAndTheShop) {
  TempDir dir;
  copy_data_set(dir.path());
  // The career the shop's quick-load brings: a Deliverator that wins Easy
  // races, so that no dialogue waits in the shop after them.
  write_save(dir.path() / "RW.SG7", career_with(30));
  // The licence card; the first sign-up: its welcome closed with Esc, Esc again
  // leaves the races to the others, the box and the results and statistics;
  // the shop's welcome closed. F3 held loads slot 7 (a key closes the message).
  // Continue, sign up and cut the wait short: two Easy races, each followed by
  // its results and statistics. F2 held saves slot 7; Continue, and Esc on the
  // sign-up misses it: its box, results and statistics. Out of the shop, and
  // Save Game into slot 0 (four entries down, slot 0, the name "X").
  std::string script = kToStartRacing + kNewCareer + hold(1100, "Escape") + hold(1250, "Escape") +
                       hold(1400, "Space") + results_keys(1550) + hold(2150, "Return") + "2350 down F3\n" +
                       hold(2450, "Space") + signup_from_hub(2600);
  for (int race = 0; race < 2; ++race)
    script += await("harness: race over") + results_keys(150) + (race == 0 ? signup_from_hub(750) : "");
  script += "750 down F2\n" + hold(850, "Space") + hold(1000, "Return") + hold(1150, "Escape") + hold(1300, "Space") +
            results_keys(1450) + hold(2050, "Escape");
  for (int i = 0; i < 4; ++i) script += press(2250 + 20 * i, "Down");
  script += press(2350, "Return") + press(2450, "Return") + press(2550, "X") + press(2650, "Return") +
            press(2750, "Space") + leave(2850);
  ProcessResult r = run_harness(dir.path(), script, 120);
  ASSERT_EQ(r.status, 0) << r.output;
  const std::vector<RaceLine> races = races_of(r.output);
  ASSERT_EQ(races.size(), 2u) << r.output;
  EXPECT_NE(r.output.find("harness: race started 1 track TR"), std::string::npos);

  // The quick-save after the second race: the money and the points of the two
  // Easy places added to the loaded career's, the standings in order.
  const SaveGame loaded = career_with(30);
  const SaveGame game = read_save(dir.path() / "RW.SG7");
  const DriverRecord& me = game.rows[game.player_index];
  const DriverRecord& was = loaded.rows[loaded.player_index];
  EXPECT_STREQ(me.name, "WINNER");
  EXPECT_EQ(me.races_driven, was.races_driven + 2);
  constexpr int kPrize[5] = {0, 750, 375, 187, 0};
  constexpr int kPoints[5] = {0, 3, 2, 1, 0};
  int money = was.money, points = was.points, won = 0;
  for (const RaceLine& race : races) {
    ASSERT_GE(race.place, 1);
    ASSERT_LE(race.place, 4);
    won += race.place == 1;
    if (race.lapped) continue;
    if (race.place != 4) money += race.units * 50;
    if (race.damage != 100) money += kPrize[race.place], points += kPoints[race.place];
  }
  EXPECT_EQ(me.money, money);
  EXPECT_EQ(me.total_income, money - was.money);
  EXPECT_EQ(me.points, points);
  EXPECT_EQ(me.races_won, won);
  for (int i = 0; i < kRosterSize; ++i) {
    if (i > 0) {
      EXPECT_GE(game.rows[i - 1].points, game.rows[i].points) << i;
    }
    const int place = i > 0 && game.rows[i - 1].points == game.rows[i].points ? game.rows[i - 1].place : i + 1;
    EXPECT_EQ(game.rows[i].place, place) << i;
    EXPECT_EQ(game.rows[i].mines + game.rows[i].spikes + game.rows[i].rocket_fuel + game.rows[i].sabotage, 0) << i;
  }

  // The missed sign-up scored the three races without the player: his row as
  // it was, the others richer by at most the points of three races.
  const SaveGame after = read_save(dir.path() / "RW.SG0");
  const DriverRecord& same = after.rows[after.player_index];
  EXPECT_EQ(same.races_driven, me.races_driven);
  EXPECT_EQ(same.points, me.points);
  EXPECT_EQ(same.money, me.money);
  int before_total = 0, after_total = 0;
  for (int i = 0; i < kRosterSize; ++i) before_total += game.rows[i].points, after_total += after.rows[i].points;
  EXPECT_GT(after_total, before_total);
  EXPECT_LE(after_total - before_total, (3 + 2 + 1) + (5 + 3 + 1) + (10 + 7 + 4));
}

TEST(CareerSeason, ALeaderDeclinesTheChallengeThenWinsTheFinalRace) {
  TempDir dir;
  copy_data_set(dir.path());
  write_save(dir.path() / "RW.SG1", career_with(60));
  write_save(dir.path() / "RW.SG7", career_with(150));
  // Load Game, slot 1 (a career led by somebody else); in the shop the
  // quick-load of slot 7 makes the player the leader, so Continue brings the
  // Adversary's challenge: declined with Esc (a turn passes, its results), then
  // taken with Enter. The final race; after it the end, the hall of fame.
  // After the declined turn a quick-save (F2) keeps its outcome. The keys after
  // the race pass the end animation, the start screen and the hall of fame.
  std::string script = kToStartRacing + press(470, "Down") + press(500, "Return") + press(560, "Down") +
                       press(600, "Return") + hold(700, "Space") + "900 down F3\n" + hold(1000, "Space") +
                       hold(1150, "Return") + hold(1350, "Escape") + results_keys(1500) + "2100 down F2\n" +
                       hold(2200, "Space") + hold(2350, "Return") + hold(2550, "Return") +
                       await("harness: race over") + hold(700, "Right") + hold(1100, "Right") + hold(1500, "Right") +
                       await("MEN-MUS") + leave(300, true);
  ProcessResult r = run_harness(dir.path(), script, 120);
  ASSERT_EQ(r.status, 0) << r.output;
  const std::vector<RaceLine> races = races_of(r.output);
  ASSERT_EQ(races.size(), 1u) << r.output;
  EXPECT_NE(r.output.find("harness: race started 1 track TR0 cars 2 laps 9"), std::string::npos) << r.output;
  EXPECT_EQ(races[0].place, 1) << r.output;
  EXPECT_NE(r.output.find("HAF: ANIM/endani.haf"), std::string::npos) << r.output;

  // The declined turn scored the three races without the player.
  const SaveGame declined = read_save(dir.path() / "RW.SG7");
  const SaveGame loaded = career_with(150);
  const DriverRecord& me = declined.rows[declined.player_index];
  EXPECT_STREQ(me.name, "WINNER");
  EXPECT_EQ(me.points, 150);
  EXPECT_EQ(me.races_driven, 7);
  int before = 0, after = 0;
  for (int i = 0; i < kRosterSize; ++i) before += loaded.rows[i].points, after += declined.rows[i].points;
  EXPECT_GT(after, before);

  // The won final race entered the player first into the hall of fame, with
  // the final race counted, and the configuration file was written.
  const std::vector<uint8_t> cfg = read_file(dir.path() / "RW.CFG");
  ASSERT_TRUE(cfg_read_image(cfg.data(), static_cast<uint32_t>(cfg.size())));
  EXPECT_STREQ(HallOfFame[0].name, "WINNER");
  EXPECT_EQ(HallOfFame[0].races, 8);
  EXPECT_EQ(HallOfFame[0].difficulty, 0);
}

}  // namespace
