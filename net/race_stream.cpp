#include "net/race_stream.h"

#include <algorithm>

namespace {

using namespace race_stream;

constexpr int kHeadingSteps = 96;
constexpr int32_t kReserveUnit = 1024;
constexpr int32_t kFullReserve = 100 * kReserveUnit;
constexpr int kHealthShift = 4;

void put_be16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
uint16_t get_be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

uint8_t reserve_byte(int32_t value) { return static_cast<uint8_t>(std::clamp(value / kReserveUnit, 0, 100)); }

// Consumes n bytes, overwriting them with 0 as they go.
void wipe(ByteQueue* q, unsigned n) {
  for (unsigned i = 0; i < n && !byteq_is_empty(q); ++i) byteq_put_at_tail(q, 0);
}

// Whether the message or record of `size` bytes at the read position is
// whole: waits up to kCompleteWaitTicks for its bytes, then looks for its end mark.
bool whole(ByteQueue* q, unsigned size, StreamWaiter& waiter) {
  const int32_t start = waiter.ticks();
  while (byteq_count(q) < size) {
    if (waiter.ticks() - start > kCompleteWaitTicks) return false;
    waiter.wait();
  }
  return byteq_peek(q, size - 1) == kEndMark;
}

// Takes the mark at the read position. A message or record that does not
// come whole costs its start byte alone; the rest is read as ordinary bytes.
void take_mark(ByteQueue* q, StreamWaiter& waiter, RemoteFrame& f) {
  switch (byteq_peek(q, 0)) {
    case kStateStart:
      if (whole(q, kStateBytes, waiter)) {
        for (int i = 0; i < kStateBytes; ++i) f.state[i] = byteq_peek(q, static_cast<unsigned>(i));
        f.state_pending = true;
        f.state_at = f.taken;
        wipe(q, kStateBytes);
        return;
      }
      break;
    case kBarrierOffer:
    case kBarrierDone:
      // A record comes in one packet: once its shortest form is there, so is the rest of it.
      if (whole(q, kBarrierRecordBytes, waiter) || race_stream_whole_at(q, 0) > 0) {
        wipe(q, race_stream_whole_at(q, 0));
        return;
      }
      break;
    case kAbortRequest:
      f.aborting = true;
      break;
    case kConnectionLost:
      f.lost = true;
      break;
    default:
      break;  // means nothing
  }
  wipe(q, 1);
}

// Control bytes among the unread ones, stepping over whole messages and records.
int queued_controls(const ByteQueue* q) {
  const unsigned n = byteq_count(q);
  int controls = 0;
  for (unsigned i = 0; i < n;) {
    if (byteq_peek(q, i) < kFirstMark) ++controls;
    const unsigned size = race_stream_whole_at(q, i);
    i += size > 0 ? size : 1;
  }
  return controls;
}

}  // namespace

unsigned race_stream_whole_at(const ByteQueue* q, unsigned i) {
  const unsigned n = byteq_count(q);
  const auto ends_at = [&](unsigned size) { return i + size <= n && byteq_peek(q, i + size - 1) == kEndMark; };
  const uint8_t b = i < n ? byteq_peek(q, i) : 0;
  if (b == kStateStart) return ends_at(kStateBytes) ? kStateBytes : 0;
  if (b != kBarrierOffer && b != kBarrierDone) return 0;
  // The shortest first: no payload of these holds an end mark where a shorter record would end.
  for (unsigned size : {kBarrierRecordBytes, kAddressRecordBytes, kResultsRecordBytes})
    if (ends_at(size)) return size;
  return 0;
}

void race_state_encode(const RaceStateMessage& m, uint8_t out[kStateBytes]) {
  out[0] = kStateStart;
  out[1] = m.car;
  const uint16_t health = static_cast<uint16_t>(std::max(m.health, 0) >> kHealthShift);
  out[2] = static_cast<uint8_t>(health);
  out[3] = static_cast<uint8_t>(health >> 8);
  out[4] = reserve_byte(m.turbo);
  out[5] = reserve_byte(m.ammo);
  out[6] = m.money_units;
  out[7] = static_cast<uint8_t>(std::min<int>(m.lap, 15) << 4 | (m.finished ? 8 : 0));
  out[8] = m.checkpoint;
  put_be16(out + 9, m.x);
  put_be16(out + 11, m.y);
  put_be16(out + 13, m.prev_x);
  put_be16(out + 15, m.prev_y);
  out[17] = static_cast<uint8_t>(std::min<int>(m.heading_step, kHeadingSteps - 1));
  out[18] = kEndMark;
}

bool race_state_decode(const uint8_t in[kStateBytes], RaceStateMessage& m) {
  if (in[0] != kStateStart || in[18] != kEndMark || in[17] >= kHeadingSteps) return false;
  m.car = in[1];
  // Signed on the wire, so a damaged message can never turn into a car with ten times full health.
  const int16_t health = static_cast<int16_t>(in[2] | in[3] << 8);
  m.health = std::clamp(health * (1 << kHealthShift), 0, kFullReserve);
  m.turbo = std::min<int32_t>(in[4], 100) * kReserveUnit;
  m.ammo = std::min<int32_t>(in[5], 100) * kReserveUnit;
  m.money_units = in[6];
  m.lap = static_cast<uint8_t>(in[7] >> 4);
  m.finished = (in[7] & 8) ? 1 : 0;
  m.checkpoint = in[8];
  m.x = get_be16(in + 9);
  m.y = get_be16(in + 11);
  m.prev_x = get_be16(in + 13);
  m.prev_y = get_be16(in + 15);
  m.heading_step = in[17];
  return true;
}

void race_stream_read_frame(ByteQueue* q, int ticks, int32_t deadline, bool stopped, StreamWaiter& waiter,
                            RemoteFrame& f) {
  f = RemoteFrame{};
  if (!q) return;
  ticks = std::clamp(ticks, 0, kFrameTicks);
  int last = 0;  // the tick a surplus byte's one-shot controls go to
  while (!stopped && !f.aborting && !f.lost && f.taken < ticks) {
    if (byteq_is_empty(q)) {
      if (waiter.ticks() - deadline >= 0) break;
      waiter.wait();
      continue;
    }
    f.heard = true;
    const uint8_t b = byteq_peek(q, 0);
    if (b < kFirstMark) {
      last = f.taken;
      f.controls[f.taken++] = b;
      wipe(q, 1);
    } else {
      take_mark(q, waiter, f);
    }
  }
  // The marks right behind the frame's bytes belong to it: above all the
  // state its sender sent once it had simulated those ticks.
  while (!byteq_is_empty(q) && byteq_peek(q, 0) >= kFirstMark) {
    f.heard = true;
    take_mark(q, waiter, f);
  }
  for (int lead = queued_controls(q); lead > kMaxLead && !byteq_is_empty(q);) {
    f.heard = true;
    const uint8_t b = byteq_peek(q, 0);
    if (b < kFirstMark) {
      f.controls[last] |= b & kOneShotBits;
      wipe(q, 1);
      --lead;
    } else {
      take_mark(q, waiter, f);
    }
  }
}
