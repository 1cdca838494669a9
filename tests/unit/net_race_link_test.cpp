// Two to four nodes of a network race over the tunnelling server, each on a
// thread of its own: the address swap and the barrier at GO, then a race of
// small cars that every node simulates from the same control bytes and
// corrects from the players' state messages, also while the server drops,
// doubles and delays datagrams, and a meeting that one node never comes to.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "net/race_link.h"
#include "net/race_stream.h"
#include "net_rig.h"
#include "race/race_net.h"
#include "tools/tunnel/tunnel_server.h"

namespace {

using net_rig::Use;
namespace rs = race_stream;

constexpr int kTicks = 160;
constexpr uint8_t kIdentity[4] = {0, 1, 2, 3};
constexpr IpxInternetAddress kNoAddress{};

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The reader's waits on a thread of its own: the node polls and sleeps.
class ThreadWaiter final : public StreamWaiter {
 public:
  int32_t ticks() override { return static_cast<int32_t>(now_ms() / 2); }
  void wait() override {
    net_poll_players();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

// The control byte of player `slot` at tick t.
uint8_t script(int slot, int t) { return static_cast<uint8_t>((t * 7 + slot * 29 + t / 5) % 128); }

// A small car: its controls move it, nothing else does.
void drive(RaceCar& car, int32_t controls) {
  car.x += static_cast<float>(controls & 7);
  car.y += static_cast<float>((controls >> 3) & 7) * 0.5f;
}

// A player's state; the last one is told apart by its money units.
void send_state(int slot, const RaceCar& car, bool last = false) {
  RaceCarParams p{};
  p.health = kFullReserve;
  p.money_units = last ? 1 : 0;
  uint8_t bytes[rs::kStateBytes];
  race_state_encode(race_state_of(slot, car, p), bytes);
  for (uint8_t b : bytes) byteq_put(MpSendQueue(), b);
  net_flush_send();
}

struct NodeRun {
  int slot = -1;
  bool met = false;
  IpxInternetAddress peers[4] = {};
  RaceCar cars[4] = {};
  RaceCar driven[4] = {};  // the cars as the control bytes alone drove them
  int ticks_without_byte[4] = {};  // per car
};

// One node's race: meet the others, then a tick at a time its own byte, the
// others' bytes and states, its own state; at the end the last states.
void race_node(NetNode& node, int players, bool correct, std::atomic<int>& done, NodeRun& run) {
  Use u(node);
  run.slot = net_race_exchange(players, kIdentity, 5000);
  run.met = run.slot >= 0 && net_race_barrier(kRaceStartTag, players, run.slot, 5000) == 1;
  std::memcpy(run.peers, PeerAddressTable(), sizeof run.peers);
  if (!run.met) return;
  ThreadWaiter waiter;
  for (int t = 0; t < kTicks; ++t) {
    const uint8_t own = script(run.slot, t);
    net_send_byte(own);
    drive(run.cars[run.slot], own);
    drive(run.driven[run.slot], own);
    for (int car = 0; car < players; ++car) {
      if (car == run.slot) continue;
      RemoteFrame f;
      race_stream_read_frame(MpPlayerQueue(car), 1, waiter.ticks() + 125, false, waiter, f);
      if (f.taken == 0) ++run.ticks_without_byte[car];
      drive(run.cars[car], f.controls[0]);
      drive(run.driven[car], f.controls[0]);
      RaceStateMessage m;
      if (correct && f.state_pending && race_state_decode(f.state, m) && m.car == car) {
        RaceCarParams p{};
        race_state_correct(m, car, StateBounds{}, run.cars[car], p);
      }
    }
    send_state(run.slot, run.cars[run.slot]);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The last states: sent again and again, and read past whatever control
  // bytes doubled datagrams left over, until every node has every other
  // car's (a node that has them all still sends its own for the others).
  bool have[4] = {}, counted = false;
  have[run.slot] = true;
  const int64_t give_up = now_ms() + 10000;
  for (int round = 0; now_ms() < give_up && done < players; ++round) {
    if (round % 10 == 0) send_state(run.slot, run.cars[run.slot], true);
    bool all = true;
    for (int car = 0; car < players; ++car) {
      if (car == run.slot) continue;
      RemoteFrame f;
      race_stream_read_frame(MpPlayerQueue(car), rs::kFrameTicks, waiter.ticks(), false, waiter, f);
      RaceStateMessage m;
      if (correct && f.state_pending && race_state_decode(f.state, m) && m.car == car) {
        RaceCarParams p{};
        race_state_correct(m, car, StateBounds{}, run.cars[car], p);
        have[car] = have[car] || m.money_units == 1;
      }
      all = all && have[car];
    }
    if (all && !counted) {
      counted = true;
      ++done;
    }
    waiter.wait();
  }
}

enum class Trouble { None, Doubled, Dropped, Delayed };

struct RaceCase {
  int players;
  Trouble trouble;
};

std::string case_name(const ::testing::TestParamInfo<RaceCase>& info) {
  static const char* names[] = {"Clean", "Doubled", "Dropped", "Delayed"};
  return std::to_string(info.param.players) + "Players" + names[static_cast<int>(info.param.trouble)];
}

// A tunnelling server and nodes of a game on it; all of them go at the end.
class RaceNodes : public ::testing::Test {
 protected:
  void up(int count) {
    server_ = std::make_unique<tunnel::TunnelServer>(net_rig::test_server());
    ASSERT_TRUE(server_->start()) << server_->error();
    for (int i = 0; i < count; ++i) {
      nodes_.push_back(std::make_unique<NetNode>());
      ASSERT_TRUE(net_rig::bring_up(*nodes_.back(), server_->port(), 1));
    }
  }
  void TearDown() override {
    if (server_) server_->set_fault_hook(nullptr);
    for (auto& n : nodes_) {
      Use u(*n);
      net_shutdown();
    }
    NetMode = 0;
    NetGameNumber = 0;
  }

  net_rig::Log log_;
  std::unique_ptr<tunnel::TunnelServer> server_;
  std::vector<std::unique_ptr<NetNode>> nodes_;
};

class NetRaceThreads : public RaceNodes, public ::testing::WithParamInterface<RaceCase> {
 protected:
  void SetUp() override { up(GetParam().players); }
  std::vector<NodeRun> run_all(int players, bool correct) {
    std::vector<NodeRun> runs(static_cast<size_t>(players));
    std::vector<std::thread> threads;
    std::atomic<int> done{0};
    for (int i = 0; i < players; ++i)
      threads.emplace_back(race_node, std::ref(*nodes_.at(i)), players, correct, std::ref(done), std::ref(runs.at(i)));
    for (auto& t : threads) t.join();
    return runs;
  }
};

TEST_P(NetRaceThreads, EveryNodeDrivesEveryCarAndTheCarsAgreeAtTheEnd) {
  const int players = GetParam().players;
  const Trouble trouble = GetParam().trouble;
  std::atomic<int> hits{0}, streamed{0};
  // The trouble hits the control bytes and states of the race's first part;
  // the states sent after it set every car right again.
  server_->set_fault_hook([&](const tunnel::Relay& r) {
    tunnel::Fault f;
    const bool stream = r.size == 31 || r.size == 30 + rs::kStateBytes;
    if (!stream || trouble == Trouble::None) return f;
    const int n = ++streamed;
    // Each lost byte makes its receiver wait for a byte at the end: a few of those.
    const int until = trouble == Trouble::Dropped ? 80 : 60 * players * (players - 1);
    if (n > until || n % 7 != 3) return f;
    ++hits;
    if (trouble == Trouble::Doubled) f.action = tunnel::FaultAction::Duplicate;
    if (trouble == Trouble::Dropped) f.action = tunnel::FaultAction::Drop;
    if (trouble == Trouble::Delayed) {
      f.action = tunnel::FaultAction::Delay;
      f.delay_ms = 9;
    }
    return f;
  });
  std::vector<NodeRun> runs = run_all(players, true);

  for (int i = 0; i < players; ++i) {
    const NodeRun& run = runs.at(static_cast<size_t>(i));
    ASSERT_TRUE(run.met) << "node " << i << " slot " << run.slot;
    // Slots follow the node ids; every other player's address sits in its slot.
    for (int j = 0; j < players; ++j) {
      const NodeRun& other = runs.at(static_cast<size_t>(j));
      const IpxInternetAddress& entry = run.peers[other.slot];
      if (i == j) {
        EXPECT_EQ(std::memcmp(&entry, &kNoAddress, sizeof entry), 0) << "the own slot stays empty";
      } else {
        EXPECT_EQ(std::memcmp(entry.node, nodes_.at(j)->tunnel.local.node, 6), 0) << i << " knows " << j;
      }
    }
  }
  for (const NodeRun& run : runs)
    for (const NodeRun& owner : runs) {
      const RaceCar& own = owner.cars[owner.slot];
      const RaceCar& copy = run.cars[owner.slot];
      EXPECT_EQ(std::trunc(copy.x), std::trunc(own.x)) << "car " << owner.slot << " on node " << run.slot;
      EXPECT_EQ(std::trunc(copy.y), std::trunc(own.y)) << "car " << owner.slot << " on node " << run.slot;
      if (trouble == Trouble::None && run.ticks_without_byte[owner.slot] == 0) {
        // Every byte of that player came in time (a loaded machine can still
        // lose some, at a node that was not taking packets in): the car agrees
        // without any correction.
        EXPECT_EQ(run.driven[owner.slot].x, owner.driven[owner.slot].x);
        EXPECT_EQ(run.driven[owner.slot].y, owner.driven[owner.slot].y);
      }
    }
  if (trouble != Trouble::None) {
    EXPECT_GT(hits, 0);
  }
}

std::vector<RaceCase> all_cases() {
  std::vector<RaceCase> v;
  for (int n = 2; n <= 4; ++n) v.push_back({n, Trouble::None});
  for (Trouble t : {Trouble::Doubled, Trouble::Dropped, Trouble::Delayed}) v.push_back({3, t});
  return v;
}

INSTANTIATE_TEST_SUITE_P(Nodes, NetRaceThreads, ::testing::ValuesIn(all_cases()), case_name);

using NetRaceMeetThreads = RaceNodes;

// At the end of a race every node gets every node's results by slot, its own too.
TEST_F(NetRaceMeetThreads, TheResultsOfEveryNodeReachEveryNode) {
  constexpr int kNodes = 3;
  up(kNodes);
  uint8_t rows[kNodes][4][6] = {};
  int slots[kNodes] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < kNodes; ++i)
    threads.emplace_back([&, i] {
      Use u(*nodes_[static_cast<size_t>(i)]);
      const uint8_t mine[6] = {static_cast<uint8_t>(0x10 + i), 1, 2, 3, 4, static_cast<uint8_t>(i)};
      uint8_t* const into[4] = {rows[i][0], rows[i][1], rows[i][2], rows[i][3]};
      slots[i] = net_race_share(kRaceResultsTag, kNodes, mine, sizeof mine, into, 5000, nullptr);
    });
  for (auto& t : threads) t.join();
  for (int i = 0; i < kNodes; ++i) {
    ASSERT_GE(slots[i], 0);
    for (int j = 0; j < kNodes; ++j) EXPECT_EQ(rows[i][slots[j]][0], 0x10 + j) << i << " holds " << j << "'s";
  }
}

// The closing records of the barrier at GO all lost: the others leave it as
// soon as the closing player races, and its first control bytes wait in their
// queues for the race.
TEST_F(NetRaceMeetThreads, TheBarrierAtGoIsLeftOnceTheClosingPlayerRaces) {
  constexpr int kNodes = 3;
  constexpr uint8_t kFirstControl = 0x11;
  up(kNodes);
  std::atomic<int> dropped{0}, passed{0};
  server_->set_fault_hook([&](const tunnel::Relay& r) {
    tunnel::Fault f;
    if (r.size == 30 + rs::kBarrierRecordBytes && r.data[30] == rs::kBarrierDone) {
      f.action = tunnel::FaultAction::Drop;
      ++dropped;
    }
    return f;
  });
  int slots[kNodes] = {-1, -1, -1}, met[kNodes] = {};
  uint8_t first_heard[kNodes] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < kNodes; ++i)
    threads.emplace_back([&, i] {
      Use u(*nodes_[static_cast<size_t>(i)]);
      slots[i] = net_race_exchange(kNodes, kIdentity, 5000);
      if (slots[i] < 0) return;
      met[i] = net_race_barrier(kRaceStartTag, kNodes, slots[i], 5000);
      ++passed;
      if (slots[i] != 0) first_heard[i] = byteq_peek(MpPlayerQueue(0), 0);
      // The race: a control byte a tick until every node is through.
      for (const int64_t give_up = now_ms() + 5000; passed < kNodes && now_ms() < give_up;) {
        net_send_byte(kFirstControl);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_GT(dropped, 0);
  for (int i = 0; i < kNodes; ++i) {
    ASSERT_GE(slots[i], 0) << "node " << i;
    EXPECT_EQ(met[i], 1) << "slot " << slots[i];
    if (slots[i] != 0) {
      EXPECT_EQ(first_heard[i], kFirstControl) << "slot " << slots[i];
    }
  }
}

// The others wait quietly at GO for the closing player, who may still be busy
// with the address swap: nothing of theirs reaches it before it comes.
TEST_F(NetRaceMeetThreads, TheOthersAnswerTheClosingPlayerAtGo) {
  up(2);
  int slots[2] = {-1, -1}, met[2] = {};
  std::atomic<int> swapped{0};
  std::atomic<bool> closer_may_come{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i)
    threads.emplace_back([&, i] {
      Use u(*nodes_[static_cast<size_t>(i)]);
      slots[i] = net_race_exchange(2, kIdentity, 5000);
      ++swapped;
      if (slots[i] == 0)
        while (!closer_may_come) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      met[i] = net_race_barrier(kRaceStartTag, 2, slots[i], 5000);
    });
  ASSERT_TRUE(net_rig::wait_until([&] { return swapped == 2; }, 5000));
  const int closer = slots[0] == 0 ? 0 : 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  {
    Use u(*nodes_[static_cast<size_t>(closer)]);
    net_poll_players();
    EXPECT_EQ(byteq_count(MpPlayerQueue(1)), 0u) << "the other player offered before the closer came";
  }
  closer_may_come = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(met[0], 1);
  EXPECT_EQ(met[1], 1);
}

// A meeting one node never comes to ends within its limit, for every node that came.
TEST_F(NetRaceMeetThreads, ANodeThatNeverComesIsGivenUpWithinTheLimit) {
  up(2);
  int slots[2] = {0, 0}, barriers[2] = {1, 1};
  int64_t took[2] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i)
    threads.emplace_back([&, i] {
      Use u(*nodes_[static_cast<size_t>(i)]);
      const int64_t start = now_ms();
      slots[i] = net_race_exchange(3, kIdentity, 300);
      barriers[i] = net_race_barrier(kRaceStartTag, 3, i, 300);
      took[i] = now_ms() - start;
    });
  for (auto& t : threads) t.join();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(slots[i], -1);
    EXPECT_EQ(barriers[i], 0);
    EXPECT_LT(took[i], 3000);
  }
}

}  // namespace
