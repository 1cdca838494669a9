// The exchange barrier: its steps on hand-made records, and whole barriers of
// two to four nodes over the tunnelling server, also while packets are lost,
// cut short, lie about their length or claim another node's address.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>

#include "core/clock.h"
#include "net_rig.h"
#include "tools/tunnel/tunnel_server.h"

namespace {

namespace w = ipx_wire;
using net_rig::Use;

std::vector<uint8_t> record(uint8_t start, uint8_t tag, uint8_t count, int32_t id, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> r = {start, tag, count};
  for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(static_cast<uint32_t>(id) >> (8 * i)));
  r.insert(r.end(), payload.begin(), payload.end());
  r.push_back(255);
  return r;
}

// One node without IPX: what the step reads is put into its lobby queue by hand.
class BarrierSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    net_node_select(&node_);
    NetMode = 0;
    ASSERT_EQ(net_init(), 1);
    own_ = net_own_id();
    net_reset_nodes();
  }
  void TearDown() override {
    net_shutdown();
    net_node_select(nullptr);
  }
  static void arrive(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) byteq_put(MpRecvQueue(), b);
  }
  net_rig::Log log_;
  NetNode node_;
  int32_t own_ = 0;
};

TEST_F(BarrierSteps, TwoNodesAgreeOnOrderAndSwapPayloads) {
  const std::vector<uint8_t> theirs = {1, 2, 3, 4};
  struct Case {
    int32_t other_delta;  // the other node's id against the own one
    int own_position;
  };
  for (Case c : {Case{+4, 0}, Case{-4, 1}}) {
    SCOPED_TRACE(c.other_delta);
    net_reset_nodes();
    int32_t other = own_ + c.other_delta;
    const uint8_t mine[4] = {9, 9, 9, 9};
    arrive(record(211, 1, 1, other, theirs));
    EXPECT_EQ(net_sync_nodes_ex(1, 2, mine, 4), 2);
    arrive(record(197, 3, 2, other, theirs));  // another barrier's closing record
    EXPECT_EQ(net_sync_nodes_ex(1, 2, mine, 4), 2) << "nothing closes while the other reports one node";
    if (c.own_position == 0) {
      arrive(record(211, 1, 2, other, theirs));
      EXPECT_EQ(net_sync_nodes_ex(1, 2, mine, 4), 2) << "closed, and waiting for the other to answer";
      arrive(record(197, 1, 2, other, theirs));  // the answer
    } else {
      EXPECT_EQ(net_sync_nodes_ex(1, 2, mine, 4), 2);
      arrive(record(197, 1, 2, other, theirs));
    }
    EXPECT_EQ(net_sync_nodes_ex(1, 2, mine, 4), 255);
    uint8_t slots[4][4] = {};
    uint8_t* buffers[4] = {slots[0], slots[1], slots[2], slots[3]};
    EXPECT_EQ(net_order_nodes(4, buffers), c.own_position);
    EXPECT_EQ(std::vector<uint8_t>(slots[1 - c.own_position], slots[1 - c.own_position] + 4), theirs);
    EXPECT_EQ(slots[c.own_position][0], 0) << "the own slot is left alone";
    EXPECT_TRUE(byteq_is_empty(MpRecvQueue()));
  }
}

TEST_F(BarrierSteps, BrokenAndForeignRecordsCostOnlyThemselves) {
  // A start byte whose end mark is not where it should be costs that byte alone.
  std::vector<uint8_t> bytes = {211, 1};
  std::vector<uint8_t> good = record(211, 1, 1, own_ + 1, {});
  bytes.insert(bytes.end(), good.begin(), good.end());
  arrive(record(211, 2, 1, own_ + 2, {}));  // another barrier's offer
  arrive(bytes);
  EXPECT_EQ(net_sync_nodes_ex(1, 3, nullptr, 0), 2);
  EXPECT_EQ(node_.sync.ids[1], own_ + 1);

  // A record still missing its end after 5 ms is given up the same way.
  arrive({211, 1, 1, 0x44});
  EXPECT_EQ(net_sync_nodes_ex(1, 3, nullptr, 0), 2);
  EXPECT_TRUE(byteq_is_empty(MpRecvQueue()));
  arrive(record(211, 1, 1, own_ + 3, {}));
  EXPECT_EQ(net_sync_nodes_ex(1, 3, nullptr, 0), 3);
}

TEST_F(BarrierSteps, TheClosingNodeWaitsForEveryAnswerOrGivesUpAfterThreeSeconds) {
  VirtualClock clock(0, 0);
  clock_set_source(&clock);
  for (bool answered : {true, false}) {
    SCOPED_TRACE(answered);
    net_reset_nodes();
    arrive(record(211, 1, 3, own_ + 1, {}));
    arrive(record(211, 1, 3, own_ + 2, {}));
    EXPECT_EQ(net_sync_nodes_ex(1, 3, nullptr, 0), 3) << "collected";
    EXPECT_EQ(net_sync_nodes_ex(1, 3, nullptr, 0), 3) << "closed";
    arrive(record(197, 1, 3, own_ + 1, {}));
    arrive(record(197, 1, 3, own_ + 7, {}));  // no node of this barrier
    arrive(record(197, 2, 3, own_ + 2, {}));  // another barrier's
    EXPECT_EQ(net_sync_nodes_ex(1, 3, nullptr, 0), 3) << "one node has not answered";
    if (answered) {
      arrive(record(197, 1, 3, own_ + 2, {}));
      EXPECT_EQ(net_sync_nodes_ex(1, 3, nullptr, 0), 255);
    } else {
      clock.advance(2990);
      EXPECT_EQ(net_sync_nodes_ex(1, 3, nullptr, 0), 3);
      clock.advance(10);
      EXPECT_EQ(net_sync_nodes_ex(1, 3, nullptr, 0), 255);
    }
  }
  clock_set_source(nullptr);
}

// Nodes already past the barrier go on to a meeting whose records are
// shorter, and keep sending. A step that waits for the rest of a record takes
// in more: it reads only what had come when it began, and ends.
TEST_F(BarrierSteps, AStepEndsWhileOtherTrafficKeepsComing) {
  class Arrivals final : public ClockSource {
   public:
    uint32_t now_ms() override { return now_; }
    void sleep_ms(uint32_t ms) override {
      now_ += ms;
      if (arrive && ++slept < 100000) arrive();  // bounded, so that a step that never ends fails instead
    }
    std::function<void()> arrive;
    int slept = 0;

   private:
    uint32_t now_ = 0;
  };
  Arrivals clock;
  clock_set_source(&clock);
  const std::vector<uint8_t> mine = {7, 7, 7, 7}, theirs = {1, 2, 3, 4};
  arrive(record(211, 1, 3, own_ + 1, theirs));
  arrive(record(211, 1, 3, own_ + 2, theirs));
  ASSERT_EQ(net_sync_nodes_ex(1, 3, mine.data(), 4), 3) << "collected";
  ASSERT_EQ(net_sync_nodes_ex(1, 3, mine.data(), 4), 3) << "closed, waiting for the answers";
  clock.arrive = [&] { arrive(record(211, 1, 3, own_ + 1, {})); };
  arrive(record(197, 1, 3, own_ + 1, theirs));
  arrive(record(211, 1, 3, own_ + 2, {}));  // the other one has moved on; its answer is lost
  EXPECT_EQ(net_sync_nodes_ex(1, 3, mine.data(), 4), 3);
  EXPECT_LT(clock.slept, 100) << "the step read on as long as records kept coming";
  clock_set_source(nullptr);
}

TEST_F(BarrierSteps, WantedAndPayloadLengthStayInBounds) {
  for (int32_t id = 1; id <= 6; ++id) arrive(record(211, 5, 1, own_ + id, {}));
  EXPECT_EQ(net_sync_nodes_ex(5, 50, nullptr, 0), 4) << "never more than four nodes";
  net_reset_nodes();
  EXPECT_EQ(net_sync_nodes_ex(5, 1, nullptr, 0), 1) << "a barrier waits for at least one other node";
  std::vector<uint8_t> big(5000, 7);
  net_reset_nodes();
  EXPECT_EQ(net_sync_nodes_ex(5, 2, big.data(), 5000), 1);
  uint8_t slots[4][1024];
  uint8_t* buffers[4] = {slots[0], slots[1], slots[2], slots[3]};
  EXPECT_EQ(net_order_nodes(5000, buffers), 0);
}

// --- Whole barriers over the tunnelling server --------------------------------

enum class Trouble { None, ClosingRecordLost, Truncated, LyingLength, SpoofedSource, Stalled };

struct BarrierCase {
  int nodes;
  Trouble trouble;
};

std::string case_name(const ::testing::TestParamInfo<BarrierCase>& info) {
  static const char* names[] = {"Clean", "ClosingRecordLost", "Truncated", "LyingLength", "SpoofedSource",
                                "Stalled"};
  return std::to_string(info.param.nodes) + "Nodes" + names[static_cast<int>(info.param.trouble)];
}

constexpr int kPayload = 108;
constexpr uint8_t kTag = 4;

struct Outcome {
  int position = -1;
  uint8_t slots[4][kPayload] = {};
};

using Stall = std::function<void(const std::vector<uint8_t>& payload)>;

// One node's barrier, as the game runs it: reset, a step every 2 ms, order.
// `stall`, when given, runs once, when the node first knows every node.
void run_barrier(NetNode& n, int wanted, uint8_t fill, Outcome& out, Stall stall) {
  Use u(n);
  std::vector<uint8_t> payload(kPayload, fill);
  net_reset_nodes();
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int got; (got = net_sync_nodes_ex(kTag, wanted, payload.data(), kPayload)) != 255;) {
    if (std::chrono::steady_clock::now() > give_up) return;  // a hang fails the test instead
    if (got == wanted && stall) {
      stall(payload);
      stall = nullptr;
    }
    net_delay_ms(2);
  }
  uint8_t* buffers[4] = {out.slots[0], out.slots[1], out.slots[2], out.slots[3]};
  out.position = net_order_nodes(kPayload, buffers);
}

class BarrierThreads : public ::testing::TestWithParam<BarrierCase> {
 protected:
  void SetUp() override {
    server_ = std::make_unique<tunnel::TunnelServer>(net_rig::test_server());
    ASSERT_TRUE(server_->start()) << server_->error();
    for (int i = 0; i < GetParam().nodes; ++i) {
      nodes_.push_back(std::make_unique<NetNode>());
      ASSERT_TRUE(net_rig::bring_up(*nodes_.back(), server_->port(), 1));
    }
  }
  void TearDown() override {
    for (auto& n : nodes_) {
      Use u(*n);
      net_shutdown();
    }
    NetMode = 0;
    NetGameNumber = 0;
  }
  const uint8_t* node_address(int i) const { return nodes_[static_cast<size_t>(i)]->tunnel.local.node; }

  net_rig::Log log_;
  std::unique_ptr<tunnel::TunnelServer> server_;
  std::vector<std::unique_ptr<NetNode>> nodes_;
};

TEST_P(BarrierThreads, EveryNodeLeavesWithTheSameOrderAndAllPayloads) {
  const int count = GetParam().nodes;
  const Trouble trouble = GetParam().trouble;
  std::atomic<int> hits{0};
  std::mutex dropped_lock;
  std::map<std::vector<uint8_t>, int> dropped;  // closing records lost, per receiving node
  int closer = 0;  // the node with the smallest id closes
  for (int i = 1; i < count; ++i)
    if (nodes_.at(i)->net.own_id < nodes_.at(closer)->net.own_id) closer = i;

  // A rogue that registered like any node, and a socket that never did.
  net_rig::Udp rogue, stranger;
  uint8_t rogue_node[6] = {};
  if (trouble == Trouble::SpoofedSource) {
    uint8_t reg[30];
    w::write_control(reg, w::ControlPacket{});
    rogue.send(server_->port(), {reg, reg + 30});
    std::vector<uint8_t> reply = rogue.receive();
    ASSERT_EQ(reply.size(), 30u);
    std::memcpy(rogue_node, &reply[w::kDestNode], 6);
  }

  server_->set_fault_hook([&](const tunnel::Relay& r) {
    tunnel::Fault f;
    std::lock_guard<std::mutex> g(dropped_lock);
    // The closing node's first five closing records to every node are lost.
    if (trouble == Trouble::ClosingRecordLost && r.size > 30 && r.data[30] == kSyncDone &&
        std::memcmp(r.from_node, node_address(closer), 6) == 0 &&
        dropped[std::vector<uint8_t>(r.to_node, r.to_node + 6)]++ < 5) {
      f.action = tunnel::FaultAction::Drop;
      ++hits;
    }
    // The nodes' own traffic is held back a little, so that bogus datagrams
    // always reach a node before the real offers do.
    if ((trouble == Trouble::LyingLength || trouble == Trouble::SpoofedSource) &&
        std::memcmp(r.from_node, rogue_node, 6) != 0) {
      f.action = tunnel::FaultAction::Delay;
      f.delay_ms = 5;
    }
    if (trouble == Trouble::Truncated && r.size > 30 && r.data[30] == kSyncOffer && hits < 3 * count) {
      f.action = tunnel::FaultAction::Truncate;
      f.truncate_to = (hits % 2) ? 20 : r.size - 5;  // under a header, or short of its length field
      ++hits;
    }
    return f;
  });

  // Bogus offers from an id smaller than every real one: a node that took one
  // in would wait for ever for a closing record from it.
  std::vector<uint8_t> fake_offer = record(kSyncOffer, kTag, 1, 1, std::vector<uint8_t>(kPayload, 0xEE));
  std::atomic<bool> done{false};
  std::thread saboteur([&] {
    for (int round = 0; !done; ++round) {
      for (int i = 0; i < count; ++i) {
        if (trouble == Trouble::LyingLength) {
          // Claiming 4 bytes more, one byte less, or under a whole header.
          std::vector<uint8_t> p = net_rig::packet(0x5001, net_rig::kAll, node_address((i + 1) % count), fake_offer,
                                                   0x5001);
          int variant = round % 3;
          if (variant == 2) p.resize(25);
          w::put16(&p[w::kLength], static_cast<uint16_t>(variant == 0 ? p.size() + 4 : p.size() - 1));
          server_->inject(node_address(i), p);
          ++hits;
        }
        if (trouble == Trouble::SpoofedSource) {
          // Through the server with another node's address, and straight to a node.
          rogue.send(server_->port(),
                     net_rig::packet(0x5001, net_rig::kAll, node_address(i), fake_offer, 0x5001));
          stranger.send(server_->endpoint_of(node_address(i)).port,
                        net_rig::packet(0x5001, net_rig::kAll, rogue_node, fake_offer, 0x5001));
          ++hits;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  if (trouble == Trouble::LyingLength || trouble == Trouble::SpoofedSource) {
    net_rig::wait_until([&] { return hits > 0; });  // the bogus traffic is flowing before the barrier starts
  }

  // The node with the largest id stalls: it never closes, it waits to be closed.
  int staller = closer == 0 ? 1 : 0;
  for (int i = 0; i < count; ++i)
    if (nodes_.at(i)->net.own_id > nodes_.at(staller)->net.own_id) staller = i;
  // Other traffic fills its listen blocks; then it tells the others that it
  // knows them all, without taking anything in, and takes nothing in for a
  // while, as a node on a loaded machine may: the closing goes on meanwhile
  // and the tunnel has nowhere to put it.
  Stall stall = [&](const std::vector<uint8_t>& payload) {
    NetNode& n = *nodes_.at(staller);
    for (int k = 0; k < kListenBlocks; ++k)
      server_->inject(node_address(staller), net_rig::packet(0x5001, net_rig::kAll, node_address(closer),
                                                             std::vector<uint8_t>(10, 0), 0x5001));
    net_rig::wait_until([&] {
      ipxt_lock();
      bool full = std::all_of(std::begin(n.io->listen), std::end(n.io->listen),
                              [](const MpListenBlock& b) { return b.ecb.in_use == 0; });
      ipxt_unlock();
      return full;
    });
    for (uint8_t b : record(kSyncOffer, kTag, static_cast<uint8_t>(count), n.net.own_id, payload))
      byteq_put(MpSendQueue(), b);
    net_flush_send();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  };
  std::vector<Outcome> out(static_cast<size_t>(count));
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i)
    threads.emplace_back(run_barrier, std::ref(*nodes_.at(i)), count, static_cast<uint8_t>(0x10 + i),
                         std::ref(out.at(i)), trouble == Trouble::Stalled && i == staller ? stall : nullptr);
  for (auto& t : threads) t.join();
  if (trouble == Trouble::Stalled && log_.has("IPX: RX Packet loss!\n")) ++hits;  // the closing did get lost
  done = true;
  saboteur.join();
  server_->set_fault_hook(nullptr);  // it refers to this test's locals

  // The positions follow the ids, which are all different.
  std::vector<std::pair<int32_t, int>> by_id;
  for (int i = 0; i < count; ++i) by_id.push_back({nodes_.at(i)->net.own_id, i});
  std::sort(by_id.begin(), by_id.end());
  for (int p = 0; p < count; ++p) {
    ASSERT_EQ(out.at(by_id.at(p).second).position, p) << "node " << by_id.at(p).second;
    if (p > 0) {
      EXPECT_NE(by_id.at(p).first, by_id.at(p - 1).first);
    }
  }
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < count; ++j) {
      if (i == j) continue;
      const uint8_t* slot = out.at(i).slots[out.at(j).position];
      EXPECT_EQ(std::vector<uint8_t>(slot, slot + kPayload), std::vector<uint8_t>(kPayload, 0x10 + j))
          << "node " << i << " holds node " << j << "'s payload";
    }
  }
  if (trouble != Trouble::None) {
    EXPECT_GT(hits, 0) << "the trouble did happen";
  }
  if (trouble == Trouble::SpoofedSource) {
    EXPECT_GT(server_->stats().dropped_spoofed, 0);
  }
}

std::vector<BarrierCase> all_cases() {
  std::vector<BarrierCase> v;
  for (int n = 2; n <= 4; ++n)
    for (Trouble t : {Trouble::None, Trouble::ClosingRecordLost, Trouble::Truncated, Trouble::LyingLength,
                      Trouble::SpoofedSource, Trouble::Stalled})
      v.push_back({n, t});
  return v;
}

INSTANTIATE_TEST_SUITE_P(Nodes, BarrierThreads, ::testing::ValuesIn(all_cases()), case_name);

}  // namespace
