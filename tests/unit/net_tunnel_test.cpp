// The tunnel client over real UDP: against the tunnelling server on a free
// port, and against a hand-driven socket where the server must misbehave.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <future>
#include <memory>
#include <thread>

#include "core/clock.h"
#include "core/heap.h"
#include "net_rig.h"
#include "tools/tunnel/tunnel_server.h"

namespace {

namespace w = ipx_wire;
using net_rig::Ecb;
using net_rig::Udp;
using net_rig::Use;
using net_rig::wait_until;

bool connect(NetNode& n, uint16_t port) {
  Use u(n);
  net_rig::be_patient(n);
  ipxt_set_server("127.0.0.1", port);
  return IPX_InstallationCheck() == 255;
}

void open_socket(NetNode& n, uint16_t socket) {
  Use u(n);
  uint16_t be = swap16(socket);
  IPX_OpenSocket(be);
}

class TunnelThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.start()) << server_.error();
    ASSERT_TRUE(connect(a_, server_.port()));
    ASSERT_TRUE(connect(b_, server_.port()));
  }
  int send(NetNode& n, Ecb& e) {
    Use u(n);
    return IPX_SendPacket(&e.ecb);
  }
  int listen(NetNode& n, Ecb& e) {
    Use u(n);
    return IPX_ListenForPacket(&e.ecb);
  }
  bool completes(NetNode& n, Ecb& e, int ms = 2000) {
    Use u(n);
    return wait_until([&] { return e.in_use() == 0; }, ms);
  }

  net_rig::Log log_;
  tunnel::TunnelServer server_{net_rig::test_server()};
  NetNode a_, b_;
};

TEST_F(TunnelThreads, RegistrationGivesEachNodeItsOwnAddress) {
  const IpxInternetAddress& a = a_.tunnel.local;
  const IpxInternetAddress& b = b_.tunnel.local;
  EXPECT_TRUE(w::node_is_assignable(a.node));
  EXPECT_TRUE(w::node_is_assignable(b.node));
  EXPECT_NE(std::memcmp(a.node, b.node, 6), 0);
  EXPECT_EQ(server_.node_count(), 2);
  EXPECT_TRUE(log_.has("IPX: Connected to server.  IPX address is "));
  EXPECT_TRUE(log_.has("IPX Tunneling Client connected to server at 127.0.0.1.\n"));
  EXPECT_TRUE(connect(a_, server_.port()));
  EXPECT_TRUE(log_.has("IPX Tunneling Client already connected.\n"));

  Use u(a_);
  uint8_t got[10];
  IPX_GetInternetworkAddress(got);
  EXPECT_EQ(std::memcmp(got, &a, 10), 0);
}

TEST_F(TunnelThreads, PacketsUpTo1424BytesTravelAndLargerAreRefused) {
  open_socket(b_, 0x5000);
  Ecb in(0x5000, 1394);
  ASSERT_EQ(listen(b_, in), 0);
  Ecb out(0x5000, 1394);
  for (size_t i = 0; i < out.data.size(); ++i) out.data[i] = static_cast<uint8_t>(i * 7);
  EXPECT_EQ(send(a_, out), 0);
  EXPECT_EQ(out.ecb.in_use, 0) << "sends complete within the call";
  EXPECT_EQ(out.ecb.completion, kEcbOk);
  EXPECT_EQ(w::get16(out.header + w::kLength), 1424);
  ASSERT_TRUE(completes(b_, in));
  EXPECT_EQ(in.ecb.completion, kEcbOk);
  EXPECT_EQ(in.data, out.data);
  EXPECT_EQ(std::memcmp(in.ecb.immediate_address, a_.tunnel.local.node, 6), 0);

  int relayed = server_.stats().relayed;
  Ecb big(0x5000, 1395);
  EXPECT_EQ(send(a_, big), 0);
  EXPECT_EQ(big.ecb.in_use, 0);
  EXPECT_EQ(big.ecb.completion, kEcbRefused);
  EXPECT_TRUE(log_.has("IPX: Packet size to be sent greater than 1424 bytes.\n"));
  EXPECT_EQ(server_.stats().relayed, relayed);
}

TEST_F(TunnelThreads, BroadcastsComeBackAndOwnAddressedPacketsStayHome) {
  open_socket(a_, 0x5000);
  open_socket(b_, 0x5000);
  Ecb a_in(0x5000, 64), b_in(0x5000, 64);
  listen(a_, a_in);
  listen(b_, b_in);
  Ecb out(0x5000, 5);
  std::memcpy(out.data.data(), "hello", 5);
  send(a_, out);
  EXPECT_EQ(a_in.ecb.in_use, 0) << "delivered to the sender's own listen within the send";
  EXPECT_EQ(std::memcmp(a_in.header + w::kSrcNode, a_.tunnel.local.node, 6), 0);
  ASSERT_TRUE(completes(b_, b_in));
  EXPECT_EQ(std::memcmp(b_in.data.data(), "hello", 5), 0);
  EXPECT_TRUE(log_.has("Packet back: loopback:0, broadcast:1\n"));

  int relayed = server_.stats().relayed;
  Ecb a_in2(0x5000, 64), b_in2(0x5000, 64);
  listen(a_, a_in2);
  listen(b_, b_in2);
  Ecb self(0x5000, 3, a_.tunnel.local.node);
  std::memcpy(self.header + w::kDestNetwork, a_.tunnel.local.network, 4);
  send(a_, self);
  EXPECT_EQ(self.ecb.completion, kEcbOk);
  EXPECT_EQ(a_in2.ecb.in_use, 0);
  EXPECT_TRUE(log_.has("Packet back: loopback:1, broadcast:0\n"));
  EXPECT_FALSE(completes(b_, b_in2, 50)) << "a packet to the own address never leaves the node";
  EXPECT_EQ(server_.stats().relayed, relayed);
}

TEST_F(TunnelThreads, ListensFillInOrderAndAnOversizedPacketCompletesWithFD) {
  open_socket(b_, 0x5000);
  Ecb first(0x5000, 546), second(0x5000, 546), third(0x5000, 546);
  listen(b_, first);
  listen(b_, second);
  listen(b_, third);
  Ecb p1(0x5000, 10), p2(0x5000, 20), p3(0x5000, 600);
  p1.data.assign(10, 1);
  p2.data.assign(20, 2);
  send(a_, p1);
  send(a_, p2);
  send(a_, p3);
  ASSERT_TRUE(completes(b_, third));
  EXPECT_EQ(first.ecb.completion, kEcbOk);
  EXPECT_EQ(w::get16(first.header + w::kLength), 40);
  EXPECT_EQ(first.data[0], 1);
  EXPECT_EQ(w::get16(second.header + w::kLength), 50);
  EXPECT_EQ(second.data[0], 2);
  EXPECT_EQ(third.ecb.completion, kEcbOverflow);
}

TEST_F(TunnelThreads, PingsAreAnsweredAndNeverDelivered) {
  open_socket(a_, 2);
  Ecb on_two(2, 64);
  ASSERT_EQ(listen(a_, on_two), 0);
  server_.ping_all();
  EXPECT_TRUE(wait_until([&] { return server_.stats().pongs == 2; }));
  EXPECT_EQ(on_two.in_use(), kEcbListening);
  EXPECT_FALSE(log_.has("RX Packet loss"));
}

TEST_F(TunnelThreads, AFailedSendDisconnectsAndStopsTheReceiver) {
  {
    Use u(a_);
    // Point the server channel at port 0, where nothing can be sent.
    IPaddress nowhere = a_.tunnel.server;
    nowhere.port = 0;
    SDLNet_UDP_Unbind(a_.tunnel.socket, a_.tunnel.channel);
    SDLNet_UDP_Bind(a_.tunnel.socket, a_.tunnel.channel, &nowhere);
  }
  // B floods A, so that A's receiver takes the lock for datagram after
  // datagram while A's send fails.
  std::atomic<bool> stop{false};
  std::thread chatter([&] {
    Use u(b_);
    while (!stop) {
      Ecb noise(0x5000, 4);
      IPX_SendPacket(&noise.ecb);
    }
  });
  ASSERT_TRUE(wait_until([&] { return server_.stats().relayed > 200; }));
  Ecb out(0x5000, 4);
  auto sent = std::async(std::launch::async, [&] { return send(a_, out); });
  if (sent.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    std::fprintf(stderr, "the failed send never returned: the disconnect waits for the receiver under the lock\n");
    std::_Exit(1);
  }
  stop = true;
  chatter.join();
  EXPECT_EQ(sent.get(), 0);
  EXPECT_EQ(out.ecb.completion, kEcbFailed);
  EXPECT_TRUE(log_.has("IPX: Could not send packet: "));
  EXPECT_TRUE(log_.has("IPX: Server disconnected unexpectedly\n"));
  EXPECT_FALSE(a_.tunnel.connected);
  EXPECT_EQ(a_.tunnel.thread, nullptr);
  EXPECT_EQ(a_.tunnel.socket, nullptr);
  EXPECT_EQ(a_.tunnel.head, nullptr);

  Ecb again(0x5000, 4);
  EXPECT_EQ(send(a_, again), 0xFF);
  EXPECT_EQ(again.ecb.completion, kEcbRefused);
  // A later check registers again. While the server works through B's burst
  // its socket may have had no room for the registration, which then goes
  // unanswered: that attempt runs out and the next one registers.
  bool registered = false;
  for (int attempt = 0; attempt < 30 && !registered; ++attempt) {
    Use u(a_);
    a_.tunnel.register_timeout_ms = 2000;
    registered = IPX_InstallationCheck() == 255;
  }
  ASSERT_TRUE(registered) << "a later check registers again";
  EXPECT_NE(a_.tunnel.thread, nullptr);
}

TEST_F(TunnelThreads, TheExitPathsCleanupStopsEveryReceiverAndClosesTheSockets) {
  EXPECT_NE(a_.tunnel.thread, nullptr);
  cleanup_run_all();  // what every shut-down runs before the heap and SDL go
  for (NetNode* n : {&a_, &b_}) {
    EXPECT_FALSE(n->tunnel.run);
    EXPECT_EQ(n->tunnel.thread, nullptr);
    EXPECT_EQ(n->tunnel.socket, nullptr);
  }
  EXPECT_TRUE(log_.has("IPX Tunneling Client disconnected from server.\n"));
  for (int i = 0; i < kCleanupSlots; ++i) EXPECT_NE(cleanup_slot(i), &ipxt_stop_all);
}

// A hand-driven server: the client must take only what is well-formed and
// comes from its server.
TEST(TunnelThreadsClient, TakesOnlyWellFormedDatagramsFromItsServer) {
  net_rig::Log log;
  Udp fake, rogue;
  NetNode node;
  const uint8_t assigned[6] = {0, 0, 0, 0, 0x12, 0x34};
  uint16_t client_port = 0;
  const std::vector<uint8_t> registration = {0xFF, 0xFF, 0, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                             0,    0,    2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
  std::thread server([&] {
    std::vector<uint8_t> reg = fake.receive(10000, &client_port);
    ASSERT_EQ(reg.size(), 30u);
    EXPECT_EQ(reg, registration);
    w::ControlPacket reply;
    std::memcpy(reply.dest_node, assigned, 6);
    std::vector<uint8_t> good(30);
    w::write_control(good.data(), reply);
    rogue.send(client_port, good);                              // not from the server
    fake.send(client_port, {good.begin(), good.begin() + 20});  // short
    std::vector<uint8_t> lying = good;
    lying.push_back(0);  // 31 bytes that claim 30
    fake.send(client_port, lying);
    std::vector<uint8_t> broadcast_node = good;
    std::memset(&broadcast_node[w::kDestNode], 0xFF, 6);
    fake.send(client_port, broadcast_node);
    std::vector<uint8_t> taken = good;
    taken[w::kDestNode + 5] = 0x35;  // only this one is well-formed and from the server
    fake.send(client_port, taken);
  });
  {
    Use u(node);
    net_rig::be_patient(node);
    ipxt_set_server("127.0.0.1", fake.port());
    ASSERT_EQ(IPX_InstallationCheck(), 255);
  }
  server.join();
  const uint8_t expect[6] = {0, 0, 0, 0, 0x12, 0x35};
  EXPECT_EQ(std::memcmp(node.tunnel.local.node, expect, 6), 0);

  Use u(node);
  uint16_t be = swap16(0x5000);
  IPX_OpenSocket(be);
  be = swap16(2);
  IPX_OpenSocket(be);
  Ecb listen(0x5000, 64), on_two(2, 64);
  IPX_ListenForPacket(&listen.ecb);
  IPX_ListenForPacket(&on_two.ecb);

  // A ping is answered with the reply's own form and delivered nowhere.
  const uint8_t pinger[6] = {9, 8, 7, 6, 5, 4};
  fake.send(client_port, net_rig::packet(2, net_rig::kAll, pinger, {}, 2));
  std::vector<uint8_t> pong = fake.receive();
  ASSERT_EQ(pong.size(), 30u);
  EXPECT_EQ(pong[0], 0x0F);
  EXPECT_EQ(pong[1], 0xFF);
  EXPECT_EQ(w::get16(&pong[w::kLength]), 30);
  EXPECT_EQ(std::memcmp(&pong[w::kDestNode], pinger, 6), 0);
  EXPECT_EQ(w::get16(&pong[w::kDestSocket]), 2);
  EXPECT_EQ(std::memcmp(&pong[w::kSrcNode], expect, 6), 0);
  EXPECT_EQ(w::get16(&pong[w::kSrcSocket]), 2);

  // Data: foreign senders, short datagrams and lying lengths are dropped.
  std::vector<uint8_t> data = net_rig::packet(0x5000, net_rig::kAll, pinger, {1, 2, 3});
  rogue.send(client_port, data);
  fake.send(client_port, {data.begin(), data.begin() + 29});
  std::vector<uint8_t> lying = data;
  w::put16(&lying[w::kLength], 40);
  fake.send(client_port, lying);
  w::put16(&lying[w::kLength], 32);
  fake.send(client_port, lying);
  data[w::kHeaderSize] = 9;
  fake.send(client_port, data);
  ASSERT_TRUE(wait_until([&] { return listen.in_use() == 0; }));
  EXPECT_EQ(listen.ecb.completion, kEcbOk);
  EXPECT_EQ(listen.data[0], 9) << "only the last, sound datagram arrived";
  EXPECT_EQ(on_two.in_use(), kEcbListening);
  EXPECT_FALSE(log.has("RX Packet loss")) << "dropped datagrams never reach the listeners";
}

// Some servers give every registration a slot of their own: a registration
// sent again while a slow answer is on its way makes the node count twice
// there. A slow answer is awaited, the registration goes out once, and the
// answer coming again afterwards (doubled on its way) is nobody's data.
TEST(TunnelThreadsClient, ASlowAnswerIsAwaitedForOneRegistration) {
  net_rig::Log log;
  Udp fake;
  NetNode node;
  uint16_t client_port = 0;
  w::ControlPacket reply;
  reply.dest_node[5] = 0x42;
  std::vector<uint8_t> answer(30);
  w::write_control(answer.data(), reply);
  std::thread server([&] {
    std::vector<uint8_t> first = fake.receive(10000, &client_port);
    ASSERT_EQ(first.size(), 30u);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    fake.send(client_port, answer);
  });
  Use u(node);
  net_rig::be_patient(node);
  ipxt_set_server("127.0.0.1", fake.port());
  ASSERT_EQ(IPX_InstallationCheck(), 255);
  server.join();
  EXPECT_EQ(node.tunnel.local.node[5], 0x42);
  // Whatever the client sent while it waited is already on the server's socket.
  int more = 0;
  while (!fake.receive(0).empty()) ++more;
  EXPECT_EQ(more, 0) << "registrations sent after the first";

  uint16_t be = swap16(2);
  IPX_OpenSocket(be);
  Ecb on_two(2, 64);
  IPX_ListenForPacket(&on_two.ecb);
  fake.send(client_port, answer);  // again
  const uint8_t pinger[6] = {9, 8, 7, 6, 5, 4};
  fake.send(client_port, net_rig::packet(2, net_rig::kAll, pinger, {}, 2));
  std::vector<uint8_t> pong = fake.receive();
  ASSERT_EQ(pong.size(), 30u);
  EXPECT_EQ(pong[0], 0x0F) << "the ping after the doubled answer was answered";
  EXPECT_EQ(node.tunnel.local.node[5], 0x42);
  EXPECT_EQ(on_two.in_use(), kEcbListening);
  EXPECT_FALSE(log.has("RX Packet loss"));
}

TEST(TunnelThreadsClient, RegistrationTimesOutAfterASecondAndClosesTheSocket) {
  net_rig::Log log;
  Udp silent;
  NetNode node;
  VirtualClock clock(5000);
  clock_set_source(&clock);
  {
    Use u(node);
    ipxt_set_server("127.0.0.1", silent.port());
    EXPECT_EQ(IPX_InstallationCheck(), 0);
  }
  uint32_t waited = clock.peek() - 5000;
  clock_set_source(nullptr);
  EXPECT_GT(waited, 1000u);
  EXPECT_LT(waited, 1100u);
  EXPECT_TRUE(log.has("Timeout connecting to server at 127.0.0.1\n"));
  EXPECT_TRUE(log.has("IPX Tunneling Client failed to connect to server at 127.0.0.1.\n"));
  EXPECT_EQ(node.tunnel.socket, nullptr);
  EXPECT_EQ(node.tunnel.thread, nullptr);
  uint16_t first_port = 0;
  EXPECT_EQ(silent.receive(10000, &first_port).size(), 30u) << "the registration went out";
  EXPECT_TRUE(silent.receive(0).empty()) << "and only once in the whole second";

  // The next attempt registers from a socket of its own: an answer to the
  // first registration, however late, never reaches it.
  std::thread server([&] {
    uint16_t port = 0;
    std::vector<uint8_t> reg = silent.receive(10000, &port);
    EXPECT_EQ(reg.size(), 30u);
    EXPECT_NE(port, first_port);
    w::ControlPacket reply;
    reply.dest_node[5] = 0x01;
    std::vector<uint8_t> answer(30);
    w::write_control(answer.data(), reply);
    silent.send(first_port, answer);
    reply.dest_node[5] = 0x02;
    w::write_control(answer.data(), reply);
    silent.send(port, answer);
  });
  {
    Use u(node);
    net_rig::be_patient(node);
    EXPECT_EQ(IPX_InstallationCheck(), 255);
  }
  server.join();
  EXPECT_EQ(node.tunnel.local.node[5], 0x02);
}

}  // namespace

namespace {

// A server that stops answering is dropped once it has been silent for twice
// its ping interval (and never sooner than the shortest silence); until then
// the client stays "already connected", and afterwards a start registers anew
// with the server that is back on the same port.
TEST(TunnelThreadsClient, AServerSilentPastItsLimitIsDroppedAndTheNextStartRegistersAnew) {
  net_rig::Log log;
  auto server = std::make_unique<tunnel::TunnelServer>(net_rig::test_server(40));
  ASSERT_TRUE(server->start()) << server->error();
  const uint16_t port = server->port();
  NetNode n;
  n.tunnel.silence_limit_ms = 400;
  ASSERT_TRUE(connect(n, port));
  Use u(n);
  ASSERT_TRUE(wait_until([&] { return n.tunnel.ping_gap_ms != 0; })) << "two pings show the interval";
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  ipxt_check_server();
  EXPECT_EQ(ipxt_connected(), 1) << "pinged all along";
  log.clear();
  EXPECT_EQ(IPX_InstallationCheck(), 255);
  EXPECT_TRUE(log.has("IPX Tunneling Client already connected.\n"));

  server.reset();  // the server is killed
  const auto gone = std::chrono::steady_clock::now();
  ASSERT_TRUE(wait_until([] { return ipxt_server_silent() == 1; }, 5000));
  EXPECT_GE(std::chrono::steady_clock::now() - gone, std::chrono::milliseconds(300)) << "not before the limit";
  EXPECT_EQ(ipxt_connected(), 1) << "only the game thread disconnects";
  ipxt_check_server();
  EXPECT_EQ(ipxt_connected(), 0);
  EXPECT_TRUE(log.has("IPX: Server disconnected unexpectedly\n"));
  EXPECT_EQ(n.tunnel.thread, nullptr) << "the receiver has stopped";

  tunnel::Options o = net_rig::test_server(40);
  o.port = port;
  tunnel::TunnelServer back(o);
  ASSERT_TRUE(back.start()) << back.error();
  log.clear();
  EXPECT_EQ(IPX_InstallationCheck(), 255);
  EXPECT_TRUE(log.has("IPX Tunneling Client connected to server at 127.0.0.1.\n"));
  EXPECT_FALSE(log.has("already connected"));
  EXPECT_EQ(back.node_count(), 1);
}

// How long a silence may last: twice the pings' interval, never less than the
// shortest silence, and six times that while the interval is not yet known.
TEST(TunnelThreadsClient, TheSilenceLimitFollowsThePingsInterval) {
  struct Case {
    uint32_t gap_ms, silent_ms;
    int gone;
  } cases[] = {{0, 5500, 0}, {0, 6500, 1}, {100, 900, 0}, {100, 1100, 1}, {2000, 3800, 0}, {2000, 4200, 1}};
  NetNode n;
  Use u(n);
  n.tunnel.silence_limit_ms = 1000;
  n.tunnel.connected = true;
  for (const Case& c : cases) {
    using namespace std::chrono;
    const auto now = static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    n.tunnel.ping_gap_ms = c.gap_ms;
    n.tunnel.heard_ms = now - c.silent_ms;
    EXPECT_EQ(ipxt_server_silent(), c.gone) << "gap " << c.gap_ms << ", silent " << c.silent_ms;
  }
  n.tunnel.connected = false;
  EXPECT_EQ(ipxt_server_silent(), 0) << "nothing to lose";
}

}  // namespace
