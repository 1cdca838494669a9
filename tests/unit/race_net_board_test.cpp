// The network quit boards between two nodes over the tunnelling server: the
// waiting board closes on the other player's decision, or on what that player
// does next when the decision is lost, waits as long as that player is heard
// and gives up as a lost connection once it is silent; the asking player's
// request goes out again while it decides, and its decision reaches the other node.
#include <gtest/gtest.h>

#include <memory>

#include "net/race_stream.h"
#include "net_rig.h"
#include "race/race_boards.h"
#include "race/race_net_sync.h"
#include "race_screen_rig.h"
#include "tools/tunnel/tunnel_server.h"

namespace {

using net_rig::Use;

class NetBoardThreads : public race_rig::RaceScreens {
 protected:
  void SetUp() override {
    RaceScreens::SetUp();
    server_ = std::make_unique<tunnel::TunnelServer>(net_rig::test_server());
    ASSERT_TRUE(server_->start()) << server_->error();
    // Registering with the server waits on the real clock.
    clock_set_source(nullptr);
    for (auto& n : nodes_) {
      n = std::make_unique<NetNode>();
      ASSERT_TRUE(net_rig::bring_up(*n, server_->port(), 1));
      Use u(*n);
      MpConnected = 1;
    }
    clock_set_source(&clock_);
    // Node 0 drives car 0, node 1 car 1: each knows the other's address.
    nodes_[0]->peers[1] = nodes_[1]->io->own_address;
    nodes_[1]->peers[0] = nodes_[0]->io->own_address;
    Race.state.car_count = 2;
  }
  void TearDown() override {
    for (auto& n : nodes_) {
      Use u(*n);
      net_shutdown();
      MpConnected = 0;
    }
    NetMode = 0;
    NetGameNumber = 0;
    RaceScreens::TearDown();
  }
  // The decision of the other node's player as node `node` (the player of car `node`) has it.
  uint8_t decision(int node) {
    Use u(*nodes_[node]);
    const int32_t local = Race.state.local_car;
    Race.state.local_car = node;
    const uint8_t d = net_quit_news(1 - node).decision;
    Race.state.local_car = local;
    return d;
  }
  // Node 0 with its waiting board up for car 1's player.
  void wait_for_car1() {
    RaceState& s = Race.state;
    s.local_car = 0;
    s.leave_state = -1;
    s.peer_aborting = 1;
    s.aborting_car = 1;
    race_board_show_mp(1);
  }

  net_rig::Log log_;
  std::unique_ptr<tunnel::TunnelServer> server_;
  std::unique_ptr<NetNode> nodes_[2];
};

TEST_F(NetBoardThreads, TheWaitingBoardClosesOnTheOtherPlayersDecision) {
  for (uint8_t code : {kQuitDeclined, kQuitConfirmed}) {
    SCOPED_TRACE(int{code});
    {
      Use u(*nodes_[1]);
      net_send_control_byte(code);
    }
    ASSERT_TRUE(net_rig::wait_until([&] { return decision(0) == code; }));
    Use u(*nodes_[0]);
    RaceState& s = Race.state;
    s.net_active = 1;
    wait_for_car1();
    EXPECT_EQ(s.leave_state, code == kQuitConfirmed ? 1 : -1);
    EXPECT_EQ(s.connection_lost, 0);
    EXPECT_EQ(s.net_active, 1);
    EXPECT_EQ(byteq_count(MpPlayerQueue(1)), 0u) << "the queues are emptied as the board closes";
  }
}

// What the asking player's queue holds once its request has been read: the
// first sign decides, and a lost decision is made good by what comes after it.
TEST_F(NetBoardThreads, TheFirstSignOfTheAskingPlayerDecides) {
  namespace rs = race_stream;
  std::vector<uint8_t> state(rs::kStateBytes, 0);
  state.front() = rs::kStateStart;
  state.back() = rs::kEndMark;
  std::vector<uint8_t> results(rs::kResultsRecordBytes, 7);
  results.front() = 211;
  results[1] = 3;
  results.back() = rs::kEndMark;
  auto cat = [](std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const std::vector<uint8_t> split_state(state.begin(), state.end() - 1);
  struct Case {
    const char* what;
    std::vector<uint8_t> queued;
    uint8_t decision;
  } cases[] = {
      {"its request again, still deciding", {253, 253}, 0},
      {"leaving", {253, 98, 98}, kQuitConfirmed},
      {"staying, then racing on with a horn and gun", {99, 99, 98}, kQuitDeclined},
      {"the decision lost, racing on", cat({{253}, state, {98}}), kQuitDeclined},
      {"the decision lost, at the results", cat({{253}, results}), kQuitConfirmed},
      {"a state message not yet whole", cat({{253}, split_state}), 0},
  };
  Use u(*nodes_[0]);
  Race.state.local_car = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ByteQueue* q = MpPlayerQueue(1);
    byteq_reset(q);
    for (uint8_t b : c.queued) byteq_put(q, b);
    EXPECT_EQ(net_quit_news(1).decision, c.decision);
    EXPECT_EQ(byteq_count(q), c.queued.size()) << "nothing is consumed";
  }
}

// The board waits for as long as the asking player is heard, however long it
// takes to decide, and gives up once that player has been silent for the limit.
TEST_F(NetBoardThreads, TheWaitingBoardWaitsWhileTheAskingPlayerIsHeard) {
  Use u(*nodes_[0]);
  RaceState& s = Race.state;
  timer_wait_tick();
  const int32_t opened = timer_counter();
  int32_t asked = opened;
  on_pump = [&] {
    const int32_t now = timer_counter();
    if (now - opened > 3 * kNetSilenceTicks) {
      byteq_put(MpPlayerQueue(1), kQuitDeclined);
    } else if (now - asked >= kAbortRequestEveryTicks) {
      byteq_put(MpPlayerQueue(1), race_stream::kAbortRequest);
      asked = now;
    }
  };
  wait_for_car1();
  on_pump = nullptr;
  EXPECT_GT(timer_counter() - opened, 3 * kNetSilenceTicks);
  EXPECT_EQ(s.connection_lost, 0);
  EXPECT_EQ(s.leave_state, -1) << "stays";

  timer_wait_tick();
  const int32_t silent_from = timer_counter();
  wait_for_car1();
  EXPECT_GT(timer_counter() - silent_from, kNetSilenceTicks);
  EXPECT_LT(timer_counter() - silent_from, kNetSilenceTicks + 70);
  EXPECT_EQ(s.connection_lost, 1);
  EXPECT_EQ(s.leave_state, -1) << "the race loop ends the race as for any lost connection";
}

// The asking player's request goes out again while it decides; then its decision.
TEST_F(NetBoardThreads, TheLocalDecisionReachesTheOtherPlayer) {
  struct Case {
    int key;
    uint8_t sent;
    int32_t leave;
  } cases[] = {{kScanY, kQuitConfirmed, 1}, {kScanN, kQuitDeclined, -1}, {kScanEnter, kQuitDeclined, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    {
      Use u(*nodes_[0]);
      RaceState& s = Race.state;
      s.local_car = 0;
      s.leave_state = -1;
      const int32_t opened = timer_counter();
      on_pump = [&] {
        if (Board.arrived > 967 && timer_counter() - opened > 5 * kAbortRequestEveryTicks) KeyState[c.key] = 1;
        // The other node takes its packets in meanwhile, as its waiting board does.
        Use other(*nodes_[1]);
        net_poll_players();
      };
      race_board_show_mp(0);
      on_pump = nullptr;
      EXPECT_EQ(s.leave_state, c.leave);
    }
    EXPECT_TRUE(net_rig::wait_until([&] { return decision(1) == c.sent; }));
    Use u(*nodes_[1]);
    const ByteQueue* q = MpPlayerQueue(0);
    int requests = 0;
    for (unsigned i = 0; i < byteq_count(q) && byteq_peek(q, i) == race_stream::kAbortRequest; ++i) ++requests;
    EXPECT_GE(requests, 4) << "asked again while deciding";
    mp_reset_queues();
  }
}

}  // namespace
