// The network screens against stand-in players over the tunnelling server:
// connecting and who is online, hosting a game for two and for four, joining
// one from the browser, the waiting room's ways out, a player or host who
// vanishes, chat both ways, and the end of a game from inside the hub.
#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "career/licence.h"

#include "core/font.h"
#include "frontend/main_menu.h"
#include "menu/menu.h"
#include "menu/menu_pump.h"
#include "menu/widgets.h"
#include "mp_rig.h"
#include "netscreens/netscreens.h"

namespace {

using mp_rig::Peer;

void idle(Peer& p) {
  while (p.nap()) p.pump();
}

template <typename Pred>
bool eventually(Pred done, int ms = 5000) {
  return net_rig::wait_until(done, ms);
}

class NetScreensThreads : public mp_rig::Screens {};

TEST_F(NetScreensThreads, ConnectingHearsWhoIsOnlineAndLeavingSaysGoodbye) {
  Peer& bob = peer("Bob");
  Peer& cy = peer("Cy");
  bob.start(idle);
  cy.start(idle);

  connect();
  EXPECT_TRUE(log_has("-- Bob is currently on Ruinway."));
  EXPECT_TRUE(log_has("-- Cy is currently on Ruinway."));
  EXPECT_EQ(log_count_ending(" is currently on Ruinway."), 2);
  EXPECT_TRUE(log_has("-- Connecting to Ruinway multiplayer."));
  EXPECT_TRUE(log_has("-- Ace has joined to Ruinway."));
  EXPECT_TRUE(eventually([&] { return bob.has_line("-- Ace has joined to Ruinway.") && cy.has_line("-- Ace has joined to Ruinway."); }));
  EXPECT_EQ(MpConnected, 1);
  EXPECT_STREQ(menu_text(2, 2), "Disconnect Network");
  EXPECT_TRUE(menu_enabled(2, 0) && menu_enabled(2, 1) && menu_enabled(2, 2));
  EXPECT_FALSE(menu_enabled(2, 3));
  EXPECT_FALSE(menu_enabled(0, 0)) << "no career while connected";

  GameFlags.player_index = 2;
  std::strcpy(Roster[2].name, "Ace");
  netconn_toggle();  // disconnect
  EXPECT_TRUE(eventually([&] { return bob.has_line("-- Ace has left from Ruinway."); }));
  EXPECT_EQ(MpConnected, 0);
  EXPECT_EQ(NetMode, 0);
  EXPECT_EQ(GameFlags.player_index, kPlayerStartRow);
  EXPECT_STREQ(menu_text(2, 2), "Network Connection");
  EXPECT_FALSE(menu_enabled(2, 0));
  EXPECT_TRUE(menu_enabled(0, 0));
}

TEST_F(NetScreensThreads, WithoutAServerTheDriverIsMissingUntilAKey) {
  net_rig::Udp silent;  // takes the registration and never answers
  node.tunnel.register_timeout_ms = kRegisterTimeoutMs;
  ipxt_set_server("127.0.0.1", silent.port());
  bool asked = false;
  script = [&](int32_t) {
    asked = true;
    return Key{kScanEnter, 13};
  };
  NetMode = kNetModeIpx;
  EXPECT_EQ(netconn_connect(), 0);
  EXPECT_TRUE(asked) << "the box waits for a key";
  EXPECT_EQ(MpConnected, 0);
  EXPECT_EQ(NetMode, kNetModeIpx);
  EXPECT_STREQ(menu_text(2, 2), "Network Connection");
}

// The host's settings and every player's row, as the hub found them.
void expect_same_game(const mp_rig::Screens::AtHub& hub, Peer& p, int players) {
  EXPECT_EQ(p.slot, p.slot >= 0 ? p.slot.load() : -1);
  ASSERT_GE(p.slot, 0) << p.name << " did not finish the start";
  EXPECT_NE(p.slot, hub.flags.player_index);
  for (int r = 0; r < players; ++r) {
    EXPECT_STREQ(p.rows[r].name, hub.rows[r].name) << p.name << " row " << r;
    EXPECT_EQ(p.rows[r].money, hub.rows[r].money) << p.name << " row " << r;
    EXPECT_EQ(p.rows[r].points, 0);
    EXPECT_EQ(p.rows[r].car_value, 500);
  }
  EXPECT_STREQ(hub.rows[p.slot].name, p.name.c_str());
}

TEST_F(NetScreensThreads, AHostStartsAGameForTwoAndBothReachTheHubWithItsSettings) {
  Peer& bob = peer("Bob", 1);
  bob.start([](Peer& p) { mp_rig::joiner(p, 5); });
  connect();
  GameFlags.net_start_money = 7500;
  GameFlags.weapons_on = 0;
  NetTrackPicks = {{3, 12}, 2};
  Every enter{10};
  script = [&](int32_t tick) { return bob.row >= 0 && enter(tick) ? Key{kScanEnter, 13} : Key{}; };
  EXPECT_EQ(mp_host_new_game(), 1);
  ASSERT_FALSE(timed_out);
  ASSERT_TRUE(at_hub.reached);
  EXPECT_EQ(at_hub.game, 1) << "the first free row";
  EXPECT_EQ(at_hub.connected, 1);
  EXPECT_EQ(at_hub.flags.net_player_count, 2);
  EXPECT_EQ(at_hub.entry0, "Continue Current Game");
  EXPECT_EQ(at_hub.entry1, "Abort Current Game");
  const int me = at_hub.flags.player_index;
  ASSERT_TRUE(me == 0 || me == 1);
  EXPECT_STREQ(at_hub.rows[me].name, "Ace");
  EXPECT_EQ(at_hub.rows[me].money, 7500);
  EXPECT_EQ(at_hub.rows[me].face, 3) << "face and colour stay as on the card";
  ASSERT_TRUE(eventually([&] { return bob.slot != -2; }, 8000));
  expect_same_game(at_hub, bob, 2);
  EXPECT_EQ(announce_money(bob.settings), 7500);
  EXPECT_EQ(bob.settings.weapons, 0);
  EXPECT_EQ(bob.settings.track_count, 2);
  EXPECT_EQ(bob.settings.tracks[1], 12);
  EXPECT_TRUE(bob.has_line("-- Ace has initialized a new netgame."));
  EXPECT_TRUE(log_has("-- Ace's game started with 2 players and 2 track(s)."));
  EXPECT_TRUE(log_has("-- Prepare for the first track, Rock Zone."));
}

TEST_F(NetScreensThreads, TheFourthPlayerStartsTheGameWithoutAKey) {
  const char* names[3] = {"Bob", "Cy", "Dee"};
  for (int i = 0; i < 3; ++i) peer(names[i], 1).start([i](Peer& p) { mp_rig::joiner(p, 4 + i); });
  connect();
  EXPECT_EQ(mp_host_new_game(), 1);
  ASSERT_FALSE(timed_out);
  ASSERT_TRUE(at_hub.reached);
  EXPECT_EQ(at_hub.flags.net_player_count, 4);
  for (auto& p : peers) {
    ASSERT_TRUE(eventually([&] { return p->slot != -2; }, 8000));
    expect_same_game(at_hub, *p, 4);
  }
  std::set<std::string> seen;
  for (const DriverRecord& r : at_hub.rows) seen.insert(r.name);
  EXPECT_EQ(seen, (std::set<std::string>{"Ace", "Bob", "Cy", "Dee"}));
}

TEST_F(NetScreensThreads, TheBrowserJoinsAHostedGameAndTakesItsSettings) {
  Peer& hal = peer("Hal", 3);
  hal.start([](Peer& p) { mp_rig::host(p, 2, 2, "2500", {4, 9, 1}, 0, 7); });
  connect();
  // After the browser has listened: down twice to row 3, then Enter until the room opens.
  std::deque<int> keys = {kScanKpDown, kScanKpDown};
  const int32_t from = timer_counter();
  Every every{8};
  script = [&](int32_t tick) {
    if (tick < from + 100 || !every(tick)) return Key{};
    if (!keys.empty()) {
      int k = keys.front();
      keys.pop_front();
      return Key{k, 0};
    }
    return Key{kScanEnter, 13};
  };
  join_browse_run();
  ASSERT_FALSE(timed_out);
  ASSERT_TRUE(at_hub.reached);
  EXPECT_EQ(at_hub.game, 3) << "row 2 is game 3";
  EXPECT_EQ(at_hub.flags.net_player_count, 2);
  EXPECT_EQ(at_hub.flags.net_start_money, 2500);
  EXPECT_EQ(at_hub.flags.weapons_on, 0);
  ASSERT_EQ(at_hub.picks.count, 3);
  EXPECT_EQ(at_hub.picks.tracks[1], 9);
  EXPECT_EQ(at_hub.rows[at_hub.flags.player_index].money, 2500);
  ASSERT_TRUE(eventually([&] { return hal.slot != -2; }, 8000));
  expect_same_game(at_hub, hal, 2);
  EXPECT_TRUE(log_has("-- Prepare for the first track, Snake Alley."));
}

// A host in row 1 that lists who joins and never starts; `close_when_joined`
// closes the game as soon as someone is listed, `silent_after_ms` stops
// announcing (as a host whose machine has gone).
struct ListingHost {
  std::atomic<int> listed{1};
  std::atomic<bool> closed{false}, silent{false};
  void run(Peer& p, bool close_when_joined, int silent_after_ms) {
    NetGameAnnounce a;
    a.row = 1;
    std::strcpy(a.host, "Hal");
    std::strcpy(a.money, "900");
    a.track_count = 1;
    LobbyRoster roster;
    lobby_roster_clear(roster);
    auto start = std::chrono::steady_clock::now();
    for (int turn = 0; p.nap(); ++turn) {
      p.pump();
      lobby_roster_apply(roster, mp_take_join_requests(1), turn);
      listed = roster.players;
      if (silent_after_ms >= 0 && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(silent_after_ms)) {
        silent = true;
        continue;
      }
      if (close_when_joined && roster.players > 1 && !closed) {
        a.state = kGameClosed;
        mp_send_announce(a);
        closed = true;
      }
      if (!closed && turn % 8 == 0) mp_send_announce(a);
    }
  }
};

TEST_F(NetScreensThreads, TheWaitingRoomEndsWhenTheHostClosesOrVanishesOrThePlayerLeaves) {
  connect();
  {
    SCOPED_TRACE("closed");
    auto host = std::make_shared<ListingHost>();  // the thread keeps it, however the block is left
    ListingHost& h = *host;
    Peer& hal = peer("Hal");
    hal.start([host](Peer& p) { host->run(p, true, -1); });
    int players = -1;
    EXPECT_EQ(lobby_wait_for_host(151, 197, 1, &players), 2);
    EXPECT_TRUE(h.closed);
    EXPECT_EQ(players, -1);
    hal.stop();
  }
  {
    SCOPED_TRACE("leaving with Esc");
    auto host = std::make_shared<ListingHost>();
    ListingHost& h = *host;
    Peer& hal = peer("Hal");
    hal.start([host](Peer& p) { host->run(p, false, -1); });
    bool left = false;
    script = [&](int32_t) {
      if (left || h.listed != 2) return Key{};
      left = true;
      return Key{kScanEsc, 27};
    };
    EXPECT_EQ(lobby_wait_for_host(151, 197, 1), 0);
    EXPECT_TRUE(eventually([&] { return h.listed == 1; })) << "the host drops the player who left";
    hal.stop();
    script = nullptr;  // it refers to this block's locals
  }
  {
    SCOPED_TRACE("a silent host");
    auto host = std::make_shared<ListingHost>();
    Peer& hal = peer("Hal");
    hal.start([host](Peer& p) { host->run(p, false, 300); });
    script = [this, host](int32_t) {
      if (host->silent) clock.set_rate(40);
      return Key{};
    };
    const int32_t from = timer_counter();
    EXPECT_EQ(lobby_wait_for_host(151, 197, 1), 2);
    EXPECT_GT(timer_counter() - from, kMpSilenceTicks) << "not before the silence limit";
    EXPECT_FALSE(timed_out);
    hal.stop();
  }
}

// The server is killed while this player waits in the lobby, as a player in
// a waiting room and as a host: he is told, leaves the wait (a silence that the
// server shares is not taken for a host who closed), the menus offer Network
// Connection, and connecting registers anew with the server that is back.
TEST_F(NetScreensThreads, AServerKilledInTheLobbyIsToldAndNetworkConnectionRegistersAnew) {
  net_rig::Log log;
  node.tunnel.silence_limit_ms = 800;
  const uint16_t port = server->port();
  auto expect_told_and_disconnected = [&] {
    EXPECT_FALSE(timed_out);
    EXPECT_TRUE(log_has(mp_text::kServerLost));
    EXPECT_TRUE(log.has("IPX: Server disconnected unexpectedly\n"));
    EXPECT_EQ(MpConnected, 0);
    EXPECT_EQ(NetMode, 0);
    EXPECT_STREQ(menu_text(2, 2), "Network Connection");
    EXPECT_FALSE(menu_enabled(2, 0) || menu_enabled(2, 1));
    EXPECT_EQ(MenuDesc[2].current, 2) << "the cursor on the entry that helps";
    EXPECT_TRUE(menu_enabled(0, 0)) << "single player is open again";
  };
  auto reconnect = [&] {
    restart_server(port);
    log.clear();
    connect();
    // Registered anew; the transport's own check after it finds the connection real.
    const std::string text = log.text();
    const size_t registered = text.find("IPX Tunneling Client connected to server at 127.0.0.1.\n");
    ASSERT_NE(registered, std::string::npos);
    EXPECT_LT(registered, text.find("IPX Tunneling Client already connected."));
    EXPECT_EQ(server->node_count(), 1);
    EXPECT_EQ(MpConnected, 1);
    EXPECT_STREQ(menu_text(2, 2), "Disconnect Network");
  };
  connect();
  {
    SCOPED_TRACE("waiting to join");
    auto host = std::make_shared<ListingHost>();
    Peer& hal = peer("Hal");
    hal.start([host](Peer& p) { host->run(p, false, -1); });
    bool killed = false;
    script = [&, host](int32_t) {
      if (!killed && host->listed == 2) {
        killed = true;
        kill_server();
        clock.set_rate(40);  // the host's silence limit passes long before the server's
      }
      return Key{};
    };
    EXPECT_EQ(lobby_wait_for_host(151, 197, 1), 0) << "left, neither closed nor started";
    script = nullptr;
    clock.set_rate(1);
    hal.stop();
    expect_told_and_disconnected();
  }
  reconnect();
  {
    SCOPED_TRACE("hosting");
    msglog_clear();
    Peer& bob = peer("Bob");
    bob.start([](Peer& p) { mp_rig::joiner(p, 5); });
    bool killed = false;
    script = [&](int32_t) {
      if (!killed && bob.row >= 0) {
        killed = true;
        kill_server();
        clock.set_rate(40);
      }
      return Key{};
    };
    EXPECT_EQ(mp_host_new_game(), 0);
    script = nullptr;
    clock.set_rate(1);
    EXPECT_FALSE(at_hub.reached);
    EXPECT_FALSE(log_has("-- Ace closed the netgame.")) << "nobody would hear it";
    expect_told_and_disconnected();
  }
  reconnect();
  {
    SCOPED_TRACE("leaving before the loss was noticed");
    kill_server();
    netconn_toggle();  // Disconnect, at once
    EXPECT_EQ(MpConnected, 0);
    EXPECT_EQ(node.tunnel.connected, true) << "the tunnel client stays, as ever";
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  }
  reconnect();
}

TEST_F(NetScreensThreads, AHostDropsAVanishedPlayerAndStartsNoGameWithoutHim) {
  Peer& bob = peer("Bob");
  bob.start([](Peer& p) { mp_rig::joiner(p, 5, true); });
  connect();
  // Once Bob has asked to join he is listed; he never speaks again. Time runs
  // fast past the silence limit, then Enter finds the host alone, and Esc closes.
  int32_t asked_at = -1;
  bool entered = false;
  script = [&](int32_t tick) {
    if (bob.row < 0) return Key{};
    if (asked_at < 0) {
      asked_at = tick;
      clock.set_rate(40);
    }
    // Past the limit by more than the server's pings are apart at this rate.
    if (!entered && tick - asked_at >= kMpSilenceTicks + 150) {
      entered = true;
      return Key{kScanEnter, 13};
    }
    if (entered && tick - asked_at > kMpSilenceTicks + 200) return Key{kScanEsc, 27};
    return Key{};
  };
  EXPECT_EQ(mp_host_new_game(), 0) << "Enter with the host alone is ignored";
  EXPECT_FALSE(timed_out);
  EXPECT_FALSE(at_hub.reached);
  EXPECT_TRUE(log_has("-- Ace closed the netgame."));
}

TEST_F(NetScreensThreads, APlayerWhoVanishesAtTheStartEndsTheGameForTheOthers) {
  Peer& bob = peer("Bob");
  bob.start([](Peer& p) { mp_rig::joiner(p, 5, true); });
  connect();
  // Enter until the game starts; from then on time runs fast.
  Every enter{10};
  script = [&](int32_t tick) {
    if (NetGameNumber != 0) clock.set_rate(40);
    return bob.row >= 0 && NetGameNumber == 0 && enter(tick) ? Key{kScanEnter, 13} : Key{};
  };
  EXPECT_EQ(mp_host_new_game(), 1);
  EXPECT_FALSE(timed_out);
  EXPECT_FALSE(at_hub.reached);
  EXPECT_TRUE(log_has("-- Multiplayer connection lost!"));
  EXPECT_EQ(MenuAbortFlag, 1) << "the menus unwind to the Multiplayer menu";
  EXPECT_EQ(NetGameNumber, 0);
  EXPECT_EQ(MpConnected, 1);
  EXPECT_STREQ(menu_text(2, 0), "Initialize A New Game");
}

TEST_F(NetScreensThreads, AnAbortInTheHubUnwindsAndFreesTheRowForTheLobby) {
  Peer& bob = peer("Bob", 1);
  Peer& watcher = peer("Wes");
  bob.start([](Peer& p) {
    mp_rig::joiner(p, 5);
    // In the game: wait a moment in the hub, then abort it for everyone.
    for (int i = 0; i < 100 && p.nap(5); ++i) p.pump();
    mp_send_notice(mp_text::aborted("Bob"), kMsgNetgameAbort);
  });
  // The watcher's thread runs until the fixture stops it, after this body.
  auto heard = std::make_shared<std::atomic<int>>(-1);
  std::atomic<int>& in_use = *heard;
  watcher.start([heard](Peer& p) {
    while (p.nap()) {
      p.pump();
      for (const InUseNotice& n : mp_take_in_use())
        if (n.row == 0) *heard = n.flag;
    }
  });
  connect();
  Every enter{10};
  script = [&](int32_t tick) { return bob.row >= 0 && enter(tick) ? Key{kScanEnter, 13} : Key{}; };
  int saw_in_use = -1;
  in_hub = [&] {
    // The hub's own loop, reduced to its pump and its way out.
    for (int i = 0; i < 70 * 20 && !MenuAbortFlag; ++i) {
      mp_poll_menu_messages();
      if (in_use == 1) saw_in_use = 1;
    }
  };
  EXPECT_EQ(mp_host_new_game(), 1);
  ASSERT_TRUE(at_hub.reached);
  EXPECT_EQ(saw_in_use, 1) << "the lobby hears the running game";
  EXPECT_EQ(MenuAbortFlag, 1);
  EXPECT_TRUE(log_has("-- Bob aborted current netgame."));
  EXPECT_EQ(GameFlags.player_index, kPlayerStartRow);
  EXPECT_EQ(NetGameNumber, 0);
  EXPECT_STREQ(menu_text(2, 0), "Initialize A New Game");
  EXPECT_STREQ(menu_text(2, 1), "Join An Existing Game");
  EXPECT_TRUE(eventually([&] { return in_use == 0; })) << "the row is announced free at once";
}

TEST_F(NetScreensThreads, ChatLinesGoOutWrapAndArriveWhileTheWindowIsOpen) {
  Peer& bob = peer("Bob");
  bob.start([](Peer& p) {
    bool answered = false;
    while (p.nap()) {
      p.pump();
      if (!answered && p.has_line("<Ace> hello")) {
        mp_send_text("<Bob> hi", kMsgChatLine);
        answered = true;
      }
    }
  });
  connect();
  // The limit falls right after "hello there": the next turn sends "hello"
  // and keeps "there" on the line; Enter sends that.
  int width = 0;
  for (char c : std::string("hello there")) width += kFontMetricsSmall.advance[c - 32];
  player_name_width = 579 - width;

  std::deque<Key> keys;
  auto type = [&keys](const std::string& s) {
    for (char c : s) keys.push_back({0, c});
  };
  type("hello\r/memavail\rhello there");
  for (int i = 0; i < 5; ++i) keys.push_back({});  // a few turns, so the wrap comes before Enter
  type("\r");
  bool closing = false;
  Every every{2};
  script = [&](int32_t tick) {
    if (!every(tick)) return Key{};
    if (!keys.empty()) {
      Key k = keys.front();
      keys.pop_front();
      return k;
    }
    if (!closing && log_has("<Bob> hi") && log_has("<Ace> there")) {
      closing = true;
      return Key{kScanF1, 0};
    }
    return Key{};
  };
  menu_open_chat();
  EXPECT_FALSE(timed_out);
  EXPECT_EQ(ChatOpen, 0);
  const int n = kMsgLogLines;
  auto kind_of = [n](const std::string& text) {
    for (int i = 0; i < n; ++i)
      if (text == msglog_line_text(i)) return msglog_line_kind(i);
    return -1;
  };
  EXPECT_EQ(kind_of("<Ace> hello"), 2) << "own chat";
  EXPECT_EQ(kind_of("<Bob> hi"), 1) << "remote chat, shown while the window was open";
  EXPECT_EQ(kind_of("-- Memory available: 5746892"), 0);
  EXPECT_EQ(kind_of("<Ace> hello there"), -1) << "the line reached the limit and was cut";
  EXPECT_EQ(kind_of("<Ace> there"), 2);
  EXPECT_TRUE(eventually([&] { return bob.has_line("<Ace> there"); }));
  EXPECT_TRUE(bob.has_line("<Ace> hello"));
  for (const std::string& l : bob.lines()) EXPECT_EQ(l.find("Memory"), std::string::npos) << "kept local";
  player_name_width = 0;
}

// Esc reaches the chat as a character; the key's scan code, still there while
// the key is held, must not be read again by the screen below (a waiting room
// would take it for leaving the game).
TEST_F(NetScreensThreads, TheEscThatClosesTheChatIsNotReadAgainBelowIt) {
  connect();
  script = nullptr;
  given = {};
  LastKey = {kScanEsc, 27};  // pressed and still held
  menu_open_chat();
  EXPECT_EQ(ChatOpen, 0);
  EXPECT_EQ(input_poll_key() & 0xFF, 0);
}

TEST_F(NetScreensThreads, EndingAGameWithTheMultiplayerMenuShownRedrawsItAndDoesNotUnwind) {
  connect();
  ASSERT_TRUE(mp_reopen(2));
  menu_apply_event(MenuEvent::NetGameStarted, NetMode);
  GameFlags.player_index = 1;
  MpMenuShown = 1;
  mp_end_netgame();
  MpMenuShown = 0;
  EXPECT_EQ(MenuAbortFlag, 0);
  EXPECT_EQ(NetGameNumber, 0);
  EXPECT_EQ(MpConnected, 1);
  EXPECT_EQ(GameFlags.player_index, kPlayerStartRow) << "the roster starts afresh";
  EXPECT_STREQ(menu_text(2, 0), "Initialize A New Game");
  EXPECT_TRUE(menu_enabled(2, 2));
  EXPECT_FALSE(menu_enabled(2, 3));
}

TEST(NetFatalExit, ATransportThatCannotComeUpEndsTheProgramWithItsText) {
  struct Case {
    int state;
    const char* text;
  } cases[] = {{100, "RUINWAY MP-ERROR: Not enough low memory available. About 570k needed!"},
               {101, "RUINWAY MP-ERROR: IPX-driver not installed!"},
               {102, "RUINWAY MP-ERROR: Socket table is full!"},
               {103, "RUINWAY MP-ERROR: Socket already open!"},
               {104, "RUINWAY MP-ERROR: COM-PORT not detected!"},
               {202, "RUINWAY MP-ERROR: Unknown error!"}};
  for (const Case& c : cases) EXPECT_STREQ(mp_error_text(c.state), c.text);

  // Connecting: the driver answers, but there is no memory for the transport.
  tunnel::TunnelServer server(net_rig::test_server());
  ASSERT_TRUE(server.start());
  NetNode node;
  net_node_select(&node);
  mem_init();
  ipxt_set_server("127.0.0.1", server.port());
  NetMode = kNetModeIpx;
  ExitTrap trap;
  mem_set_fail_allocations(true);
  int status = expect_exit([] { netconn_connect(); });
  mem_set_fail_allocations(false);
  EXPECT_EQ(status, 112);
  EXPECT_NE(trap.output().find("RUINWAY MP-ERROR: Not enough low memory available. About 570k needed!\n"
                               "Please consult REDURE.EXE for more information on how to resolve this problem.\n"),
            std::string::npos);
  EXPECT_EQ(MpConnected, 0);
  net_node_select(nullptr);
}

}  // namespace

namespace {

TEST_F(NetScreensThreads, TheWaitingLineBlinksEveryFifteenTurnsAndLeavesItsStripAsItWas) {
  std::memcpy(DrawTarget, MenuBackground, kMenuBufferBytes);
  auto strip = [] {
    std::vector<uint8_t> s;
    for (int r = 100; r < 120; ++r) s.insert(s.end(), DrawTarget + r * 640 + 264, DrawTarget + r * 640 + 624);
    return s;
  };
  const std::vector<uint8_t> before = strip();
  for (int i = 0; i < 14; ++i) mp_blink_waiting();
  EXPECT_EQ(strip(), before);
  mp_blink_waiting();
  const std::vector<uint8_t> first = strip();
  EXPECT_NE(first, before) << "the line shows on the 15th call";
  for (int i = 0; i < 15; ++i) mp_blink_waiting();
  const std::vector<uint8_t> second = strip();
  EXPECT_NE(second, first) << "in the other colour on the 30th";
  EXPECT_NE(second, before);
  for (int i = 0; i < 15; ++i) mp_blink_waiting();
  EXPECT_EQ(strip(), first) << "and the count starts again";
  mp_restore_wait_strip();
  EXPECT_EQ(strip(), before);
}

}  // namespace
