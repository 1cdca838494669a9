// Fuzzes the reader of the in-race streams: a remote player's queue of any
// contents and counters, read frame after frame as the race reads it (bytes
// arriving while it waits), every state message it hands over applied to a
// car, and the results a node receives at the end of a race. Whatever comes
// in, a frame's controls stay control bytes, a car stays on its track within
// its laps and sprite sheet, and results stay within their ranges.
// Long run: see tests/fuzz/README.md (target fuzz_race_stream).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "net/race_stream.h"
#include "race/race_net.h"

namespace {

// Ticks run on one per wait; each wait lets the next few input bytes arrive.
class FuzzWaiter final : public StreamWaiter {
 public:
  FuzzWaiter(ByteQueue* q, const uint8_t*& data, size_t& left) : q_(q), data_(data), left_(left) {}
  int32_t ticks() override { return now_; }
  void wait() override {
    ++now_;
    for (int i = 0; i < 3 && left_ > 0; ++i, --left_) byteq_put(q_, *data_++);
  }

 private:
  ByteQueue* q_;
  const uint8_t*& data_;
  size_t& left_;
  int32_t now_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  ByteQueue q{};
  q.write = q.read = static_cast<uint16_t>(data[0] << 8 | data[1]);
  const int first_ticks = data[2] % 20;  // also beyond what a frame may take
  const size_t queued = data[3];
  data += 4;
  size -= 4;
  for (size_t i = 0; i < queued && size > 0; ++i, --size) byteq_put(&q, *data++);

  StateBounds bounds;
  bounds.width = 1024;
  bounds.height = 768;
  bounds.laps = 5;
  bounds.checkpoints = 20;
  RaceCar car{};
  RaceCarParams params{};
  FuzzWaiter waiter(&q, data, size);
  for (int frame = 0; frame < 64 && (size > 0 || !byteq_is_empty(&q)); ++frame) {
    RemoteFrame f;
    const int ticks = frame == 0 ? first_ticks : 1 + frame % 4;
    race_stream_read_frame(&q, ticks, waiter.ticks() + 2, frame % 7 == 6, waiter, f);
    if (f.taken < 0 || f.taken > race_stream::kFrameTicks) __builtin_trap();
    for (int32_t c : f.controls)
      if (c < 0 || c >= race_stream::kFirstMark) __builtin_trap();
    if (byteq_count(&q) > kByteQueueSize) __builtin_trap();
    RaceStateMessage m;
    if (f.state_pending && race_state_decode(f.state, m)) {
      race_state_correct(m, 1, bounds, car, params);
      if (car.x < 0 || car.x >= bounds.width || car.y < 0 || car.y >= bounds.height) __builtin_trap();
      if (car.prev_x < 0 || car.prev_x >= bounds.width || car.prev_y < 0 || car.prev_y >= bounds.height)
        __builtin_trap();
      if (car.lap > bounds.laps || car.checkpoint > bounds.checkpoints) __builtin_trap();
      if (car.heading_step < 0 || car.heading_step >= kHeadingSteps) __builtin_trap();
      if (params.health < 0 || params.health > kFullReserve || params.turbo > kFullReserve ||
          params.ammo > kFullReserve)
        __builtin_trap();
    }
  }

  // The results the other nodes sent at the end of a race.
  uint8_t rows[kRaceCars][kRaceResultBytes] = {};
  const size_t n = size < sizeof rows ? size : sizeof rows;
  std::memcpy(rows, data, n);
  RaceEntry entries[kRaceCars] = {};
  for (int i = 0; i < kRaceCars; ++i) entries[i].place = i + 1;
  const int cars = n > 0 ? 1 + data[0] % 4 : 4;
  race_results_adopt(rows, cars, n > 1 ? data[1] % 4 : 0, entries);
  bool seen[kRaceCars + 1] = {};
  for (int i = 0; i < cars; ++i) {
    const RaceEntry& e = entries[i];
    if (e.place < 1 || e.place > cars || seen[e.place]) __builtin_trap();
    seen[e.place] = true;
    if (e.damage < 0 || e.damage > 100 || e.money_units < 0 || e.money_units > 0xFFFF) __builtin_trap();
  }
  return 0;
}
