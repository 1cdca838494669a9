// A network game's round trip on this node against a stand-in player over the
// tunnelling server: the wait before each race, the results the nodes agree
// on after it, the standing, and the end of the game. The race itself is a
// stand-in that hands back places; everything around it is the game's.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "career/race_trip.h"
#include "core/bpa.h"
#include "core/palette.h"
#include "core/video.h"
#include "frontend/main_menu.h"
#include "menu/menu_res.h"
#include "mp_rig.h"
#include "net/race_link.h"
#include "netgame/presence.h"
#include "race/race_net.h"
#include "race/race_world.h"
#include "records/career_state.h"

namespace {

using mp_rig::Peer;

constexpr uint8_t kDriverRecordsTag = 1;

// The race in place of race_run: slot 0 wins, every car is hurt a little.
std::atomic<int> g_races{0};
void stand_in_race(int local, int cars) {
  Race.state.local_car = local;
  Race.state.car_count = cars;
  for (int k = 0; k < cars; ++k) {
    RaceEntries[k].place = k + 1;
    RaceEntries[k].damage = 10 + k;
    RaceEntries[k].money_units = k;
  }
  ++g_races;
}

// What the stand-in player does between the races, as his menus would: pump,
// and say he is there (or not, once he has gone).
void between_races(Peer& p, bool present) {
  p.pump();
  if (present) {
    const uint8_t me = static_cast<uint8_t>(0x80 + p.slot);
    mp_send_message(&me, 1, kMsgPlayerPresent);
  }
}

// His side of a race: the wait before it, then the results after it, which
// he brings `late_ms` after the race (reading his race-over board).
bool race(Peer& p, std::atomic<bool>& keep_present, int late_ms = 0) {
  DriverRecord& me = p.rows[p.slot];
  const bool met = mp_barrier_rounds(kDriverRecordsTag, 2, reinterpret_cast<uint8_t*>(&me), sizeof me,
                                     [&] {
                                       between_races(p, keep_present);
                                       return p.nap(4);
                                     },
                                     100000);
  if (!met) return false;
  uint8_t* rows[4];
  for (int i = 0; i < 4; ++i) rows[i] = reinterpret_cast<uint8_t*>(&p.rows[i]);
  net_order_nodes(sizeof me, rows);
  RaceEntry entries[kRaceCars] = {};
  for (int k = 0; k < 2; ++k) {
    entries[k].place = k + 1;
    entries[k].damage = 10 + k;
    entries[k].money_units = k;
  }
  for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(late_ms);
       std::chrono::steady_clock::now() < until && p.nap();) {
  }
  uint8_t mine[kRaceResultBytes];
  race_results_encode(entries, 2, mine);
  uint8_t got[4][kRaceResultBytes] = {};
  uint8_t* into[4] = {got[0], got[1], got[2], got[3]};
  return net_race_share(kRaceResultsTag, 2, mine, sizeof mine, into, 60000, nullptr) >= 0;
}

class NetAfterRaceThreads : public mp_rig::Screens {
 protected:
  void SetUp() override {
    Screens::SetUp();
    g_races = 0;
    race_trip_set_runner(stand_in_race);
    NetResultsPending = 0;
    MenuMusicResume = 0;
    CareerEventFlags = {};
  }
  void TearDown() override {
    race_trip_set_runner(nullptr);
    NetResultsPending = 0;
    MenuMusicResume = 0;
    menu_free_res_shop();
    menu_free_res_signup();
    Screens::TearDown();
  }

  // Hosts a game for two with `tracks`, Bob joining and then doing `bob_game`
  // in it; the hub runs `in_hub`.
  void play(const std::vector<uint8_t>& tracks, std::function<void(Peer&)> bob_game) {
    Peer& bob = peer("Bob", 1);
    bob.start([bob_game](Peer& p) {
      mp_rig::joiner(p, 5);
      if (p.slot >= 0) bob_game(p);
    });
    bob_ = &bob;
    connect();
    NetTrackPicks = {{}, static_cast<int32_t>(tracks.size())};
    for (size_t i = 0; i < tracks.size(); ++i) NetTrackPicks.tracks[i] = tracks[i];
    Every enter{10};
    auto keys = script;
    script = [&, keys](int32_t tick) {
      if (NetGameNumber == 0) return bob.row >= 0 && enter(tick) ? Key{kScanEnter, 13} : Key{};
      return keys ? keys(tick) : Key{};
    };
    EXPECT_EQ(mp_host_new_game(), 1);
    EXPECT_FALSE(timed_out);
  }

  // How much of the results panel's picture the screen shows where it stands.
  static double panel_on_screen() {
    uint8_t* panel = bpk_load_new(kMenuArchive, "mp-res.bpk", 489 * 279);
    int drawn = 0, same = 0;
    for (int y = 0; y < 279; ++y)
      for (int x = 0; x < 489; ++x) {
        const uint8_t c = panel[y * 489 + x];
        if (!c) continue;
        ++drawn;
        same += ScreenBuffer640[(85 + y) * 640 + 75 + x] == c;
      }
    mem_free(panel);
    return drawn ? static_cast<double>(same) / drawn : 0;
  }

  Peer* bob_ = nullptr;
};

TEST_F(NetAfterRaceThreads, AfterEachRaceTheStandingShowsOnTheWholeMenusAndTheLastRaceEndsTheGame) {
  std::atomic<bool> present{true};
  std::atomic<int> bob_races{0};
  // Enter from time to time: it passes the pre-race screen and closes the standing.
  Every enter{40};
  // While the results of the first race wait for the other player, the menu
  // screen shows the waiting line, lit.
  bool waiting_line = false;
  script = [&](int32_t tick) {
    if (g_races == 1 && !log_has("-- Suburbia race completed. Next race Holocaust.") && MenuBackground) {
      // Pixels of the line's text, and those of them in a colour that shows.
      int text = 0, lit = 0;
      for (int y = 100; y < 120; ++y)
        for (int x = 318; x < 600; ++x) {
          const uint8_t c = ScreenBuffer640[y * 640 + x];
          if (c == MenuBackground[y * 640 + x]) continue;
          ++text;
          uint8_t rgb[3];
          vid_get_color(rgb, c);
          lit += rgb[0] || rgb[1] || rgb[2];
        }
      if (text > 100 && lit == text) waiting_line = true;
    }
    return enter(tick) ? Key{kScanEnter, 13} : Key{};
  };
  struct AfterRace {
    double panel = 0;
    bool colours_96_127 = false, cursor_frames = false;
    int32_t game = -1, pending = -1, abort_flag = -1;
    bool lost = true;
  } after[2];
  in_hub = [&] {
    for (AfterRace& a : after) {
      race_trip_run(2);
      a.panel = panel_on_screen();
      // The menus' fades leave entries 96 to 127 alone: they must be lit again.
      for (int i = 96; i <= 127; ++i) {
        uint8_t rgb[3];
        vid_get_color(rgb, i);
        a.colours_96_127 = a.colours_96_127 || rgb[0] || rgb[1] || rgb[2];
      }
      a.cursor_frames = MenuCursor.frames != nullptr;
      a.game = NetGameNumber;
      a.pending = NetResultsPending;
      a.abort_flag = MenuAbortFlag;
      a.lost = RaceEntries[0].perf_row == -1;
    }
  };
  play({0, 7}, [&](Peer& p) {
    for (int r = 0; r < 2 && race(p, present, r == 0 ? 1500 : 0); ++r) ++bob_races;
    while (p.nap()) between_races(p, true);
  });
  ASSERT_TRUE(at_hub.reached);
  EXPECT_EQ(g_races, 2);
  EXPECT_TRUE(net_rig::wait_until([&] { return bob_races == 2; }, 5000));
  EXPECT_FALSE(after[0].lost);
  EXPECT_FALSE(after[1].lost);
  EXPECT_TRUE(waiting_line) << "the screen while the other player is still on his race-over board";
  // The first race: its standing over the menu screen until Enter, the game goes on.
  EXPECT_GT(after[0].panel, 0.9);
  EXPECT_TRUE(after[0].colours_96_127);
  EXPECT_TRUE(after[0].cursor_frames) << "the picture sets the race freed are back";
  EXPECT_EQ(after[0].game, 1);
  EXPECT_EQ(after[0].pending, 0);
  EXPECT_EQ(after[0].abort_flag, 0);
  EXPECT_TRUE(log_has("-- Suburbia race completed. Next race Holocaust."));
  // The last: the game ends, and the Multiplayer menu has the final standing due.
  EXPECT_EQ(after[1].game, 0);
  EXPECT_EQ(after[1].pending, 1);
  EXPECT_EQ(after[1].abort_flag, 1);
  EXPECT_TRUE(log_has("-- Ace completed the netgame."));
  EXPECT_EQ(MenuMusicResume, 1) << "the Multiplayer menu takes the menu music back from the race's";
  const int me = GameFlags.player_index;
  ASSERT_TRUE(me == 0 || me == 1);
  EXPECT_EQ(Roster[me].points, me == 0 ? 6 + 6 : 4 + 4) << "both races' points, as the nodes agreed on them";
  bob_->stop();  // before what his thread reads here goes
}

// Before a race the game waits for every player as long as he is there,
// busy in the shop or not; one who has gone ends the wait, and the game for
// everyone, after the silence limit; Esc offers to abort the game, and No
// goes on waiting.
enum class Other { ShopsThenRaces, Gone, Listens };
struct WaitCase {
  Other other;
  int esc_answer;  // 0 no Esc, else the key that answers "Abort current game?"
};

class NetWaitThreads : public NetAfterRaceThreads, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(NetWaitThreads, EndsOnlyWhenAPlayerHasGoneOrThePlayerAborts) {
  const WaitCase c = GetParam();
  // The shopping player keeps the others waiting for twice the silence limit.
  constexpr int kRate = 8;
  const int32_t shop_ticks = 2 * kMpSilenceTicks;
  int32_t started_at = -1, ended_at = -1;
  enum class Step { PassScreen, Ask, Confirm, Done } step = Step::PassScreen;
  int32_t asked_at = 0;
  Every enter{40};
  script = [&](int32_t tick) {
    if (started_at < 0) return Key{};
    const int32_t t = tick - started_at;
    switch (step) {
      case Step::PassScreen:  // Enter passes the pre-race screen; the wait ignores it
        // Without an Esc of its own, a wait that goes on far too long is
        // aborted, so that the test fails rather than hangs.
        if (t > (c.esc_answer ? 300 : 4 * kMpSilenceTicks)) {
          asked_at = t;
          step = Step::Ask;
          return Key{kScanEsc, 27};
        }
        return enter(tick) ? Key{kScanEnter, 13} : Key{};
      case Step::Ask: {
        if (t < asked_at + 60) return Key{};
        const int answer = c.esc_answer ? c.esc_answer : kScanEnter;
        step = answer == kScanEnter ? Step::Done : Step::Confirm;
        return Key{answer, answer == kScanEnter ? char{13} : char{0}};
      }
      case Step::Confirm:
        step = Step::Done;
        return Key{kScanEnter, 13};
      case Step::Done:  // Enter closes the standing after a race
        return enter(tick) ? Key{kScanEnter, 13} : Key{};
      default:
        return Key{};
    }
  };
  in_hub = [&] {
    clock.set_rate(kRate);
    started_at = timer_counter();
    race_trip_run(2);
    ended_at = timer_counter();
  };
  std::atomic<bool> present{true};
  play({0, 7}, [&](Peer& p) {
    if (c.other == Other::Gone) return;  // his machine is gone: not a word more
    // The listening player stays for far longer than the abort needs, then
    // goes, so that a wait deaf to Esc ends the test all the same.
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(c.other == Other::Listens ? 10000 : shop_ticks * 1000 / 70 / kRate);
    while (p.nap() && std::chrono::steady_clock::now() < until) between_races(p, true);
    if (c.other == Other::ShopsThenRaces) race(p, present);
    while (p.nap()) between_races(p, c.other == Other::ShopsThenRaces);
  });
  ASSERT_TRUE(at_hub.reached);
  ASSERT_GE(ended_at, 0);
  // The pre-race screen and its wipe come before the wait.
  constexpr int32_t kScreenTicks = 200;
  switch (c.other) {
    case Other::ShopsThenRaces:
      EXPECT_EQ(g_races, 1) << "a player who is there is waited for";
      EXPECT_GT(ended_at - started_at, kMpSilenceTicks + kScreenTicks);
      EXPECT_EQ(MenuAbortFlag, 0);
      EXPECT_EQ(NetGameNumber, 1);
      EXPECT_FALSE(log_has("-- Multiplayer connection lost!"));
      break;
    case Other::Gone:
      EXPECT_EQ(g_races, 0);
      EXPECT_TRUE(log_has("-- Multiplayer connection lost!"));
      EXPECT_LT(ended_at - started_at, kScreenTicks + kMpSilenceTicks + 200) << "by the silence limit";
      EXPECT_EQ(MenuAbortFlag, 1) << "the menus unwind to the Multiplayer menu";
      EXPECT_EQ(NetGameNumber, 0);
      break;
    case Other::Listens:
      EXPECT_EQ(g_races, 0);
      EXPECT_TRUE(log_has("-- Ace aborted current netgame."));
      EXPECT_TRUE(net_rig::wait_until([&] { return bob_->aborted.load(); }, 5000)) << "the other player hears it";
      EXPECT_EQ(MenuAbortFlag, 1);
      EXPECT_EQ(NetGameNumber, 0);
      break;
  }
  bob_->stop();  // before what his thread reads here goes
}

std::string wait_case_name(const ::testing::TestParamInfo<WaitCase>& i) {
  static const char* const kNames[] = {"AnotherShopsThenRacesAndNoToAbort", "AnotherHasGone", "YesToAbort"};
  return kNames[static_cast<int>(i.param.other)];
}

INSTANTIATE_TEST_SUITE_P(Waits, NetWaitThreads,
                         ::testing::Values(WaitCase{Other::ShopsThenRaces, kScanKpRight}, WaitCase{Other::Gone, 0},
                                           WaitCase{Other::Listens, kScanEnter}),
                         wait_case_name);

}  // namespace
