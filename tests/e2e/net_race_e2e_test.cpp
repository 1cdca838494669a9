// Whole network races between processes: two to four nodes, each a process
// of its own with the whole race engine, meet through a tunnelling server in
// this process, agree on their player numbers, swap addresses at the lights,
// start together at GO and race one lap. Every node simulates every car; at
// the end they hold the same results, and every car that had come to rest on
// its own node while the others still took in its states stands where its
// node has it. A player that vanishes mid-race ends the race for the others as
// a lost connection, a player who leaves through the quit board takes the
// others with him, and datagrams that the server drops, doubles or holds back
// are made good.
//
// The machine may be loaded and the nodes run at different speeds: a slow
// node's race runs slower and its race clock falls behind. So the checks
// compare what the nodes agree on and what each node had heard by when, on the
// machine's monotonic clock, never the nodes' step counts against each other.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "race/race_net_sync.h"
#include "test_support.h"
#include "tools/tunnel/tunnel_server.h"

namespace {

constexpr int kTimeoutSeconds = 180;
constexpr double kNearPixels = 4.0;
constexpr int kVanishStep = 700;
constexpr int kQuitStep = 600;
// A node takes in a state sent to it well within this (microseconds), loaded or not.
constexpr int64_t kStateReachUs = 250000;
// The abort request reaches every other node within this of the asking player's board.
constexpr int64_t kQuitReachUs = 1000000;

struct NodeLine {
  bool ok = false;
  int slot = -1, lost = -1, quit = -1, steps = 0;
  int place[4] = {}, damage[4] = {}, money[4] = {};
  long long board = 0, heard = 0, rest = 0;
  double x[4] = {}, y[4] = {};
};

NodeLine parse(const std::string& output) {
  NodeLine n;
  const size_t at = output.find("node slot=");
  if (at == std::string::npos) return n;
  const std::string line = output.substr(at, output.find('\n', at) - at);
  n.ok = std::sscanf(line.c_str(),
                     "node slot=%d lost=%d quit=%d steps=%d place=%d,%d,%d,%d damage=%d,%d,%d,%d money=%d,%d,%d,%d "
                     "board=%lld heard=%lld rest=%lld",
                     &n.slot, &n.lost, &n.quit, &n.steps, &n.place[0], &n.place[1], &n.place[2], &n.place[3],
                     &n.damage[0], &n.damage[1], &n.damage[2], &n.damage[3], &n.money[0], &n.money[1], &n.money[2],
                     &n.money[3], &n.board, &n.heard, &n.rest) == 19;
  for (int i = 0; i < 4; ++i) {
    const std::string key = " car" + std::to_string(i) + "=";
    const size_t k = line.find(key);
    if (k != std::string::npos) std::sscanf(line.c_str() + k + key.size(), "%lf,%lf", &n.x[i], &n.y[i]);  // then its speed
  }
  return n;
}

enum class Trouble { None, Vanish, Datagrams, Quit };

struct RaceCase {
  int players;
  Trouble trouble;
};

std::string case_name(const ::testing::TestParamInfo<RaceCase>& info) {
  static const char* names[] = {"Clean", "OneVanishes", "DatagramTrouble", "OneQuits"};
  return std::to_string(info.param.players) + "Players" + names[static_cast<int>(info.param.trouble)];
}

class NetRaceProcesses : public ::testing::TestWithParam<RaceCase> {};

TEST_P(NetRaceProcesses, EveryNodeSimulatesEveryCarToTheSameEnd) {
  const int players = GetParam().players;
  const Trouble trouble = GetParam().trouble;
  tunnel::Options o;
  o.port = 0;
  o.log = false;
  o.ping_interval_ms = 600000;
  o.expire_ms = 600000;
  tunnel::TunnelServer server(o);
  ASSERT_TRUE(server.start()) << server.error();
  std::atomic<int> streamed{0}, hits{0};
  if (trouble == Trouble::Datagrams) {
    // A stretch of the race's control bytes and states is dropped, doubled
    // or held back; the rest of the race gets through untouched.
    server.set_fault_hook([&](const tunnel::Relay& r) {
      tunnel::Fault f;
      if (r.size != 31 && r.size != 49) return f;
      const int n = ++streamed;
      if (n < 3000 || n > 6000 || n % 13 != 0) return f;
      ++hits;
      static const tunnel::FaultAction kActions[] = {tunnel::FaultAction::Drop, tunnel::FaultAction::Duplicate,
                                                     tunnel::FaultAction::Delay};
      f.action = kActions[(n / 13) % 3];
      f.delay_ms = 20;
      return f;
    });
  }

  const int vanishing = trouble == Trouble::Vanish ? players - 1 : -1;
  // A race with a player that vanishes has two laps: it could end by itself
  // only long after the silence limit has ended it.
  const int laps = trouble == Trouble::Vanish ? 2 : 1;
  std::vector<ProcessResult> results(static_cast<size_t>(players));
  std::vector<std::thread> threads;
  for (int i = 0; i < players; ++i) {
    std::vector<std::string> args = {"--port", std::to_string(server.port()), "--players", std::to_string(players),
                                     "--track", "TR0", "--laps", std::to_string(laps)};
    if (i == vanishing) args.insert(args.end(), {"--vanish-at-step", std::to_string(kVanishStep)});
    if (trouble == Trouble::Quit && i == 0) args.insert(args.end(), {"--quit-at-step", std::to_string(kQuitStep)});
    threads.emplace_back([&, i, args] {
      results[static_cast<size_t>(i)] = run_process(VRUMM_NET_RACE_EXE, args, data_set_dir(), kDummyDrivers, kTimeoutSeconds);
    });
  }
  for (auto& t : threads) t.join();
  server.set_fault_hook(nullptr);

  std::string lines;
  for (const ProcessResult& r : results) {
    const size_t at = r.output.rfind("\nnode ");
    if (at != std::string::npos) lines += r.output.substr(at + 1, r.output.find('\n', at + 1) - at - 1) + "\n";
  }
  SCOPED_TRACE(lines);
  std::vector<NodeLine> nodes;
  for (int i = 0; i < players; ++i) {
    const ProcessResult& r = results[static_cast<size_t>(i)];
    ASSERT_EQ(r.status, 0) << "node " << i << ":\n" << r.output;
    if (i == vanishing) {
      EXPECT_NE(r.output.find("node vanished"), std::string::npos) << r.output;
      continue;
    }
    NodeLine n = parse(r.output);
    ASSERT_TRUE(n.ok) << r.output;
    nodes.push_back(n);
  }

  if (trouble == Trouble::Vanish) {
    // The others hear silence, and their races end as with a lost connection
    // once it has lasted the silence limit: long before the race could end by
    // itself, even on a node whose race clock ran ahead of the vanished one's.
    for (const NodeLine& n : nodes) {
      EXPECT_EQ(n.lost, 1) << "slot " << n.slot;
      EXPECT_LT(n.steps, kVanishStep + kNetSilenceTicks + 700) << "slot " << n.slot;
    }
    return;
  }
  if (trouble == Trouble::Datagrams) {
    EXPECT_GT(hits, 0);
  }

  // Every slot once, and no connection lost.
  std::vector<const NodeLine*> by_slot(static_cast<size_t>(players), nullptr);
  for (const NodeLine& n : nodes) {
    ASSERT_GE(n.slot, 0);
    ASSERT_LT(n.slot, players);
    ASSERT_EQ(by_slot[static_cast<size_t>(n.slot)], nullptr) << "slot " << n.slot << " twice";
    by_slot[static_cast<size_t>(n.slot)] = &n;
    EXPECT_EQ(n.lost, 0) << "slot " << n.slot;
  }

  // One player leaves through the quit board: its request reaches every
  // other node, busy or not, whose waiting board takes that decision.
  const NodeLine& asking = *by_slot[static_cast<size_t>(nodes[0].slot)];
  for (const NodeLine& n : nodes) {
    EXPECT_EQ(n.quit, trouble == Trouble::Quit ? 1 : 0) << "slot " << n.slot;
    if (trouble == Trouble::Quit) {
      EXPECT_LT(n.board - asking.board, kQuitReachUs) << "slot " << n.slot;
    }
  }
  if (trouble == Trouble::Quit) {
    EXPECT_LT(asking.steps, kQuitStep + 100) << "the asking player left at once";
  }

  // The same results everywhere: the places, one per car, and each car's
  // damage and money as its own node had them.
  std::vector<bool> place_seen(static_cast<size_t>(players) + 1, false);
  for (int car = 0; car < players; ++car) {
    const int place = nodes[0].place[car];
    ASSERT_GE(place, 1);
    ASSERT_LE(place, players);
    EXPECT_FALSE(place_seen[static_cast<size_t>(place)]) << "place " << place << " twice";
    place_seen[static_cast<size_t>(place)] = true;
  }
  for (const NodeLine& n : nodes)
    for (int car = 0; car < players; ++car) {
      EXPECT_EQ(n.place[car], nodes[0].place[car]) << "car " << car << " on slot " << n.slot;
      EXPECT_EQ(n.damage[car], nodes[0].damage[car]) << "car " << car << " on slot " << n.slot;
      EXPECT_EQ(n.money[car], nodes[0].money[car]) << "car " << car << " on slot " << n.slot;
    }

  // A car that had come to rest on its own node stands there on every node
  // whose race ended while the car's own node still sent its states, to
  // within the whole pixels a state message carries and the nudges it may
  // get after the last one. The nodes' races end each by itself: cars still
  // moving then may stand anywhere on their way, and a node that races on
  // after a car's own node has stopped drives that car without its states,
  // where the others' cars may push it. When a player leaves, the races stop
  // with every car on its way.
  if (trouble == Trouble::Quit) return;
  for (const NodeLine& n : nodes)
    for (int car = 0; car < players; ++car) {
      const NodeLine& owner = *by_slot[static_cast<size_t>(car)];
      if (car == n.slot || owner.rest + kStateReachUs >= n.heard || n.heard > owner.heard) continue;
      EXPECT_LE(std::fabs(n.x[car] - owner.x[car]), kNearPixels) << "car " << car << " on slot " << n.slot;
      EXPECT_LE(std::fabs(n.y[car] - owner.y[car]), kNearPixels) << "car " << car << " on slot " << n.slot;
    }
}

INSTANTIATE_TEST_SUITE_P(Nodes, NetRaceProcesses,
                         ::testing::Values(RaceCase{2, Trouble::None}, RaceCase{3, Trouble::None},
                                           RaceCase{4, Trouble::None}, RaceCase{3, Trouble::Vanish},
                                           RaceCase{3, Trouble::Datagrams}, RaceCase{3, Trouble::Quit}),
                         case_name);

}  // namespace
