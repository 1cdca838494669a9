#include "net_race.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/keyboard.h"
#include "core/timer.h"
#include "net/node.h"
#include "net/transport.h"
#include "race/race_boards.h"
#include "race/race_loop.h"
#include "race/race_net.h"
#include "race/race_world.h"
#include "race_rig.h"

namespace net_race {

namespace {

constexpr uint8_t kPlayerNumbersTag = 4;
constexpr int kMeetLimitSeconds = 30;
constexpr int kMenuTickRate = 70;

int g_vanish_at_step = 0;
int g_quit_at_step = 0;
bool g_quit_board_seen = false;

// Moments of the race in microseconds of the machine's monotonic clock, which
// every process on it shares, so that the nodes' lines can be set side by side.
int64_t now_us() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
int64_t g_board_us = 0;  // a quit board first came up
int64_t g_heard_us = 0;  // the last frame that took in the others' streams
// Where the own car stood after each frame, and when.
struct Where {
  int64_t us;
  float x, y;
};
std::vector<Where> g_track;

// Since when the own car has stood within a pixel of where it ended.
int64_t rest_since() {
  constexpr float kRestPixels = 1.0f;
  if (g_track.empty()) return 0;
  const Where& end = g_track.back();
  int64_t since = end.us;
  for (auto w = g_track.rbegin(); w != g_track.rend(); ++w) {
    if (std::fabs(w->x - end.x) > kRestPixels || std::fabs(w->y - end.y) > kRestPixels) break;
    since = w->us;
  }
  return since;
}

// The player who leaves: Esc once the race lets him, then Y on the quit board.
void quit_when_due() {
  if (g_quit_at_step <= 0 || tick_counter_get(kCounterSteps) < g_quit_at_step) return;
  if (Race.state.leave_state == 0 && !g_quit_board_seen) KeyState[kScanEsc] = 1;
  if (Board.composed && Race.state.leave_state == -1) {
    KeyState[kScanEsc] = 0;
    KeyState[kScanY] = 1;
  }
}

// Any node: whether and when a quit board came up (its own or the waiting
// one; a lost connection's board is not one).
void note_quit_board() {
  const RaceState& s = Race.state;
  if (s.leave_state != -1 || s.connection_lost || g_quit_board_seen) return;
  g_quit_board_seen = true;
  g_board_us = now_us();
}

void after_frame() {
  const RaceState& s = Race.state;
  if (s.net_active && s.leave_state == 0) g_heard_us = now_us();
  const RaceCar& own = Race.cars[s.local_car];
  g_track.push_back({now_us(), own.x, own.y});
  if (g_vanish_at_step > 0 && tick_counter_get(kCounterSteps) >= g_vanish_at_step) {
    std::printf("node vanished at=%lld\n", static_cast<long long>(now_us()));
    std::fflush(stdout);
    _exit(0);  // no goodbye: its peers only hear silence
  }
}

// The players agree on their numbers as a network game does: the node ids in
// ascending order. Returns the own slot, or -1 when the others did not come.
int player_number(int players) {
  net_reset_nodes();
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(kMeetLimitSeconds);
  while (net_sync_nodes(kPlayerNumbersTag, players) != 255) {
    if (std::chrono::steady_clock::now() > give_up) return -1;
    net_delay_ms(2);
  }
  return net_order_nodes(0, nullptr);
}

}  // namespace

std::string run_node(const NodeSettings& settings) {
  race_rig::Options options;
  options.pace = settings.pace;
  g_vanish_at_step = settings.vanish_at_step;
  g_quit_at_step = settings.quit_at_step;
  options.extra_after_frame = after_frame;
  options.extra_pump = [] {
    quit_when_due();
    note_quit_board();
  };
  race_rig::start(options);
  MpConnected = 1;
  NetMode = kNetModeIpx;
  NetGameNumber = settings.game;
  ipxt_set_server("127.0.0.1", settings.port);
  // The test's server is sure to answer the registration, but on a loaded
  // machine its thread may not run for longer than the game waits.
  net_node().tunnel.register_timeout_ms = 60000;
  char line[768];
  if (net_init() != 1) {
    std::snprintf(line, sizeof line, "node error=%d", net_error_state());
    return line;
  }
  const int slot = player_number(settings.players);
  if (slot < 0) return "node error=players";

  race_rig::RaceSettings race;
  race.name = "net";
  race.track = settings.track;
  race.laps = settings.laps;
  race.cars = settings.players;
  race.local_car = slot;
  race.drivers_by_slot = true;
  race.money_unit_value = 200;
  race_rig::begin_race(race, options);
  // The menus' tick goes on into the race, as in the game (the rig's race
  // starts from a timer without one, which only a virtual clock skips through).
  timer_set_rate(kMenuTickRate, 1);
  race_run(slot, settings.players);
  race_net_share_results(nullptr);
  const race_rig::RaceResult r = race_rig::finish_race();

  int n = std::snprintf(line, sizeof line,
                        "node slot=%d lost=%d quit=%d steps=%d place=%d,%d,%d,%d damage=%d,%d,%d,%d "
                        "money=%d,%d,%d,%d board=%lld heard=%lld rest=%lld",
                        slot, RaceEntries[0].perf_row == -1 ? 1 : 0, g_quit_board_seen ? 1 : 0, r.steps,
                        r.entries[0].place, r.entries[1].place, r.entries[2].place, r.entries[3].place,
                        r.entries[0].damage, r.entries[1].damage, r.entries[2].damage, r.entries[3].damage,
                        r.entries[0].money_units, r.entries[1].money_units, r.entries[2].money_units,
                        r.entries[3].money_units, static_cast<long long>(g_board_us),
                        static_cast<long long>(g_heard_us), static_cast<long long>(rest_since()));
  for (int i = 0; i < settings.players; ++i)
    n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), " car%d=%.3f,%.3f,%.3f", i, Race.cars[i].x,
                       Race.cars[i].y, Race.cars[i].speed);
  net_shutdown();
  MpConnected = 0;
  race_rig::stop();
  return line;
}

}  // namespace net_race
