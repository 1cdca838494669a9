// The network screens in-process: the test's main thread runs the real
// screens on a node of its own, with the menu pictures of the generated data
// set on SDL's dummy video driver, while stand-in players run on threads with
// nodes of their own, speaking through the same lobby functions the screens
// use. A clock that can run faster than real time lets a test wait out a
// silence limit in a fraction of it.
#pragma once
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "career/new_career.h"
#include "core/clock.h"
#include "core/heap.h"
#include "core/keyboard.h"
#include "core/timer.h"
#include "core/video.h"
#include "menu/menu.h"
#include "menu/menu_res.h"
#include "menu/msglog.h"
#include "net_rig.h"
#include "netgame/lobby_net.h"
#include "netgame/lobby_rules.h"
#include "netgame/netgame.h"
#include "netscreens/netscreens.h"
#include "records/roster.h"
#include "test_support.h"

namespace mp_rig {

// Real time, or a multiple of it from the moment the rate is set.
class ScaledClock final : public ClockSource {
 public:
  uint32_t now_ms() override {
    std::lock_guard<std::mutex> g(lock_);
    return static_cast<uint32_t>(now_locked());
  }
  void sleep_ms(uint32_t ms) override {
    double rate;
    {
      std::lock_guard<std::mutex> g(lock_);
      rate = rate_;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(ms * 1000.0 / rate)));
  }
  void set_rate(double rate) {
    std::lock_guard<std::mutex> g(lock_);
    base_virtual_ = now_locked();
    base_real_ = std::chrono::steady_clock::now();
    rate_ = rate;
  }

 private:
  double now_locked() const {
    std::chrono::duration<double, std::milli> real = std::chrono::steady_clock::now() - base_real_;
    return base_virtual_ + real.count() * rate_;
  }
  std::mutex lock_;
  double base_virtual_ = 1000;
  std::chrono::steady_clock::time_point base_real_ = std::chrono::steady_clock::now();
  double rate_ = 1;
};

// A stand-in player on a thread of its own. Its nodes, one in the lobby and
// one for the game it will play, come up and go down on the test's main
// thread (the tracked heap belongs to one thread); on its own thread the
// player only talks.
class Peer {
 public:
  explicit Peer(std::string name) : name(std::move(name)) {}
  ~Peer() { stop(); }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  void start(std::function<void(Peer&)> body) {
    thread_ = std::thread([this, body] {
      net_node_select(&node);
      body(*this);
      net_node_select(nullptr);
      done = true;
    });
  }
  void stop() {
    quit = true;
    if (thread_.joinable()) thread_.join();
  }
  // Sleeps a few milliseconds; false once the test has told the player to stop.
  bool nap(int ms = 2) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return !quit;
  }
  void heard(const char* text) {
    std::lock_guard<std::mutex> g(lock_);
    lines_.emplace_back(text);
  }
  std::vector<std::string> lines() {
    std::lock_guard<std::mutex> g(lock_);
    return lines_;
  }
  bool has_line(const std::string& s) {
    for (const std::string& l : lines())
      if (l == s) return true;
    return false;
  }
  // The network half of the menu pump, as this player's menus would run it.
  void pump() {
    MpPumpHandlers h{[this](const char* text, int) { heard(text); }, [this] { return name.c_str(); },
                     [](int) -> const char* { return "Row"; }, [this] { aborted = true; }, [this] { lost = true; }};
    mp_pump_network(h);
  }

  const std::string name;
  NetNode node;       // in the lobby
  NetNode game_node;  // on the socket of the game the player will play, when it has one
  std::atomic<bool> quit{false}, done{false}, aborted{false}, lost{false};
  // What the player's start of the game gave it.
  std::atomic<int> slot{-2}, row{-1}, players{0};
  DriverRecord rows[4] = {};
  NetGameAnnounce settings;  // the host's settings as this player holds them

 private:
  std::thread thread_;
  std::mutex lock_;
  std::vector<std::string> lines_;
};

inline DriverRecord record_of(const Peer& p, int face, int colour) {
  DriverRecord r{};
  std::snprintf(r.name, sizeof r.name, "%s", p.name.c_str());
  r.face = face;
  r.colour = colour;
  r.money = 123;
  r.points = 99;
  return r;
}

// The start of the game on a player's game node, pumping as its menus would,
// and as patient as the game: a round here takes about 4 ms where the game's
// takes two ticks, so the silence limit's time is four rounds a tick.
inline void start_game(Peer& p, int players, int32_t money, const DriverRecord& me) {
  net_node_select(&p.game_node);
  p.slot = mp_netgame_exchange(
      players, p.rows, me, money,
      [&p] {
        p.pump();
        return p.nap(4);
      },
      4 * kMpSilenceTicks);
}

// A player who joins the first open game it hears of and plays when it starts.
// With `vanish_after_join` it stops answering once it has asked to join.
inline void joiner(Peer& p, int face, bool vanish_after_join = false) {
  JoinRequest request;
  // The id comes from the clock, as on a player's own machine; but these
  // players share one clock and may start in any order a millisecond apart,
  // so each one's face keeps the ids apart (and in the faces' order).
  request.id = join_id_from_ticks(sys_ticks() % 100000 + 100000 * static_cast<uint32_t>(face));
  std::snprintf(request.name, sizeof request.name, "%s", p.name.c_str());
  int row = -1;
  auto last_request = std::chrono::steady_clock::now();
  while (p.nap()) {
    p.pump();
    std::vector<NetGameAnnounce> heard = mp_take_announcements();
    if (row < 0) {
      for (const NetGameAnnounce& a : heard)
        if (a.state == kGameOpen) {
          row = a.row;
          p.settings = a;
          p.row = row;
          mp_send_join_request(row, request);
          last_request = std::chrono::steady_clock::now();
          break;
        }
      continue;
    }
    if (vanish_after_join) {
      while (p.nap()) {
      }
      return;
    }
    if (std::chrono::steady_clock::now() - last_request > std::chrono::milliseconds(300)) {
      mp_send_join_request(row, request);
      last_request = std::chrono::steady_clock::now();
    }
    WaitOutcome w = waitroom_decide(row, heard);
    if (w.kind == WaitOutcome::Closed) return;
    if (w.kind == WaitOutcome::Started) {
      p.players = w.players;
      start_game(p, w.players, announce_money(p.settings), record_of(p, face, 2 * face));
      return;
    }
  }
}

// A player who hosts a game in row `row` and starts it once `players` are in.
inline void host(Peer& p, int row, int players, const char* money, std::vector<uint8_t> tracks, int weapons,
                 int face) {
  NetGameAnnounce& a = p.settings;
  a.row = static_cast<uint8_t>(row);
  a.state = kGameOpen;
  std::snprintf(a.host, sizeof a.host, "%s", p.name.c_str());
  std::snprintf(a.money, sizeof a.money, "%s", money);
  a.track_count = static_cast<uint8_t>(tracks.size());
  for (size_t i = 0; i < tracks.size(); ++i) a.tracks[i] = tracks[i];
  a.weapons = static_cast<uint8_t>(weapons);
  LobbyRoster roster;
  lobby_roster_clear(roster);
  int turn = 0;
  while (p.nap()) {
    p.pump();
    lobby_roster_apply(roster, mp_take_join_requests(row), turn);
    if (++turn % 8 == 0) mp_send_announce(a);
    if (roster.players == players) break;
  }
  if (p.quit) return;
  a.state = kGameStarted;
  a.players = static_cast<uint8_t>(players);
  mp_send_announce(a);
  p.players = players;
  start_game(p, players, announce_money(p.settings), record_of(p, face, 2 * face));
}

// The main thread's side: the menu pictures, a node, keys from a script and a
// stand-in for the shop hub that notes what a started game left behind.
class Screens : public DummyVideoTest {
 public:
  // What the game looked like when it reached the hub.
  struct AtHub {
    bool reached = false;
    GameFlagsRec flags{};
    NetTrackPicksRec picks{};
    DriverRecord rows[4] = {};
    int game = -1;
    int32_t connected = 0;
    std::string entry0, entry1;
  };

 protected:
  static void SetUpTestSuite() {
    DummyVideoTest::SetUpTestSuite();
    vid_mode_640x480();
  }
  void SetUp() override {
    mem_init();
    virtual_time_begin(clock, 70);
    menu_alloc_backbuffer();
    menu_load_res_main();
    menu_load_res_ui();
    menu_reset_all();
    msglog_clear();
    career_roster_new();
    std::strcpy(career_player().name, "Ace");
    career_player().face = 3;
    career_player().colour = 8;
    netopt_default_track_picks();
    GameFlags.net_start_money = 10000;
    GameFlags.weapons_on = 1;
    LastKey = {0, 0};
    self() = this;
    sys_set_pump_hook(hook);
    netgame_set_hub_runner(hub_stand_in);
    server = std::make_unique<tunnel::TunnelServer>(server_options());
    ASSERT_TRUE(server->start()) << server->error();
    net_node_select(&node);
    net_rig::be_patient(node);
    ipxt_set_server("127.0.0.1", server->port());
  }
  void TearDown() override {
    for (auto& p : peers) {
      p->stop();
      for (NetNode* n : {&p->node, &p->game_node}) {
        net_rig::Use u(*n);
        net_shutdown();
      }
    }
    peers.clear();
    net_shutdown();
    MpConnected = 0;
    NetMode = 0;
    NetGameNumber = 0;
    net_node_select(nullptr);
    timer_clear_callback();
    netgame_set_hub_runner(nullptr);
    sys_set_pump_hook(nullptr);
    self() = nullptr;
    menu_free_res_main();
    menu_free_res_ui();
    menu_reset_all();
    MenuAbortFlag = 0;
    LastKey = {0, 0};
    DrawTarget = nullptr;
    virtual_time_end();
    mem_free_all();
    netopt_default_track_picks();
    GameFlags = {1, 10000, 2, kPlayerStartRow};
  }

  // The server pings, as a real one does: the screens take a player's
  // silence for his absence only while the server is heard.
  static tunnel::Options server_options(uint16_t port = 0) {
    tunnel::Options o = net_rig::test_server(25);
    o.port = port;
    return o;
  }
  // The server killed, and a new one started on the same port.
  void kill_server() { server.reset(); }
  void restart_server(uint16_t port) {
    server = std::make_unique<tunnel::TunnelServer>(server_options(port));
    ASSERT_TRUE(server->start()) << server->error();
  }

  // A player whose node is in the lobby and, for `game` 1 to 4, whose game node waits on that game's socket.
  Peer& peer(const char* name, int game = 0) {
    peers.push_back(std::make_unique<Peer>(name));
    Peer& p = *peers.back();
    for (NetNode* n : {&p.node, &p.game_node}) {
      int number = n == &p.node ? 0 : game;
      if (n == &p.game_node && game == 0) continue;
      EXPECT_TRUE(net_rig::bring_up(*n, server->port(), number));
      net_rig::Use u(*n);
      MpConnected = 1;
    }
    return p;
  }
  // Brings this node into the lobby as the connection does.
  void connect() {
    NetMode = kNetModeIpx;
    NetGameNumber = 0;
    ASSERT_EQ(netconn_connect(), 1);
  }

  // Once per tick: the script may hand out a key (scan code, and the
  // character for typing); after `deadline` of real time every tick presses
  // Esc, so a screen that never ends fails the test instead of hanging it.
  struct Key {
    int code = 0;
    char ascii = 0;
  };
  std::function<Key(int32_t tick)> script;
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool timed_out = false;
  Key given;

  static void hook() {
    Screens& t = *self();
    int32_t now = timer_counter();
    if (now == t.last_tick) return;
    t.last_tick = now;
    if (std::chrono::steady_clock::now() > t.deadline) {
      t.timed_out = true;
      LastKey = {kScanEsc, 27};
      return;
    }
    // A key counts as read once the part the screen reads is gone: a menu
    // takes the scan code and leaves the character, the chat the other way.
    if (t.given.code && !LastKey.code) LastKey.ascii = 0;
    if (t.given.ascii && !LastKey.ascii) LastKey.code = 0;
    if (LastKey.code || LastKey.ascii || !t.script) return;
    t.given = t.script(now);
    LastKey.code = static_cast<uint8_t>(t.given.code);
    LastKey.ascii = static_cast<uint8_t>(t.given.ascii);
  }

  static void hub_stand_in() {
    AtHub& h = self()->at_hub;
    h.reached = true;
    h.flags = GameFlags;
    h.picks = NetTrackPicks;
    for (int p = 0; p < 4; ++p) h.rows[p] = Roster[p];
    h.game = NetGameNumber;
    h.connected = MpConnected;
    h.entry0 = menu_text(2, 0);
    h.entry1 = menu_text(2, 1);
    if (self()->in_hub) self()->in_hub();
  }
  std::function<void()> in_hub;

  // True at most once every `period` ticks (ticks may pass several at a time).
  struct Every {
    int32_t period, next = 0;
    bool operator()(int32_t tick) {
      if (tick < next) return false;
      next = tick + period;
      return true;
    }
  };

  bool log_has(const std::string& s) const {
    for (int i = 0; i < kMsgLogLines; ++i)
      if (s == msglog_line_text(i)) return true;
    return false;
  }
  int log_count_ending(const std::string& tail) const {
    int n = 0;
    for (int i = 0; i < kMsgLogLines; ++i) {
      std::string line = msglog_line_text(i);
      if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0) ++n;
    }
    return n;
  }

  static Screens*& self() {
    static Screens* s = nullptr;
    return s;
  }

  ScaledClock clock;
  ScopedCwd cwd{data_set_dir()};
  std::unique_ptr<tunnel::TunnelServer> server;
  NetNode node;
  std::vector<std::unique_ptr<Peer>> peers;
  AtHub at_hub;
  int32_t last_tick = -1;
};

}  // namespace mp_rig
