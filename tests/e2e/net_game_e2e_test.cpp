// Whole network games between processes of the real game: two or three
// processes of the integration harness, each the whole program with its menus,
// meet through the tunnelling server in this process as players would, by
// keys: each connects with a name of his own, one hosts a game of two tracks,
// the others join it from the browser and say so in the waiting room's chat,
// and all play it through the shop, the market and the races to its end.
// After each race every player sees the standing over the menu screen; after
// the last one the game ends for everyone and the Multiplayer menu shows the
// final standing; the menus then look as they did before the game. A player
// whose machine goes (killed in a race, or in the shop) ends the game for
// the others within seconds, and their menus are usable again.
//
// The processes run on real time paced four times faster: they cannot share
// a virtual clock, and the network's silence limits count ticks. Scripts wait
// on what the players are told (the message log, which the harness echoes)
// rather than on ticks wherever another player is involved.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/bpa.h"
#include "core/heap.h"
#include "menu/menu_res.h"
#include "test_support.h"
#include "tools/tunnel/tunnel_server.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPace = 4;
constexpr int kTimeoutSeconds = 300;

std::string press(int tick, const char* key) { return std::to_string(tick) + " press " + key + "\n"; }
std::string down_up(int tick, const char* key, int held) {
  return std::to_string(tick) + " down " + key + "\n" + std::to_string(tick + held) + " up " + key + "\n";
}
std::string await(const std::string& text) { return "await " + text + "\n"; }
std::string at(int tick, const std::string& verb) { return std::to_string(tick) + " " + verb + "\n"; }

struct Player {
  const char* name;             // as the licence card normalises it
  std::vector<const char*> keys;  // the keys that type it
  int connect_tick;             // after the main menu's welcome: players connect one after another
};

// Past the intro and the start screen into the Multiplayer menu, the licence
// card typed and the connection made; then a picture of the Multiplayer menu
// and of the main menu as they look before the game.
std::string connect(const Player& p) {
  std::string s = press(200, "Escape") + press(300, "Return") + await("Use arrow keys") + press(100, "Down") +
                  press(160, "Return") + press(p.connect_tick - 200, "Return");
  int t = p.connect_tick - 100;
  for (const char* k : p.keys) s += press(t += 20, k);
  s += press(p.connect_tick, "Return") + await(std::string("-- ") + p.name + " has joined to Ruinway.");
  return s + at(100, "snap mp-before.pcx") + press(200, "Escape") + at(400, "snap main-before.pcx") +
         press(500, "Return");
}

// The host: two tracks (the last two of the four default picks cleared), the
// game opened, and started once every joiner has said he is in.
std::string host_opens(const std::vector<Player>& joiners) {
  std::string s;
  for (const Player& j : joiners) s += await(std::string("-- ") + j.name + " ");
  // Initialize A New Game, Select Tracks; Left twice to Clear; Clear, Clear;
  // Right to Accept; Down three times to Initialize Game.
  s += press(100, "Return") + press(250, "Return") + press(400, "Left") + press(500, "Left") +
       press(600, "Return") + press(700, "Return") + press(800, "Right") + press(900, "Return") +
       press(1050, "Down") + press(1110, "Down") + press(1170, "Down") + press(1250, "Return");
  for (const Player& j : joiners) s += await(std::string("<") + j.name + "> in");
  return s + press(100, "Return");
}

// A joiner: the host's game from the browser, then "in" in the waiting room's
// chat, which F1 closes (the Esc that would close it too reaches the waiting
// room afterwards, which takes it for leaving the game). The joiners enter the
// waiting room at different moments: the room takes its join id from the
// clock, and the host lists one id once.
std::string joiner_joins(int chat_tick) {
  return await("has initialized a new netgame") + press(100, "Down") + press(160, "Return") +
         press(chat_tick / 2 + 200, "Return") +
         press(chat_tick, "F1") + press(chat_tick + 100, "I") + press(chat_tick + 120, "N") +
         press(chat_tick + 200, "Return") + press(chat_tick + 300, "F1");
}

// From the shop into race n, `from` ticks after the last await: Continue, and
// Continue in the market. Back from a race the shop may first have a dialogue
// or two for the player (a bonus for a race without damage, say), each closed
// by a key: two more Returns, which the pre-race screen or the wait for the
// others take harmlessly when there was none. With `leaves`, the player leaves
// the race through its quit board (Esc, then Y), which ends it for everyone;
// otherwise the race runs to its end.
std::string to_race(int from) {
  std::string s;
  for (int k = 0; k < (from ? 4 : 2); ++k) s += press(from + 300 + 400 * k, "Return");
  return s;
}
std::string race(int n, bool leaves, int from = 0) {
  std::string s = to_race(from) + await("race started " + std::to_string(n) + " ");
  if (leaves) s += down_up(1000, "Escape", 10) + down_up(1100, "Y", 300);
  return s;
}

// The standing after a race that was not the last: its picture, then Enter
// (kStandingTicks after the race's line).
constexpr int kStandingTicks = 400;
std::string standing(int n) {
  return at(300, "snap standing-" + std::to_string(n) + ".pcx") + press(kStandingTicks, "Return");
}

// After the last race: the final standing in the Multiplayer menu, Enter, the
// Multiplayer menu and the main menu as they look now, and Exit To DOS.
std::string final_standing_and_exit() {
  return at(600, "snap standing-end.pcx") + press(700, "Return") + at(900, "snap mp-after.pcx") +
         press(1000, "Escape") + at(1200, "snap main-after.pcx") + press(1300, "Escape") + press(1400, "Return") +
         press(1500, "Left") + press(1600, "Return");
}

class Game {
 public:
  Game() {
    tunnel::Options o;
    o.port = 0;
    o.log = false;
    o.ping_interval_ms = 600000;
    o.expire_ms = 600000;
    server_ = std::make_unique<tunnel::TunnelServer>(o);
  }
  bool start() { return server_->start(); }
  std::string error() const { return server_->error(); }

  // Runs every player's script in a directory of its own, all at once.
  std::vector<ProcessResult> play(const std::vector<std::string>& scripts,
                                  const std::vector<ProcessControl>& controls = {}) {
    std::vector<ProcessResult> results(scripts.size());
    std::vector<std::thread> threads;
    dirs_.clear();
    for (size_t i = 0; i < scripts.size(); ++i) {
      dirs_.push_back(std::make_unique<TempDir>());
      copy_data_set(dirs_[i]->path());
      std::ofstream(dirs_[i]->path() / "script.txt") << scripts[i];
    }
    for (size_t i = 0; i < scripts.size(); ++i) {
      const ProcessControl control = i < controls.size() ? controls[i] : ProcessControl{};
      threads.emplace_back([&, i, control] {
        results[i] = run_process(VRUMM_HARNESS_EXE,
                                 {"--pace", std::to_string(kPace), "--server-port", std::to_string(server_->port()),
                                  (dirs_[i]->path() / "script.txt").string()},
                                 dirs_[i]->path(), kDummyDrivers, kTimeoutSeconds, control);
      });
    }
    for (auto& t : threads) t.join();
    return results;
  }
  fs::path dir(size_t i) const { return dirs_[i]->path(); }

 private:
  std::unique_ptr<tunnel::TunnelServer> server_;
  std::vector<std::unique_ptr<TempDir>> dirs_;
};

// The results panel's picture, from the data set as the game loads it.
std::vector<uint8_t> panel_picture() {
  constexpr uint32_t kPanelBytes = 489 * 279;
  ScopedCwd cwd(data_set_dir());
  mem_init();
  uint8_t* p = bpk_load_new(kMenuArchive, "mp-res.bpk", kPanelBytes);
  std::vector<uint8_t> out(p, p + kPanelBytes);
  mem_free_all();
  return out;
}

// How much of the results panel a picture of the screen shows where it stands.
double panel_share(const PcxPicture& screen) {
  static const std::vector<uint8_t> panel = panel_picture();
  if (screen.width != 640 || screen.height != 480) return 0;
  int drawn = 0, same = 0;
  for (int y = 0; y < 279; ++y)
    for (int x = 0; x < 489; ++x) {
      const uint8_t c = panel[static_cast<size_t>(y) * 489 + x];
      if (!c) continue;
      ++drawn;
      same += screen.pixels[static_cast<size_t>(85 + y) * 640 + 75 + x] == c;
    }
  return drawn ? static_cast<double>(same) / drawn : 0;
}

// A menu after the game as it was before: the same pixels (but for the
// cursor's animation frame) and every colour that does not pulse or cycle
// within the two steps in a hundred by which the menus' fade-in stops short
// of full brightness. A colour left black, a missing font or cursor fail it.
void expect_same_menu(const fs::path& before_file, const fs::path& after_file) {
  SCOPED_TRACE(after_file.filename().string());
  const PcxPicture before = read_pcx(before_file), after = read_pcx(after_file);
  ASSERT_EQ(before.width, 640);
  ASSERT_EQ(after.width, 640);
  auto animated = [](int i) { return (i >= 16 && i <= 31) || (i >= 192 && i <= 223); };
  int colours = 0;
  for (int i = 0; i < 256; ++i) {
    if (animated(i)) continue;
    for (int k = 0; k < 3; ++k) {
      const int a = before.palette[static_cast<size_t>(i) * 3 + k], b = after.palette[static_cast<size_t>(i) * 3 + k];
      colours += std::abs(a - b) > 8;
    }
  }
  EXPECT_EQ(colours, 0) << "colour components that differ";
  int pixels = 0;
  for (int y = 84; y <= 366; ++y)
    for (int x = 0; x < 640; ++x) {
      const size_t i = static_cast<size_t>(y) * 640 + x;
      pixels += before.pixels[i] != after.pixels[i];
    }
  constexpr int kCursorPixels = 32 * 32;
  EXPECT_LE(pixels, kCursorPixels) << "pixels of the menu that differ";
}

// The harness's own lines of a player's output: where the script stood.
std::string harness_lines(const std::string& out) {
  std::string lines;
  size_t from = 0;
  while (from < out.size()) {
    size_t end = out.find('\n', from);
    if (end == std::string::npos) end = out.size();
    if (out.compare(from, 9, "harness: ") == 0 || out.compare(from, 8, "[killed ") == 0)
      lines += out.substr(from, end - from + 1);
    from = end + 1;
  }
  return lines;
}

void expect_whole_game(Game& game, const std::vector<ProcessResult>& results) {
  for (size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE("player " + std::to_string(i));
    const std::string& out = results[i].output;
    ASSERT_EQ(results[i].status, 0) << harness_lines(out);
    EXPECT_NE(out.find(" log -- Suburbia race completed. Next race Holocaust."), std::string::npos);
    EXPECT_NE(out.find(" completed the netgame."), std::string::npos);
    EXPECT_EQ(out.find("connection lost"), std::string::npos);
    EXPECT_GT(panel_share(read_pcx(game.dir(i) / "STANDING-1.PCX")), 0.9) << "the standing after the first race";
    EXPECT_GT(panel_share(read_pcx(game.dir(i) / "STANDING-END.PCX")), 0.9) << "the final standing";
    expect_same_menu(game.dir(i) / "MP-BEFORE.PCX", game.dir(i) / "MP-AFTER.PCX");
    expect_same_menu(game.dir(i) / "MAIN-BEFORE.PCX", game.dir(i) / "MAIN-AFTER.PCX");
  }
}

const Player kAce{"Ace", {"A", "C", "E"}, 500};
const Player kBob{"Bob", {"B", "O", "B"}, 1300};
const Player kCid{"Cid", {"C", "I", "D"}, 2000};

// Two players; each leaves one of the races through its quit board, which
// ends it for both (a race run to its end takes a minute and more of real
// time, and what follows a race is the same however it ended).
TEST(NetGameProcesses, TwoPlayersPlayTwoTracksToTheEnd) {
  Game game;
  ASSERT_TRUE(game.start()) << game.error();
  const std::string host = connect(kAce) + host_opens({kBob}) + await("Prepare for the first track") +
                           race(1, false) + await("race completed") + standing(1) + race(2, true, kStandingTicks) +
                           await("completed the netgame") + final_standing_and_exit();
  const std::string bob = connect(kBob) + joiner_joins(800) + await("Prepare for the first track") + race(1, true) +
                          await("race completed") + standing(1) + race(2, false, kStandingTicks) +
                          await("completed the netgame") + final_standing_and_exit();
  expect_whole_game(game, game.play({host, bob}));
}

// Three players, both races left through the quit board by the host.
TEST(NetGameProcesses, ThreePlayersPlayTwoTracksToTheEnd) {
  Game game;
  ASSERT_TRUE(game.start()) << game.error();
  std::vector<std::string> scripts;
  scripts.push_back(connect(kAce) + host_opens({kBob, kCid}) + await("Prepare for the first track") + race(1, true) +
                    await("race completed") + standing(1) + race(2, true, kStandingTicks) + await("completed the netgame") +
                    final_standing_and_exit());
  int chat = 800;
  for (const Player& p : {kBob, kCid}) {
    scripts.push_back(connect(p) + joiner_joins(chat) + await("Prepare for the first track") + race(1, false) +
                      await("race completed") + standing(1) + race(2, false, kStandingTicks) + await("completed the netgame") +
                      final_standing_and_exit());
    chat += 800;
  }
  expect_whole_game(game, game.play(scripts));
}

// The tick at which a player's log got a line containing `text`, or -1.
int log_tick(const std::string& out, const std::string& text) {
  const size_t at_text = out.find(" log " + text);
  if (at_text == std::string::npos) return -1;
  const size_t line = out.rfind("harness: tick ", at_text);
  return line == std::string::npos ? -1 : std::atoi(out.c_str() + line + 14);
}
int await_tick(const std::string& out, const std::string& text) {
  const size_t at_text = out.find(" await met: " + text);
  if (at_text == std::string::npos) return -1;
  const size_t line = out.rfind("harness: tick ", at_text);
  return line == std::string::npos ? -1 : std::atoi(out.c_str() + line + 14);
}

// A player whose machine goes in the middle of a game of three with two
// tracks: killed in the first race (the others' races end as with a lost
// connection) or in the shop after it (the others wait for him before the
// second race). Either way the game ends for the others within seconds with
// "-- Multiplayer connection lost!", and their menus are as before the game
// and lead out of the program.
enum class Gone { InTheRace, InTheShop };

class NetGameGone : public ::testing::TestWithParam<Gone> {};

TEST_P(NetGameGone, EndsTheGameForTheOthersWithinSeconds) {
  const Gone gone = GetParam();
  Game game;
  ASSERT_TRUE(game.start()) << game.error();
  // When the player goes: in the race once it is well under way; in the shop
  // once the others have gone through theirs and wait for him before the
  // second race.
  const int vanish_at = gone == Gone::InTheRace ? 700 : kStandingTicks + 1600;
  const std::string lost = "-- Multiplayer connection lost!";
  // In the race the host leaves nothing to the quit board: the race goes on until the silence ends it.
  const bool host_leaves_race_1 = gone == Gone::InTheShop;
  // After a race cut short the final standing is due; a wait given up has none.
  const std::string after_end = gone == Gone::InTheRace
                                    ? final_standing_and_exit()
                                    : at(600, "snap mp-after.pcx") + press(700, "Escape") +
                                          at(900, "snap main-after.pcx") + press(1000, "Escape") +
                                          press(1100, "Return") + press(1200, "Left") + press(1300, "Return");
  std::vector<std::string> scripts;
  scripts.push_back(connect(kAce) + host_opens({kBob, kCid}) + await("Prepare for the first track") +
                    race(1, host_leaves_race_1) +
                    (gone == Gone::InTheRace ? "" : await("race completed") + standing(1) + to_race(kStandingTicks)) +
                    await(lost) + after_end);
  scripts.push_back(connect(kBob) + joiner_joins(800) + await("Prepare for the first track") + race(1, false) +
                    (gone == Gone::InTheRace ? "" : await("race completed") + standing(1) + to_race(kStandingTicks)) +
                    await(lost) + after_end);
  const std::string cid_goes = gone == Gone::InTheRace
                                   ? at(vanish_at, "mark vanish")
                                   : await("race completed") + standing(1) + at(vanish_at, "mark vanish");
  scripts.push_back(connect(kCid) + joiner_joins(1600) + await("Prepare for the first track") + race(1, false) +
                    cid_goes + at(100000, "quit"));
  ProcessControl kill;
  kill.terminate_after = "mark vanish";
  kill.end_signal = SIGKILL;
  const std::vector<ProcessResult> results = game.play(scripts, {{}, {}, kill});

  EXPECT_EQ(results[2].status, 128 + SIGKILL) << harness_lines(results[2].output);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE("player " + std::to_string(i));
    const std::string& out = results[i].output;
    ASSERT_EQ(results[i].status, 0) << harness_lines(out);
    // Measured from the moment both this player and the one who went had reached:
    // the start of the first race, or the first race's line.
    const int from = gone == Gone::InTheRace ? await_tick(out, "race started 1 ") : await_tick(out, "race completed");
    const int ended = log_tick(out, lost);
    ASSERT_GE(from, 0);
    ASSERT_GE(ended, 0);
    // The silence limit, after the moment he went; then the boards or the
    // pre-race screen in between.
    const int by = vanish_at + 700 + 1000;
    EXPECT_LT(ended - from, by) << "ticks from the reference to the end of the game";
    if (gone == Gone::InTheRace) {
      EXPECT_GT(panel_share(read_pcx(game.dir(i) / "STANDING-END.PCX")), 0.9) << "the standing as it ended";
    }
    expect_same_menu(game.dir(i) / "MP-BEFORE.PCX", game.dir(i) / "MP-AFTER.PCX");
    expect_same_menu(game.dir(i) / "MAIN-BEFORE.PCX", game.dir(i) / "MAIN-AFTER.PCX");
  }
}

INSTANTIATE_TEST_SUITE_P(Players, NetGameGone, ::testing::Values(Gone::InTheRace, Gone::InTheShop),
                         [](const ::testing::TestParamInfo<Gone>& i) {
                           return std::string(i.param == Gone::InTheRace ? "KilledInTheFirstRace"
                                                                          : "KilledInTheShopAfterIt");
                         });

}  // namespace
