// The transport between nodes over the tunnelling server: flushes, polls into
// the lobby and player queues, framed messages on the wire and the beacon.
#include <gtest/gtest.h>

#include <mutex>

#include "core/clock.h"
#include "net_rig.h"
#include "tools/tunnel/tunnel_server.h"

namespace {

namespace w = ipx_wire;
using net_rig::Ecb;
using net_rig::Use;
using net_rig::wait_until;

// Three nodes live in this one process, and the transport's functions act on whichever node a Use
// has selected, so the helpers and tests select a node before they send, poll or look at its
// queues.
class TransportThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<tunnel::TunnelServer>(net_rig::test_server());
    ASSERT_TRUE(server_->start()) << server_->error();
  }
  void TearDown() override {
    // Covers nodes a test never brought up or has already shut down, so net_shutdown must accept
    // both. It runs while the server is still up.
    for (NetNode* n : {&a_, &b_, &c_}) {
      Use u(*n);
      net_shutdown();
    }
    NetGameNumber = 0;
    NetMode = 0;
  }
  // Game 0 leaves the node in the lobby; game 3, for instance, puts it on socket 0x5003.
  void bring_up(NetNode& n, int game = 0) { ASSERT_TRUE(net_rig::bring_up(n, server_->port(), game)); }
  // Polls `n` until its lobby queue holds at least `count` unread bytes.
  bool receive(NetNode& n, unsigned count, int ms = 2000) {
    Use u(n);
    return wait_until([&] {
      net_poll();
      return byteq_count(MpRecvQueue()) >= count;
    }, ms);
  }
  // Waits until `count` of the listen blocks of `n` hold a packet, untaken.
  static bool blocks_filled(NetNode& n, int count) {
    Use u(n);
    // Does not poll, since a poll would take the packets and re-post their blocks. The lock is
    // needed because the tunnel's receiver thread completes blocks meanwhile.
    return wait_until([&] {
      ipxt_lock();
      int filled = 0;
      for (const MpListenBlock& l : n.io->listen) filled += l.ecb.in_use == 0;
      ipxt_unlock();
      return filled >= count;
    });
  }
  // Empties only what earlier polls have queued, so call receive() first.
  static std::vector<uint8_t> drain(NetNode& n) {
    Use u(n);
    std::vector<uint8_t> out;
    while (!byteq_is_empty(MpRecvQueue())) out.push_back(byteq_get(MpRecvQueue()));
    return out;
  }

  net_rig::Log log_;
  std::unique_ptr<tunnel::TunnelServer> server_;
  NetNode a_, b_, c_;
};

TEST_F(TransportThreads, AFlushArrivesWholeInOrderInPacketsAListenBlockHolds) {
  bring_up(a_);
  bring_up(b_);
  // The hook runs on the server's side while this thread sends and waits, hence the lock around
  // the list.
  std::mutex sizes_lock;
  std::vector<size_t> sizes;
  server_->set_fault_hook([&](const tunnel::Relay& r) {
    std::lock_guard<std::mutex> g(sizes_lock);
    sizes.push_back(r.size - w::kHeaderSize);
    return tunnel::Fault{};
  });
  std::vector<uint8_t> sent(3000);
  // i * 13 alone repeats every 256 bytes; adding i / 256 shifts each stretch, so byte 0 is 0 but
  // byte 256 is 1, and swapped packets would show.
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<uint8_t>(i * 13 + i / 256);
  {
    Use u(a_);
    for (uint8_t b : sent) byteq_put(MpSendQueue(), b);
    net_flush_send();
    EXPECT_TRUE(byteq_is_empty(MpSendQueue()));
  }
  // Several packets complete before the first poll: they must still be read in arrival order.
  ASSERT_TRUE(blocks_filled(b_, 6));
  EXPECT_TRUE(receive(b_, 3000));
  EXPECT_EQ(drain(b_), sent);
  server_->set_fault_hook(nullptr);  // it refers to this test's locals
  // 5 * 546 + 270 = 3000: full packets first, then the rest.
  EXPECT_EQ(sizes, (std::vector<size_t>{546, 546, 546, 546, 546, 270}));

  // Twelve packets more now fill the re-posted blocks past the end of the table.
  std::vector<uint8_t> more;
  {
    Use u(a_);
    // With 16 listen blocks, 6 + 12 = 18 packets wrap round the table. Each flush makes a packet
    // of its own, and the high half of a byte names its packet: packet 3, byte 2 is 50.
    for (int p = 0; p < 12; ++p) {
      for (int i = 0; i < 10; ++i) {
        more.push_back(static_cast<uint8_t>(p * 16 + i));
        byteq_put(MpSendQueue(), more.back());
      }
      net_flush_send();
    }
  }
  ASSERT_TRUE(blocks_filled(b_, 12));
  EXPECT_TRUE(receive(b_, 120));
  EXPECT_EQ(drain(b_), more);

  Use u(a_);
  net_poll();
  EXPECT_TRUE(byteq_is_empty(MpRecvQueue())) << "the node's own broadcasts are never queued";
  for (const MpListenBlock& l : a_.io->listen) EXPECT_EQ(l.ecb.in_use, kEcbListening);
}

TEST_F(TransportThreads, FramedMessagesTravelWithTheirMarks) {
  bring_up(a_);
  bring_up(b_);
  for (NetNode* n : {&a_, &b_}) {
    Use u(*n);
    MpConnected = 1;
  }
  {
    Use u(a_);
    mp_send_message(nullptr, 0, 7);
    mp_send_message("-- Ace is currently on Ruinway.", 32, 8);
  }
  // A frame adds five bytes to its payload: 5 for the empty message, 32 + 5 = 37 for the text,
  // whose 32 bytes are 31 characters and the closing zero.
  ASSERT_TRUE(receive(b_, 5 + 37));
  {
    Use u(b_);
    ByteQueue* q = MpRecvQueue();
    std::vector<uint8_t> head;
    for (int i = 0; i < 5; ++i) head.push_back(byteq_peek(q, i));
    // The marks come from the message type: 7 gives 70 and 71 in front, 72 and 73 behind, with the
    // length byte, here 0, just before the closing pair.
    EXPECT_EQ(head, (std::vector<uint8_t>{70, 71, 0, 72, 73}));
    uint8_t text[kMpMessageBuffer];
    int length = 0;
    // Type 8 is asked for first though type 7 lies ahead of it in the queue; taking one must leave
    // the other to be found afterwards.
    EXPECT_EQ(mp_recv_message(text, 8, &length), 1);
    EXPECT_EQ(length, 32);
    EXPECT_STREQ(reinterpret_cast<char*>(text), "-- Ace is currently on Ruinway.");
    EXPECT_EQ(mp_recv_message(text, 7), 1);
  }
}

TEST_F(TransportThreads, AnOversizedPacketCostsOnlyItsOwnData) {
  bring_up(a_);
  bring_up(b_);
  {
    Use u(b_);
    Ecb big(0x5000, 600);  // more than a listen block's 546 data bytes
    // Sent directly, because net_flush_send would split the data into packets that fit.
    IPX_SendPacket(&big.ecb);
    byteq_put(MpSendQueue(), 'o');
    byteq_put(MpSendQueue(), 'k');
    net_flush_send();
  }
  // Both packets must have passed the server; otherwise "ok" arriving alone would not show that
  // the big one was dropped on receipt.
  ASSERT_TRUE(wait_until([&] { return server_->stats().relayed == 2; }));
  ASSERT_TRUE(receive(a_, 2));
  EXPECT_EQ(drain(a_), (std::vector<uint8_t>{'o', 'k'}));
  Use u(a_);
  net_poll();
  for (const MpListenBlock& l : a_.io->listen) EXPECT_EQ(l.ecb.in_use, kEcbListening) << "re-posted";
}

TEST_F(TransportThreads, RacePollsRouteBySenderAndDropStrangers) {
  bring_up(a_);
  bring_up(b_);
  bring_up(c_);
  {
    Use u(a_);
    // The 10 bytes are network (4) and node (6). Only B gets a slot, so C remains a stranger to A.
    std::memcpy(&PeerAddressTable()[2], &b_.io->own_address, 10);
  }
  for (NetNode* n : {&b_, &c_}) {
    Use u(*n);
    net_send_byte(n == &b_ ? 0x21 : 0x31);
    net_send_byte(n == &b_ ? 0x22 : 0x32);
  }
  // Each byte travels as its own packet, two from each sender. Waiting for all four ensures C's
  // bytes are there to be dropped.
  ASSERT_TRUE(blocks_filled(a_, 4));
  Use u(a_);
  net_poll_players();
  EXPECT_EQ(byteq_get(MpPlayerQueue(2)), 0x21);
  EXPECT_EQ(byteq_get(MpPlayerQueue(2)), 0x22);
  // Slot 2 is included: its two bytes have just been read, and nothing of C's may follow them.
  for (int slot = 0; slot < 4; ++slot) EXPECT_TRUE(byteq_is_empty(MpPlayerQueue(slot))) << slot;
  EXPECT_TRUE(byteq_is_empty(MpRecvQueue()));
}

TEST_F(TransportThreads, TheBeaconSpeaksOnEvery35thTickAndAtOnceForGameOver) {
  bring_up(a_, 3);  // running game 3, on socket 0x5003
  bring_up(b_, 0);  // in the lobby
  EXPECT_EQ(a_.net.game_socket, 0x5003);
  for (NetNode* n : {&a_, &b_}) {
    Use u(*n);
    MpConnected = 1;
  }
  {
    Use u(a_);
    // 34 calls stay silent; the next one, below, is the 35th and sends.
    for (int i = 0; i < 34; ++i) net_broadcast_in_use(1, 3);
  }
  EXPECT_FALSE(receive(b_, 1, 60));
  {
    Use u(a_);
    net_broadcast_in_use(1, 3);
    EXPECT_EQ(w::get16(a_.io->send_header + w::kDestSocket), 0x5003) << "the send header points back at the game";
  }
  ASSERT_TRUE(receive(b_, 7));
  // Payload first, then its length: row 2 (game 3 less one), flag 1, length 2, between the marks
  // of type 18.
  EXPECT_EQ(drain(b_), (std::vector<uint8_t>{180, 181, 2, 1, 2, 182, 183}));
  {
    Use u(a_);
    // Flag 0 does not wait for the count: this single call must send.
    net_broadcast_in_use(0, 3);
  }
  ASSERT_TRUE(receive(b_, 7));
  {
    Use u(b_);
    uint8_t notice[kMpMessageBuffer];
    ASSERT_EQ(mp_recv_message(notice, 18), 1);
    EXPECT_EQ(notice[0], 2);
    EXPECT_EQ(notice[1], 0);
  }
}

TEST_F(TransportThreads, InitAndShutdownLeaveNothingBehind) {
  bring_up(a_);
  EXPECT_EQ(a_.sockets.count, 1);
  int listening = 0;
  for (IpxPendingNode* p = a_.tunnel.head; p; p = p->next) listening += p->in_use == kEcbListening;
  EXPECT_EQ(listening, 16);
  // The largest packet of 1424 bytes less the 30-byte header.
  EXPECT_EQ(a_.net.max_payload, 1394);
  {
    Use u(a_);
    net_shutdown();
    EXPECT_EQ(MpRecvQueue(), nullptr);
  }
  EXPECT_EQ(a_.sockets.count, 0);
  EXPECT_EQ(a_.tunnel.head, nullptr);

  NetNode lost;
  Use u(lost);
  net_rig::Udp silent;
  ipxt_set_server("127.0.0.1", silent.port());
  NetMode = kNetModeIpx;
  VirtualClock clock;  // the registration times out without a real second
  clock_set_source(&clock);
  EXPECT_EQ(net_init(), 0);
  // The clock is a local, so the source must be reset before it goes out of scope.
  clock_set_source(nullptr);
  EXPECT_EQ(net_error_state(), kNetErrNoIpx);
  // A failed start also takes back the mode set above and leaves no queues allocated.
  EXPECT_EQ(NetMode, 0);
  EXPECT_EQ(MpSendQueue(), nullptr);
}

}  // namespace
