#include "race/race_net.h"

#include <algorithm>
#include <cmath>

#include "core/timer.h"
#include "net/race_link.h"
#include "net/transport.h"
#include "netgame/netgame.h"
#include "race/race_buffers.h"
#include "race/race_controls.h"
#include "race/race_net_sync.h"
#include "race/race_world.h"

namespace {

// How long, in ticks, a frame waits for the control bytes of its ticks that
// are still on their way: the players' clocks started together at GO, so a
// byte is seldom more than a tick behind. A player silent for longer costs
// each frame this much until the silence limit ends the race.
constexpr int32_t kFrameWaitTicks = 2;

// How long the end of a race waits for the others to come to it: a player
// may still be reading the race-over board.
constexpr uint32_t kResultsLimitMs = 60000;
// Each car's place, damage and money units (two bytes) as a node saw them.
constexpr int kResultBytes = kRaceResultBytes / kRaceCars;
static_assert(kResultBytes == 4);

// The race clock when a byte of each car's queue was last seen.
int32_t g_last_heard[kRaceCars] = {};

// Each remote car's newest state of the frame, until the step it belongs after.
struct PendingState {
  bool pending = false;
  int at = 0;
  uint8_t bytes[race_stream::kStateBytes] = {};
};
PendingState g_states[kRaceCars];

// Waits of the receive step: the sampler goes on sampling (and sending) the
// local car's controls inside the timer poll; it does not poll the network
// meanwhile, so the queues change only here.
class RaceWaiter final : public StreamWaiter {
 public:
  int32_t ticks() override { return timer_counter(); }
  void wait() override {
    net_poll_players();
    timer_poll();
  }
};

uint16_t wire_position(float v) { return static_cast<uint16_t>(std::clamp(std::trunc(static_cast<double>(v)), 0.0, 65535.0)); }

float on_track(uint16_t v, int32_t size) {
  const int32_t top = size > 0 ? size - 1 : 65535;
  return static_cast<float>(std::min<int32_t>(v, top));
}

// Between the steps of the results' barrier: the window stays alive.
bool results_pause() {
  timer_poll();
  return true;
}

bool places_are_an_order(const uint8_t* row, int cars) {
  bool seen[kRaceCars + 1] = {};
  for (int i = 0; i < cars; ++i) {
    const uint8_t place = row[i * kResultBytes];
    if (place < 1 || place > cars || seen[place]) return false;
    seen[place] = true;
  }
  return true;
}

StateBounds race_bounds() {
  StateBounds b;
  b.width = Race.track.width;
  b.height = Race.track.height;
  b.laps = RaceSetupIn.laps;
  b.checkpoints = Race.track.checkpoints;
  return b;
}

}  // namespace

RaceStateMessage race_state_of(int car, const RaceCar& c, const RaceCarParams& p) {
  RaceStateMessage m;
  m.car = static_cast<uint8_t>(car);
  m.health = p.health;
  m.turbo = p.turbo;
  m.ammo = p.ammo;
  m.money_units = static_cast<uint8_t>(std::clamp(p.money_units, 0, 255));
  m.lap = c.lap;
  m.finished = c.finished ? 1 : 0;
  m.checkpoint = static_cast<uint8_t>(c.checkpoint);
  m.x = wire_position(c.x);
  m.y = wire_position(c.y);
  m.prev_x = wire_position(c.prev_x);
  m.prev_y = wire_position(c.prev_y);
  m.heading_step = static_cast<uint8_t>(std::clamp(c.heading_step, 0, kHeadingSteps - 1));
  return m;
}

void race_state_correct(const RaceStateMessage& m, int car, const StateBounds& b, RaceCar& c, RaceCarParams& p) {
  p.health = m.health;
  p.turbo = m.turbo;
  p.ammo = m.ammo;
  p.money_units = m.money_units;
  c.lap = b.laps > 0 ? static_cast<uint8_t>(std::min<int32_t>(m.lap, b.laps)) : m.lap;
  // A car that finished on its own node stops here too, as finishing makes it.
  if (m.finished && !c.finished) p.top_speed = 0;
  c.finished = m.finished;
  c.checkpoint = b.checkpoints > 0 ? std::min<int32_t>(m.checkpoint, b.checkpoints) : m.checkpoint;
  c.x = on_track(m.x, b.width);
  c.y = on_track(m.y, b.height);
  c.prev_x = on_track(m.prev_x, b.width);
  c.prev_y = on_track(m.prev_y, b.height);
  c.heading_step = std::min<int32_t>(m.heading_step, kHeadingSteps - 1);
  c.heading = static_cast<float>(c.heading_step * static_cast<double>(kDegreesPerStep));
  c.sprite_offset = race_sprite_offset(car, c.heading_step);
}

void race_net_apply_state(int car, const uint8_t bytes[race_stream::kStateBytes]) {
  RaceStateMessage m;
  if (car < 0 || car >= Race.state.car_count || car == Race.state.local_car) return;
  if (!race_state_decode(bytes, m) || m.car != car) return;
  race_state_correct(m, car, race_bounds(), Race.cars[car], Race.params[car]);
  // Once one car is through, every other finishes at its next crossing, on every node alike.
  if (m.finished) Race.state.somebody_finished = 1;
}

void race_net_exchange_start() {
  RaceState& s = Race.state;
  const int slot = net_race_exchange(s.car_count, SlotOrder, kRaceMeetLimitMs);
  // A node that sits in another slot than the race gave it would drive the wrong car.
  if (slot < 0 || slot != s.local_car) s.connection_lost = 1;
}

void race_net_start_barrier(int tag) {
  RaceState& s = Race.state;
  if (!net_race_barrier(static_cast<uint8_t>(tag), s.car_count, s.local_car, kRaceMeetLimitMs)) s.connection_lost = 1;
  tick_counter_reset(kCounterStepsLeft);
  tick_counter_reset(kCounterSamples);
  tick_counter_reset(kCounterRaceClock);
  s.send_clock = 0;
  s.last_clock = tick_counter_get(kCounterRaceClock);
  std::fill(std::begin(g_last_heard), std::end(g_last_heard), 0);
  std::fill(std::begin(g_states), std::end(g_states), PendingState{});
}

void net_race_receive() {
  RaceState& s = Race.state;
  s.net_poll_allowed = 0;
  RaceWaiter waiter;
  const int ticks = tick_counter_get(kCounterStepsLeft);
  const int32_t deadline = timer_counter() + kFrameWaitTicks;
  const int cars = std::clamp(s.car_count, 0, kRaceCars);
  for (int car = 0; car < cars; ++car) {
    if (car == s.local_car) continue;
    RemoteFrame f;
    race_stream_read_frame(MpPlayerQueue(car), ticks, deadline, s.peer_aborting || s.connection_lost, waiter, f);
    std::copy(std::begin(f.controls), std::end(f.controls), Race.cars[car].controls);
    if (f.heard) g_last_heard[car] = tick_counter_get(kCounterRaceClock);
    if (f.aborting) {
      s.peer_aborting = 1;
      s.aborting_car = car;
    }
    if (f.lost) s.connection_lost = 1;
    PendingState& st = g_states[car];
    st.pending = f.state_pending;
    st.at = f.state_at;
    std::copy(std::begin(f.state), std::end(f.state), st.bytes);
  }
  const int32_t clock = tick_counter_get(kCounterRaceClock);
  for (int car = 0; car < cars; ++car)
    if (car != s.local_car && g_last_heard[car] + kNetSilenceTicks < clock) s.connection_lost = 1;
  s.net_poll_allowed = 1;
}

void net_race_apply_states(int steps) {
  for (int car = 0; car < kRaceCars; ++car) {
    PendingState& st = g_states[car];
    if (!st.pending || st.at > steps) continue;
    st.pending = false;
    race_net_apply_state(car, st.bytes);
  }
}

void net_race_send_state() {
  RaceState& s = Race.state;
  ByteQueue* q = MpSendQueue();
  if (!q || tick_counter_get(kCounterRaceClock) < s.send_clock) return;
  const int local = s.local_car;
  uint8_t bytes[race_stream::kStateBytes];
  race_state_encode(race_state_of(local, Race.cars[local], Race.params[local]), bytes);
  for (uint8_t b : bytes) byteq_put(q, b);
  const int32_t runs = s.sampler_runs;
  s.sample_hold = 1;
  net_flush_send();
  s.sample_hold = 0;
  // A sample the send held off is taken now, so that no tick goes without its byte.
  if (s.sampler_runs != runs) race_sample_controls();
  s.send_clock = tick_counter_get(kCounterRaceClock) + 1;
}

void race_results_encode(const RaceEntry* entries, int cars, uint8_t out[kRaceResultBytes]) {
  std::fill(out, out + kRaceResultBytes, 0);
  for (int i = 0; i < std::clamp(cars, 0, kRaceCars); ++i) {
    const RaceEntry& e = entries[i];
    uint8_t* r = out + i * kResultBytes;
    r[0] = static_cast<uint8_t>(std::clamp(e.place, 0, 255));
    r[1] = static_cast<uint8_t>(std::clamp(e.damage, 0, 100));
    const int32_t money = std::clamp(e.money_units, 0, 0xFFFF);
    r[2] = static_cast<uint8_t>(money);
    r[3] = static_cast<uint8_t>(money >> 8);
  }
}

void race_results_adopt(const uint8_t rows[kRaceCars][kRaceResultBytes], int cars, int own, RaceEntry* entries) {
  cars = std::clamp(cars, 0, kRaceCars);
  for (int i = 0; i < cars; ++i) {
    if (i == own) continue;
    const uint8_t* r = rows[i] + i * kResultBytes;
    entries[i].damage = std::min<int32_t>(r[1], 100);
    entries[i].money_units = r[2] | r[3] << 8;
  }
  if (places_are_an_order(rows[0], cars))
    for (int i = 0; i < cars; ++i) entries[i].place = rows[0][i * kResultBytes];
}

void race_net_share_results(bool (*wait)()) {
  const RaceState& s = Race.state;
  if (RaceEntries[0].perf_row == -1) return;  // a lost connection: nobody to agree with
  const int cars = std::clamp(s.car_count, 1, kRaceCars);
  uint8_t mine[kRaceResultBytes];
  race_results_encode(RaceEntries, cars, mine);
  uint8_t rows[kRaceCars][kRaceResultBytes] = {};
  uint8_t* const slots[kRaceCars] = {rows[0], rows[1], rows[2], rows[3]};
  const int own = net_race_share(kRaceResultsTag, cars, mine, sizeof mine, slots, kResultsLimitMs, wait ? wait : results_pause);
  if (own != s.local_car) {
    RaceEntries[0].perf_row = -1;
    return;
  }
  race_results_adopt(rows, cars, own, RaceEntries);
}
