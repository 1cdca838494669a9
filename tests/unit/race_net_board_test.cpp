// The network quit boards between two nodes over the tunnelling server: the
// waiting board closes on the other player's decision, gives up as a lost
// connection when none comes, and the local decision reaches the other node.
#include <gtest/gtest.h>

#include <memory>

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
  // Whether `code` has reached node `node`, the player of car `node`.
  bool arrived(int node, uint8_t code) {
    Use u(*nodes_[node]);
    const int32_t local = Race.state.local_car;
    Race.state.local_car = node;
    const bool seen = net_control_byte_arrived(code) == 1;
    Race.state.local_car = local;
    return seen;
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
    ASSERT_TRUE(net_rig::wait_until([&] { return arrived(0, code); }));
    Use u(*nodes_[0]);
    RaceState& s = Race.state;
    s.local_car = 0;
    s.leave_state = -1;
    s.net_active = 1;
    race_board_show_mp(1);
    EXPECT_EQ(s.leave_state, code == kQuitConfirmed ? 1 : -1);
    EXPECT_EQ(s.connection_lost, 0);
    EXPECT_EQ(s.net_active, 1);
    EXPECT_EQ(byteq_count(MpPlayerQueue(1)), 0u) << "the queues are emptied as the board closes";
  }
}

TEST_F(NetBoardThreads, TheWaitingBoardGivesUpAsALostConnection) {
  Use u(*nodes_[0]);
  RaceState& s = Race.state;
  s.leave_state = -1;
  timer_wait_tick();
  const int32_t opened = timer_counter();
  race_board_show_mp(1);
  EXPECT_GT(timer_counter() - opened, kNetSilenceTicks);
  EXPECT_EQ(s.connection_lost, 1);
  EXPECT_EQ(s.leave_state, -1) << "the race loop ends the race as for any lost connection";
}

TEST_F(NetBoardThreads, TheLocalDecisionReachesTheOtherPlayer) {
  struct Case {
    int key;
    uint8_t sent;
    int32_t leave;
  } cases[] = {{21, kQuitConfirmed, 1}, {49, kQuitDeclined, -1}, {28, kQuitDeclined, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    {
      Use u(*nodes_[0]);
      RaceState& s = Race.state;
      s.local_car = 0;
      s.leave_state = -1;
      on_pump = [&] {
        if (Board.arrived > 967) KeyState[c.key] = 1;
      };
      race_board_show_mp(0);
      on_pump = nullptr;
      EXPECT_EQ(s.leave_state, c.leave);
    }
    EXPECT_TRUE(net_rig::wait_until([&] { return arrived(1, c.sent); }));
    EXPECT_FALSE(arrived(1, c.sent == kQuitConfirmed ? kQuitDeclined : kQuitConfirmed));
    Use u(*nodes_[1]);
    mp_reset_queues();
  }
}

}  // namespace
