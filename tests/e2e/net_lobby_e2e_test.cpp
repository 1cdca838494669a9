// Two real game processes in the network lobby through a tunnelling server on
// a free port: one hosts a game (passing through the track selection first),
// the other waits in its waiting room. The server is killed; each game drops the silent server, and once the server is
// back, Network Connection (offered again where Disconnect stood) registers
// anew instead of answering "already connected".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "test_support.h"
#include "tools/tunnel/tunnel_server.h"
#include "xvfb_game.h"

namespace fs = std::filesystem;

namespace {

std::string press(int tick, const char* key) { return std::to_string(tick) + " press " + key + "\n"; }

constexpr const char* kRegistered = "IPX Tunneling Client connected to server at";
constexpr const char* kLost = "IPX: Server disconnected unexpectedly";

// Past the intro into the Multiplayer menu, Network Connection, the licence
// card with the name "A": connected.
const std::string kConnect = press(200, "Escape") + press(300, "Return") + press(420, "Down") +
                             press(440, "Return") + press(560, "Return") + press(760, "A") + press(800, "Return") +
                             "await " + kRegistered + "\n";

// Told of the loss, the game says so with a file it deletes and waits for the
// test's file that the server is back; then Network Connection (where the
// cursor stands), the licence card of a fresh roster, and a new registration.
const std::string kLoseAndReconnect = std::string("await ") + kLost + "\n" + "20 delete LOST\n" + "await file BACK\n" +
                                      press(40, "Return") + press(240, "A") + press(280, "Return") + "await " +
                                      kRegistered + "\n" + "100 quit\n";

// Initialize A New Game; the options as they come (OPTIONS.PCX), Select Tracks
// and at once Accept (left of the first track), the options again
// (ACCEPTED.PCX); then Initialize Game, three entries down.
const std::string kHost = press(150, "Return") + "300 snap OPTIONS.PCX\n" + press(320, "Return") + press(450, "Left") +
                          press(500, "Return") + "700 snap ACCEPTED.PCX\n" + press(720, "Down") + press(740, "Down") +
                          press(760, "Down") + press(780, "Return") + "1000 delete HOSTING\n";

// Join An Existing Game once the host's game is open, and Enter on its row.
const std::string kJoin =
    "await file GO\n" + press(20, "Down") + press(40, "Return") + press(300, "Return") + "400 delete JOINED\n";

struct Player {
  TempDir dir;
  std::unique_ptr<xvfb::Child> game;
  std::string log() const {
    std::ifstream in(dir.path() / "console.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void start(uint16_t port, const std::string& script, const char* flag) {
    copy_data_set(dir.path());
    std::ofstream(dir.path() / "script.txt") << script;
    for (const char* f : {flag, "LOST"}) std::ofstream(dir.path() / f) << "";
    game = std::make_unique<xvfb::Child>(VRUMM_HARNESS_EXE,
                                         std::vector<std::string>{"--server-port", std::to_string(port), "script.txt"},
                                         dir.path(), kDummyDrivers, dir.path() / "console.txt");
  }
  bool gone(const char* file) const { return !fs::exists(dir.path() / file); }
};

tunnel::Options server_options(uint16_t port) {
  tunnel::Options o;
  o.port = port;
  o.ping_interval_ms = 1000;
  o.log = false;
  return o;
}

TEST(NetLobbyProcesses, AServerKilledWhilePlayersWaitIsDroppedAndConnectingRegistersAnew) {
  auto server = std::make_unique<tunnel::TunnelServer>(server_options(0));
  ASSERT_TRUE(server->start()) << server->error();
  const uint16_t port = server->port();
  Player host, joiner;
  host.start(port, kConnect + kHost + kLoseAndReconnect, "HOSTING");
  joiner.start(port, kConnect + kJoin + kLoseAndReconnect, "JOINED");
  auto report = [&] { return "host:\n" + host.log() + "\njoiner:\n" + joiner.log(); };

  ASSERT_TRUE(xvfb::wait_for([&] { return host.gone("HOSTING"); }, 120)) << report();
  std::ofstream(joiner.dir.path() / "GO") << "";
  ASSERT_TRUE(xvfb::wait_for([&] { return joiner.gone("JOINED"); }, 120)) << report();
  // The host lists the player from his first request on; a few of them pass,
  // and each game answers two pings, which show it the server's interval.
  ASSERT_TRUE(xvfb::wait_for([&] { return server->stats().relayed > 200 && server->stats().pongs >= 4; }, 60))
      << report();
  server.reset();  // killed while both wait

  ASSERT_TRUE(xvfb::wait_for([&] { return host.gone("LOST") && joiner.gone("LOST"); }, 120)) << report();
  server = std::make_unique<tunnel::TunnelServer>(server_options(port));
  ASSERT_TRUE(server->start()) << server->error();
  for (Player* p : {&host, &joiner}) std::ofstream(p->dir.path() / "BACK") << "";

  for (Player* p : {&host, &joiner}) {
    auto status = p->game->wait(120);
    ASSERT_TRUE(status.has_value()) << report();
    const std::string log = p->log();
    EXPECT_EQ(log.find("MP-ERROR"), std::string::npos) << log;
    const size_t lost = log.find(kLost);
    ASSERT_NE(lost, std::string::npos) << log;
    // After the loss the next word of the tunnel client is a registration.
    const size_t again = log.find("IPX Tunneling Client", lost);
    ASSERT_NE(again, std::string::npos) << log;
    EXPECT_EQ(log.compare(again, std::string(kRegistered).size(), kRegistered), 0) << log.substr(again, 80);
  }
  EXPECT_EQ(server->node_count(), 2) << "both registered with the server that is back";

  // The options menu came back from the track selection whole, over the
  // screen it stood on (only the menu's turning cursor may differ). The
  // message area below it is left out: the other player's notices reach it
  // whenever the network brings them.
  const PcxPicture options = read_pcx(host.dir.path() / "OPTIONS.PCX");
  const PcxPicture accepted = read_pcx(host.dir.path() / "ACCEPTED.PCX");
  ASSERT_EQ(options.width, 640);
  ASSERT_EQ(accepted.pixels.size(), options.pixels.size());
  constexpr int kMessageAreaTop = 371;
  int outside_cursor = 0;
  for (size_t i = 0; i < static_cast<size_t>(640 * kMessageAreaTop); ++i) {
    const int x = static_cast<int>(i % 640), y = static_cast<int>(i / 640);
    const bool cursor = x >= 160 && x < 200 && y >= 200 && y < 240;
    if (options.pixels[i] != accepted.pixels[i] && !cursor) ++outside_cursor;
  }
  EXPECT_EQ(outside_cursor, 0);
}

}  // namespace
