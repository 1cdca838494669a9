// The in-race streams without a network: the state message's bytes, the
// reader that turns a player queue into one frame's controls, and the
// correction of a remote car from its player's state.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "net/race_stream.h"
#include "race/race_net.h"

namespace {

namespace rs = race_stream;
using Bytes = std::vector<uint8_t>;

// A queue starting near the counters' wrap, so every case also crosses it.
ByteQueue queue_of(const Bytes& bytes) {
  ByteQueue q{};
  q.write = q.read = 65530;
  for (uint8_t b : bytes) byteq_put(&q, b);
  return q;
}

Bytes unread(const ByteQueue& q) {
  Bytes out;
  for (unsigned i = 0; i < byteq_count(&q); ++i) out.push_back(byteq_peek(&q, i));
  return out;
}

Bytes state_bytes(uint8_t car, uint16_t x) {
  RaceStateMessage m;
  m.car = car;
  m.health = 40960;  // bytes 0x00 0x0A: read as controls once the message is given up
  m.x = x;
  m.y = 300;
  m.heading_step = 12;
  Bytes b(rs::kStateBytes);
  race_state_encode(m, b.data());
  return b;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A clock of ticks that moves one tick per wait; bytes can be made to
// arrive at a given tick, as packets would while the reader waits.
class FakeWaiter final : public StreamWaiter {
 public:
  explicit FakeWaiter(ByteQueue* q) : q_(q) {}
  int32_t ticks() override { return now_; }
  void wait() override {
    ++now_;
    ++waits;
    auto it = arrivals.find(now_);
    if (it != arrivals.end())
      for (uint8_t b : it->second) byteq_put(q_, b);
  }
  std::map<int32_t, Bytes> arrivals;
  int waits = 0;

 private:
  ByteQueue* q_;
  int32_t now_ = 0;
};

TEST(RaceStateMessage, TravelsAtTheWiresPrecision) {
  RaceCar car{};
  RaceCarParams params{};
  params.health = kFullReserve;
  params.turbo = 51300;  // 50.1 %
  params.ammo = 1023;
  params.money_units = 300;
  car.x = 1234.7f;
  car.y = 0.9f;
  car.prev_x = -3.5f;
  car.prev_y = 70000.0f;
  car.lap = 3;
  car.finished = 1;
  car.checkpoint = 0x107;
  car.heading_step = 95;
  Bytes b(rs::kStateBytes);
  race_state_encode(race_state_of(2, car, params), b.data());
  const Bytes expected = {254, 2, 0x00, 0x19, 50, 0, 255, 3 * 16 + 8, 0x07,
                          0x04, 0xD2, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 95, 255};
  EXPECT_EQ(b, expected);

  RaceStateMessage m;
  ASSERT_TRUE(race_state_decode(b.data(), m));
  EXPECT_EQ(m.health, kFullReserve) << "restored exactly";
  EXPECT_EQ(m.turbo, 50 * 1024);
  EXPECT_EQ(m.ammo, 0);
  EXPECT_EQ(m.x, 1234);
  EXPECT_EQ(m.lap, 3);
  EXPECT_EQ(m.finished, 1);
  EXPECT_EQ(m.checkpoint, 7);
}

TEST(RaceStateMessage, DamagedBytesNeverMakeAnImpossibleCar) {
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
    bool decodes;
  };
  const Case cases[] = {
      {"start mark", 0, 253, false},
      {"end mark", 18, 0, false},
      {"heading beyond the sprite sheet", 17, 96, false},
      {"health with its top bit set", 3, 0xFF, true},
      {"turbo over full", 4, 250, true},
      {"ammunition over full", 5, 101, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b = state_bytes(1, 10);
    b[c.at] = c.value;
    RaceStateMessage m;
    ASSERT_EQ(race_state_decode(b.data(), m), c.decodes);
    if (!c.decodes) continue;
    EXPECT_GE(m.health, 0);
    EXPECT_LE(m.health, kFullReserve);
    EXPECT_LE(m.turbo, kFullReserve);
    EXPECT_LE(m.ammo, kFullReserve);
  }
}

struct ReadCase {
  const char* what;
  Bytes queued;
  int ticks;
  std::vector<int32_t> controls;  // of the frame's ticks
  Bytes left;                      // still queued afterwards
  int state_at = -1;               // the frame's ticks before the state; -1: no state
  bool aborting = false, lost = false;
};

TEST(RaceStreamReader, OneFrameOfAPlayersQueue) {
  const Bytes s = state_bytes(1, 500);
  const Bytes record = {211, 1, 2, 9, 9, 9, 9, 255};
  // The address swap's record (network 0, node 0:0:0:0:0:2) and the results'
  // (places 2 and 1, damage, money units), late from the other meetings.
  const Bytes address = {197, 1, 2, 9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 255};
  const Bytes results = {211, 3, 2, 9, 9, 9, 9, 2, 40, 0xFF, 0x01, 1, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255};
  const ReadCase cases[] = {
      {"a byte per tick", {5, 6, 7}, 3, {5, 6, 7}, {}},
      {"a state message before the frame's ticks", cat({s, {1, 2}}), 2, {1, 2}, {}, 0},
      {"a state message between two ticks", cat({{1}, s, {2}}), 2, {1, 2}, {}, 1},
      {"the state sent after the frame's ticks", cat({{1, 2}, s}), 2, {1, 2}, {}, 2},
      {"bytes of later ticks wait for their frame", cat({{1, 2, 3}, s}), 2, {1, 2}, cat({{3}, s})},
      {"a late barrier record is passed over whole", cat({{1}, record, {2}}), 2, {1, 2}, {}},
      {"late records of the other meetings are passed over whole", cat({address, {1}, results, {2}}), 2, {1, 2}, {}},
      {"a barrier record without its end costs its start byte", {211, 1, 2, 9, 9, 9, 9, 0x33}, 5,
       {1, 2, 9, 9, 9}, {9, 0x33}},
      {"an abort stops the frame", {1, 253, 2}, 3, {1, 0, 0}, {2}, -1, true},
      {"a lost connection stops the frame", {252, 1}, 1, {0}, {1}, -1, false, true},
      {"marks that mean nothing are dropped", {0x80, 1, 0xC0, 2}, 2, {1, 2}, {}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    ByteQueue q = queue_of(c.queued);
    FakeWaiter waiter(&q);
    RemoteFrame f;
    race_stream_read_frame(&q, c.ticks, 2, false, waiter, f);
    EXPECT_EQ(std::vector<int32_t>(f.controls, f.controls + c.ticks), c.controls);
    EXPECT_EQ(unread(q), c.left);
    EXPECT_EQ(f.state_pending, c.state_at >= 0);
    if (f.state_pending) {
      EXPECT_EQ(Bytes(f.state, f.state + rs::kStateBytes), s);
      EXPECT_EQ(f.state_at, c.state_at);
    }
    EXPECT_EQ(f.aborting, c.aborting);
    EXPECT_EQ(f.lost, c.lost);
    EXPECT_TRUE(f.heard);
  }
}

TEST(RaceStreamReader, WaitsForBytesOnTheirWayUntilTheDeadline) {
  ByteQueue q = queue_of({4});
  FakeWaiter waiter(&q);
  waiter.arrivals[1] = {5};
  waiter.arrivals[4] = {6};  // after the deadline: the next frame's
  RemoteFrame f;
  race_stream_read_frame(&q, 3, 2, false, waiter, f);
  EXPECT_EQ(f.taken, 2);
  EXPECT_EQ(std::vector<int32_t>(f.controls, f.controls + 3), (std::vector<int32_t>{4, 5, 0}));
  EXPECT_EQ(waiter.waits, 2);

  // A player that has stopped (aborting or lost elsewhere) is not waited for.
  ByteQueue quiet = queue_of({});
  FakeWaiter none(&quiet);
  race_stream_read_frame(&quiet, 3, 2, true, none, f);
  EXPECT_EQ(none.waits, 0);
  EXPECT_FALSE(f.heard);
}

TEST(RaceStreamReader, ASplitStateMessageIsAwaitedTwoTicksThenCostsItsStartByte) {
  const Bytes s = state_bytes(1, 500);
  {
    ByteQueue q = queue_of(Bytes(s.begin(), s.begin() + 10));
    FakeWaiter waiter(&q);
    waiter.arrivals[2] = Bytes(s.begin() + 10, s.end());
    RemoteFrame f;
    race_stream_read_frame(&q, 0, 0, false, waiter, f);
    EXPECT_TRUE(f.state_pending) << "completed within two ticks";
    EXPECT_TRUE(byteq_is_empty(&q));
  }
  ByteQueue q = queue_of(Bytes(s.begin(), s.begin() + 4));
  FakeWaiter waiter(&q);
  RemoteFrame f;
  race_stream_read_frame(&q, 2, 0, false, waiter, f);
  EXPECT_FALSE(f.state_pending);
  EXPECT_EQ(waiter.waits, 3) << "gives up once more than two ticks have passed";
  // The rest is read as ordinary bytes: below 0x80 they are controls.
  EXPECT_EQ(std::vector<int32_t>(f.controls, f.controls + 2), (std::vector<int32_t>{s[1], s[2]}));
  EXPECT_EQ(unread(q), Bytes{s[3]});
}

TEST(RaceStreamReader, APlayerFarAheadIsFoldedInBeyondTheLead) {
  Bytes queued = {0x01};
  // Surplus bytes: the two oldest beyond the lead carry turbo and a mine,
  // which the frame's last tick keeps; their steering is dropped.
  queued.push_back(0x10 | 0x04);
  queued.push_back(0x40 | 0x08);
  for (int i = 0; i < rs::kMaxLead; ++i) queued.push_back(0x02);
  ByteQueue q = queue_of(queued);
  FakeWaiter waiter(&q);
  RemoteFrame f;
  race_stream_read_frame(&q, 1, 0, false, waiter, f);
  EXPECT_EQ(f.controls[0], 0x01 | 0x10 | 0x40);
  EXPECT_EQ(unread(q), Bytes(rs::kMaxLead, 0x02));
}

TEST(RaceStateCorrection, ARemoteCarTakesItsPlayersStateWithinTheRace) {
  StateBounds bounds;
  bounds.width = 1000;
  bounds.height = 800;
  bounds.laps = 5;
  bounds.checkpoints = 12;
  RaceStateMessage m;
  m.car = 2;
  m.health = 60000;
  m.turbo = 4096;
  m.ammo = 2048;
  m.money_units = 3;
  m.lap = 15;         // beyond the race's laps
  m.checkpoint = 40;  // beyond the lap's checkpoints
  m.finished = 1;
  m.x = 999;
  m.y = 65535;        // off the track
  m.prev_x = 998;
  m.prev_y = 12;
  m.heading_step = 10;
  RaceCar c{};
  RaceCarParams p{};
  p.top_speed = 3.5f;
  race_state_correct(m, 2, bounds, c, p);
  EXPECT_EQ(p.top_speed, 0.0f) << "a car that finished on its own node stops";
  EXPECT_EQ(p.health, 60000);
  EXPECT_EQ(p.turbo, 4096);
  EXPECT_EQ(p.ammo, 2048);
  EXPECT_EQ(p.money_units, 3);
  EXPECT_EQ(c.lap, 5);
  EXPECT_EQ(c.checkpoint, 12);
  EXPECT_EQ(c.finished, 1);
  EXPECT_FLOAT_EQ(c.x, 999.0f);
  EXPECT_FLOAT_EQ(c.y, 799.0f);
  EXPECT_FLOAT_EQ(c.prev_x, 998.0f);
  EXPECT_FLOAT_EQ(c.prev_y, 12.0f);
  EXPECT_EQ(c.heading_step, 10);
  EXPECT_FLOAT_EQ(c.heading, 37.5f);
  EXPECT_EQ(c.sprite_offset, 2 * 153600 + 10 * 1600);
}

}  // namespace

namespace {

TEST(RaceResultsShare, EveryNodeTakesTheSameResults) {
  RaceEntry seen_by[3][kRaceCars] = {};  // each node's own results of the three cars
  const int places[3][3] = {{2, 3, 1}, {1, 3, 2}, {2, 1, 3}};
  for (int node = 0; node < 3; ++node)
    for (int car = 0; car < 3; ++car) {
      seen_by[node][car].place = places[node][car];
      seen_by[node][car].damage = 10 * node + car;
      seen_by[node][car].money_units = 100 * node + car;
    }
  uint8_t rows[kRaceCars][kRaceResultBytes] = {};
  for (int node = 0; node < 3; ++node) race_results_encode(seen_by[node], 3, rows[node]);
  for (int node = 0; node < 3; ++node) {
    SCOPED_TRACE(node);
    RaceEntry mine[kRaceCars];
    std::copy(seen_by[node], seen_by[node] + kRaceCars, mine);
    race_results_adopt(rows, 3, node, mine);
    for (int car = 0; car < 3; ++car) {
      EXPECT_EQ(mine[car].place, places[0][car]) << "the places of slot 0";
      EXPECT_EQ(mine[car].damage, 10 * car + car) << "a car's damage as its own node saw it";
      EXPECT_EQ(mine[car].money_units, 100 * car + car);
    }
  }
  // Places that are no order of the cars are not taken; nothing leaves its range.
  rows[0][0] = rows[0][4] = 2;
  rows[1][4 + 1] = 250;
  RaceEntry mine[kRaceCars];
  std::copy(seen_by[2], seen_by[2] + kRaceCars, mine);
  race_results_adopt(rows, 3, 2, mine);
  for (int car = 0; car < 3; ++car) EXPECT_EQ(mine[car].place, places[2][car]);
  EXPECT_EQ(mine[1].damage, 100);
}

}  // namespace
