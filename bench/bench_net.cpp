/*
 * Measures delivery latency and loss between four network nodes in one process, joined by a local
 * tunnelling server. The benchmark connects the nodes, gives each the addresses of the others and
 * starts one run_node thread per node. Each thread sends on a fixed schedule and passes its
 * incoming queues to read_queue, which matches arrivals with the send times in the sender's log.
 * The sending and polling flags in Race end the run in two stages, and the logs are added up after
 * the threads are joined.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "core/console.h"
#include "core/heap.h"
#include "net/node.h"
#include "net/transport.h"
#include "tools/tunnel/tunnel_server.h"

namespace {

using Clock = std::chrono::steady_clock;

void quiet(const char*, size_t) {}

constexpr int kNodes = 4;
constexpr int kTicksPerSecond = 70;
// Above 0x7F, so the first byte tells a state message from a control byte.
constexpr uint8_t kStateMark = 254;
constexpr int kStateSize = 19;

// What one node sent and what it received from every other node.
struct NodeLog {
  // Send times by position: entry n belongs to the nth control byte, or to the state message with
  // sequence number n.
  std::vector<Clock::time_point> control_sent, state_sent;
  std::vector<double> latency_us;
  int controls_received[kNodes] = {};
  int states_received[kNodes] = {};
};

struct Race {
  std::vector<std::unique_ptr<NetNode>> nodes;
  NodeLog logs[kNodes];
  // sending is cleared first and polling later, so the nodes keep receiving after the last send.
  std::atomic<bool> sending{true}, polling{true};
  Clock::time_point start;
};

// The race's stream on one queue: control bytes one at a time, state
// messages of 19 bytes carrying their sequence number.
void read_queue(Race& race, int me, int from) {
  ByteQueue* q = MpPlayerQueue(from);
  NodeLog& log = race.logs[me];
  const NodeLog& sender = race.logs[from];
  // One time stamp serves everything found in this pass, so latency runs up to the poll and leaves
  // out the parsing.
  Clock::time_point now = Clock::now();
  while (!byteq_is_empty(q)) {
    uint8_t b = byteq_peek(q, 0);
    if (b < 0x80) {
      byteq_skip(q, 1);
      // Control bytes carry no sequence number, so the nth one received is paired with the nth one
      // sent. A lost byte would shift the later pairs; a run with losses is reported as an error.
      int k = log.controls_received[from]++;
      if (k < static_cast<int>(sender.control_sent.size()))
        log.latency_us.push_back(std::chrono::duration<double, std::micro>(now - sender.control_sent[k]).count());
      continue;
    }
    if (b != kStateMark || byteq_count(q) < kStateSize) {
      byteq_skip(q, 1);
      continue;
    }
    uint32_t seq = 0;
    for (int i = 0; i < 4; ++i) seq |= static_cast<uint32_t>(byteq_peek(q, 2 + i)) << (8 * i);
    // All 19 bytes go at once, because the zero filler and small sequence bytes are below 0x80 and
    // would otherwise be counted as control bytes.
    byteq_skip(q, kStateSize);
    ++log.states_received[from];
    if (seq < sender.state_sent.size())
      log.latency_us.push_back(std::chrono::duration<double, std::micro>(now - sender.state_sent[seq]).count());
  }
}

// One node's game thread: a tick every 1/70 s sends a control byte and a
// state message; in between the race-time poll runs every 100 microseconds.
void run_node(Race& race, int me, int seconds) {
  net_node_select(race.nodes[me].get());
  NodeLog& log = race.logs[me];
  // At 3 seconds this makes room for 211 entries while at most 210 are added, so push_back never
  // moves elements that other threads look up.
  log.control_sent.reserve(kTicksPerSecond * seconds + 1);
  log.state_sent.reserve(kTicksPerSecond * seconds + 1);
  auto period = std::chrono::microseconds(1000000 / kTicksPerSecond);
  Clock::time_point next = race.start;
  int ticks = 0;
  while (race.polling) {
    if (race.sending && Clock::now() >= next) {
      // With 3 seconds a node stops after 210 ticks. The first node to get there clears the shared
      // flag for all of them, so another may have sent slightly less; the totals therefore use the
      // logged sends, not 210.
      if (ticks == kTicksPerSecond * seconds) {
        race.sending = false;
      } else {
        uint32_t seq = static_cast<uint32_t>(log.state_sent.size());
        log.control_sent.push_back(Clock::now());
        net_send_byte(static_cast<uint8_t>(ticks & 0x7F));
        uint8_t state[kStateSize] = {kStateMark, static_cast<uint8_t>(me)};
        std::memcpy(state + 2, &seq, 4);
        state[kStateSize - 1] = 255;
        for (uint8_t b : state) byteq_put(MpSendQueue(), b);
        // Logged before the flush, so the flush itself counts towards the latency.
        log.state_sent.push_back(Clock::now());
        net_flush_send();
        ++ticks;
        // Counts from the previous due time, not from now, so a late tick does not delay the whole
        // schedule.
        next += period;
      }
    }
    net_poll_players();
    for (int from = 0; from < kNodes; ++from)
      if (from != me) read_queue(race, me, from);
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  net_node_select(nullptr);
}

}  // namespace

// Four nodes race through the tunnelling server at race rate: every node sends
// 70 control bytes (one packet each) and 70 state messages a second. Reports
// the delivery latency from the sender's send call to the receiver's race-time
// poll finding it in the sender's player queue, and how many were lost.
static void BM_FourNodesAtRaceRate(benchmark::State& state) {
  console_set_sink(quiet);
  mem_init();
  const int seconds = static_cast<int>(state.range(0));
  for (auto _ : state) {
    tunnel::Options options;
    options.port = 0;
    options.log = false;
    tunnel::TunnelServer server(options);
    if (!server.start()) {
      state.SkipWithError("the tunnelling server did not start");
      return;
    }
    Race race;
    for (int i = 0; i < kNodes; ++i) {
      race.nodes.push_back(std::make_unique<NetNode>());
      net_node_select(race.nodes.back().get());
      ipxt_set_server("127.0.0.1", server.port());
      NetMode = kNetModeIpx;
      NetGameNumber = 1;
      if (!net_init()) {
        state.SkipWithError("a node could not connect");
        return;
      }
    }
    // Needs a second pass: a node's own address is read only after net_init has succeeded for all
    // four. Slot j holds node j, the same numbering read_queue uses for its senders.
    for (int i = 0; i < kNodes; ++i)
      for (int j = 0; j < kNodes; ++j)
        if (i != j) race.nodes[i]->peers[j] = race.nodes[j]->io->own_address;
    net_node_select(nullptr);

    race.start = Clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < kNodes; ++i) threads.emplace_back(run_node, std::ref(race), i, seconds);
    while (race.sending) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the last packets land
    race.polling = false;
    // The logs have no lock, so they are added up only once every thread has ended.
    for (auto& t : threads) t.join();

    std::vector<double> all;
    int lost = 0, delivered = 0;
    for (int me = 0; me < kNodes; ++me) {
      all.insert(all.end(), race.logs[me].latency_us.begin(), race.logs[me].latency_us.end());
      for (int from = 0; from < kNodes; ++from) {
        if (from == me) continue;
        // Each message counts once per receiver. If all four nodes send 210 control bytes and 210
        // state messages, the 12 sender and receiver pairs expect 12 * 420 = 5040 deliveries.
        int sent = static_cast<int>(race.logs[from].control_sent.size() + race.logs[from].state_sent.size());
        int got = race.logs[me].controls_received[from] + race.logs[me].states_received[from];
        delivered += got;
        lost += sent - got;
      }
    }
    std::sort(all.begin(), all.end());
    // Rounds the position down: with 5040 samples, p99 is 0.99 * 5039 = 4988.61, so entry 4988.
    auto pct = [&all](double p) { return all.empty() ? 0.0 : all[static_cast<size_t>(p * (all.size() - 1))]; };
    state.counters["delivered"] = delivered;
    state.counters["lost"] = lost;
    state.counters["p50_us"] = pct(0.50);
    state.counters["p99_us"] = pct(0.99);
    state.counters["max_us"] = all.empty() ? 0.0 : all.back();
    for (auto& n : race.nodes) {
      // net_shutdown is called with each node selected in turn, while the server and the nodes
      // still exist.
      net_node_select(n.get());
      net_shutdown();
    }
    net_node_select(nullptr);
    NetMode = 0;
    NetGameNumber = 0;
    if (lost != 0) state.SkipWithError("packets were lost");
  }
}
// The argument is the race length in seconds. Real time is used because the main thread mostly
// sleeps and its CPU time would say little.
BENCHMARK(BM_FourNodesAtRaceRate)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
