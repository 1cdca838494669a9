// The tunnelling server, spoken to by plain UDP sockets.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "net_rig.h"
#include "tools/tunnel/tunnel_server.h"

namespace {

namespace w = ipx_wire;
using net_rig::Udp;

// A registered client: its socket and the node the server gave it.
struct Client {
  Udp udp;
  // Stays all zero when no 30-byte reply comes back, since the constructor fills it only from a
  // reply of that size.
  uint8_t node[6] = {};
  // Registers by sending a default control packet from this socket and reading the assigned node
  // out of the reply's destination field. The server must already be started, because its port is
  // read here and a reply is awaited.
  explicit Client(tunnel::TunnelServer& s) {
    uint8_t reg[30];
    w::write_control(reg, w::ControlPacket{});
    udp.send(s.port(), {reg, reg + 30});
    std::vector<uint8_t> reply = udp.receive();
    EXPECT_EQ(reply.size(), 30u);
    if (reply.size() == 30) std::memcpy(node, &reply[w::kDestNode], 6);
  }
  // Sends from this client's own socket; a null `from` puts the client's assigned node in the
  // source field, any other value replaces it.
  void send(tunnel::TunnelServer& s, const uint8_t* to, const std::vector<uint8_t>& data, const uint8_t* from = nullptr) {
    udp.send(s.port(), net_rig::packet(0x5000, to, from ? from : node, data));
  }
};

// googletest builds a new fixture for each test, so each one has its own server with counters
// starting at zero. That is why tests can compare node counts and statistics with absolute
// numbers.
class TunnelServerThreads : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.start()) << server_.error(); }
  tunnel::TunnelServer server_{net_rig::test_server()};
};

TEST_F(TunnelServerThreads, RegistrationHandsOutDistinctUsableAddresses) {
  Client a(server_), b(server_);
  EXPECT_TRUE(w::node_is_assignable(a.node));
  EXPECT_TRUE(w::node_is_assignable(b.node));
  EXPECT_NE(std::memcmp(a.node, b.node, 6), 0);

  // The same socket registers a second time. The server has to recognise it by its endpoint: the
  // node stays the same, and both the node count and the registration count stay at 2.
  uint8_t reg[30];
  w::write_control(reg, w::ControlPacket{});
  a.udp.send(server_.port(), {reg, reg + 30});
  std::vector<uint8_t> again = a.udp.receive();
  ASSERT_EQ(again.size(), 30u);
  EXPECT_EQ(std::memcmp(&again[w::kDestNode], a.node, 6), 0) << "a repeated registration keeps the address";
  EXPECT_EQ(w::get16(&again[w::kDestSocket]), w::kTunnelSocket);
  EXPECT_EQ(server_.node_count(), 2);
  EXPECT_EQ(server_.stats().registrations, 2);
  EXPECT_EQ(server_.endpoint_of(b.node).port, b.udp.port());
}

TEST_F(TunnelServerThreads, BroadcastsReachEveryOtherNodeAndDirectedPacketsTheirNode) {
  Client a(server_), b(server_), c(server_);
  a.send(server_, net_rig::kAll, {1, 2, 3});
  // Built from the same arguments as the packet a sends, so equality shows that the relay changes
  // neither header nor data.
  std::vector<uint8_t> expect = net_rig::packet(0x5000, net_rig::kAll, a.node, {1, 2, 3});
  EXPECT_EQ(b.udp.receive(), expect);
  EXPECT_EQ(c.udp.receive(), expect);
  EXPECT_TRUE(a.udp.receive(30).empty()) << "not back to the sender";

  a.send(server_, b.node, {4});
  EXPECT_EQ(b.udp.receive(), net_rig::packet(0x5000, b.node, a.node, {4}));
  EXPECT_TRUE(c.udp.receive(30).empty());
  const uint8_t nobody[6] = {0, 0, 0, 0, 0x77, 0x77};
  a.send(server_, nobody, {5});
  // A dropped packet brings no answer to wait for, so the server's counter is polled instead.
  EXPECT_TRUE(net_rig::wait_until([&] { return server_.stats().dropped_undeliverable == 1; }));
}

TEST_F(TunnelServerThreads, DropsWhatIsMalformedUnregisteredOrSpoofed) {
  Client a(server_), b(server_);
  Udp stranger;
  // 30 header bytes and 3 of data make 33 bytes; the variants below each spoil one thing about a
  // packet that would otherwise be relayed.
  std::vector<uint8_t> good = net_rig::packet(0x5000, net_rig::kAll, a.node, {1, 2, 3});
  struct Case {
    const char* what;
    std::vector<uint8_t> datagram;
    const Udp* from;
    int tunnel::Stats::*counter;
  };
  std::vector<uint8_t> short_one(good.begin(), good.begin() + 29);
  std::vector<uint8_t> longer = good, shorter = good;
  // The length field must match the 33 bytes that arrive: 40 claims too many, 32 one too few.
  w::put16(&longer[w::kLength], 40);
  w::put16(&shorter[w::kLength], 32);
  // 1395 data bytes and the 30-byte header make 1425, one over the limit.
  std::vector<uint8_t> huge = net_rig::packet(0x5000, net_rig::kAll, a.node, std::vector<uint8_t>(1395));
  // Carries b's node but leaves through a's socket, so the source does not match the sender's
  // registration.
  std::vector<uint8_t> spoofed = net_rig::packet(0x5000, net_rig::kAll, b.node, {1});
  std::vector<uint8_t> other_network = good;
  other_network[w::kSrcNetwork + 3] = 1;
  std::vector<uint8_t> control = net_rig::packet(2, net_rig::kAll, a.node, {}, 2);
  const Case cases[] = {
      {"under a header", short_one, &a.udp, &tunnel::Stats::dropped_short},
      {"length field too large", longer, &a.udp, &tunnel::Stats::dropped_length},
      {"length field too small", shorter, &a.udp, &tunnel::Stats::dropped_length},
      {"over 1424 bytes", huge, &a.udp, &tunnel::Stats::dropped_length},
      {"unregistered sender", good, &stranger, &tunnel::Stats::dropped_unregistered},
      {"another node's address", spoofed, &a.udp, &tunnel::Stats::dropped_spoofed},
      {"another network", other_network, &a.udp, &tunnel::Stats::dropped_spoofed},
      {"the tunnel's own socket", control, &a.udp, &tunnel::Stats::dropped_undeliverable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Some rows share a counter, so each compares with the value just before its own send: the
    // three length rows take dropped_length from 0 to 3.
    int before = server_.stats().*c.counter;
    c.from->send(server_.port(), c.datagram);
    EXPECT_TRUE(net_rig::wait_until([&] { return server_.stats().*c.counter == before + 1; }));
  }
  // The datagrams were addressed to all nodes, so b would have received a copy of any that got
  // through.
  EXPECT_TRUE(b.udp.receive(30).empty());
  EXPECT_EQ(server_.stats().relayed, 0);
}

TEST_F(TunnelServerThreads, FaultHooksAndInjection) {
  Client a(server_), b(server_);
  struct Case {
    tunnel::Fault fault;
    size_t copies;
    size_t size;  // of each copy
  };
  // Sizes count the 30-byte header: three data bytes give 33, and truncation to 31 leaves one of
  // them.
  const Case cases[] = {
      {{tunnel::FaultAction::Pass, 0, 0}, 1, 33},
      {{tunnel::FaultAction::Drop, 0, 0}, 0, 0},
      {{tunnel::FaultAction::Duplicate, 0, 0}, 2, 33},
      {{tunnel::FaultAction::Truncate, 0, 31}, 1, 31},
      {{tunnel::FaultAction::Delay, 60, 0}, 1, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault.action));
    server_.set_fault_hook([&c](const tunnel::Relay& r) {
      EXPECT_EQ(r.size, 33u);
      return c.fault;
    });
    // A dropped packet raises dropped_by_fault and not relayed, so the sum moves for every action,
    // and one wait serves all rows.
    auto handled = [this] { return server_.stats().relayed + server_.stats().dropped_by_fault; };
    int before = handled();
    auto sent = std::chrono::steady_clock::now();
    a.send(server_, net_rig::kAll, {7, 8, 9});
    // Every copy is on its way once the server has counted the packet.
    ASSERT_TRUE(net_rig::wait_until([&] { return handled() > before; }));
    for (size_t k = 0; k < c.copies; ++k) EXPECT_EQ(b.udp.receive().size(), c.size) << "copy " << k;
    EXPECT_TRUE(b.udp.receive(30).empty()) << "no more copies";
    if (c.fault.action == tunnel::FaultAction::Delay) {
      EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(60));
    }
  }
  // The hook refers to a row of the local array, so it must be gone before that array goes out of
  // scope.
  server_.set_fault_hook(nullptr);
  EXPECT_EQ(server_.stats().dropped_by_fault, 1);

  uint16_t from = 0;
  // Injection sends the bytes as they are: three arrive without any header, fewer than a client's
  // own datagram may have.
  EXPECT_TRUE(server_.inject(b.node, {1, 2, 3}));
  EXPECT_EQ(b.udp.receive(10000, &from), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(from, server_.port()) << "injected datagrams come from the server";
  const uint8_t nobody[6] = {9, 9, 9, 9, 9, 9};
  EXPECT_FALSE(server_.inject(nobody, {1}));
}

TEST(TunnelServerPingThreads, PingsAnsweredKeepANodeAndSilenceLosesIt) {
  // The server's time moves only when the test moves it: a ping is due every
  // 20 ms and a node silent for more than 150 ms is forgotten.
  std::atomic<uint32_t> now{0};
  tunnel::Options o = net_rig::test_server(20, 150);
  o.clock = [&now] { return now.load(); };
  tunnel::TunnelServer server(o);
  ASSERT_TRUE(server.start());
  Client talker(server), silent(server);
  ASSERT_EQ(server.node_count(), 2);
  // A failed ASSERT in here leaves only the lambda, not the test. The reply goes back to the
  // ping's source node, carries the talker's own node as source, and is marked as an answer by its
  // checksum.
  auto answer_ping = [&] {
    std::vector<uint8_t> p = talker.udp.receive();
    ASSERT_EQ(p.size(), 30u);
    EXPECT_TRUE(w::node_is_broadcast(&p[w::kDestNode]));
    EXPECT_EQ(w::get16(&p[w::kDestSocket]), w::kTunnelSocket);
    w::ControlPacket reply;
    reply.checksum = w::kPingReplyChecksum;
    std::memcpy(reply.dest_node, &p[w::kSrcNode], 6);
    std::memcpy(reply.src_node, talker.node, 6);
    uint8_t d[30];
    w::write_control(d, reply);
    talker.udp.send(server.port(), {d, d + 30});
  };
  now = 100;  // both were last heard at 0: neither has been silent too long yet
  answer_ping();
  // The answer must be counted before time moves on; handled at 200, it would no longer date the
  // talker's last sign of life to 100.
  ASSERT_TRUE(net_rig::wait_until([&] { return server.stats().pongs == 1; }));
  EXPECT_EQ(server.node_count(), 2);
  now = 200;  // the talker was heard at 100, the silent node at 0
  answer_ping();
  ASSERT_TRUE(net_rig::wait_until([&] { return server.stats().pongs == 2; }));
  // At 200 the talker has been silent for 100 ms, within the 150 allowed, and the other node for
  // 200, which is too long.
  EXPECT_EQ(server.node_count(), 1);
  EXPECT_NE(server.endpoint_of(talker.node).port, 0);
  // A port of 0 means that the node is no longer known.
  EXPECT_EQ(server.endpoint_of(silent.node).port, 0);
  EXPECT_EQ(silent.udp.receive().size(), 30u) << "the silent node was pinged once, at 100";
  EXPECT_TRUE(silent.udp.receive(30).empty()) << "and not at 200";
}

}  // namespace
