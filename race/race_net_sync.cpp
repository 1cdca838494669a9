#include "race/race_net_sync.h"

#include <cstring>

#include "net/byteq.h"
#include "net/transport.h"
#include "race/race_world.h"

namespace {
constexpr int kControlRepeats = 10;

void reset(ByteQueue* q) {
  if (q) std::memset(q, 0, sizeof *q);
}
}  // namespace

void mp_reset_queues() {
  net_wait_drain();
  reset(MpRecvQueue());
  reset(MpSendQueue());
  for (int slot = 0; slot < 4; ++slot) reset(MpPlayerQueue(slot));
}

void net_send_control_byte(uint8_t code) {
  if (!MpConnected || !MpSendQueue()) return;
  for (int k = 0; k < kControlRepeats; ++k) byteq_put(MpSendQueue(), code);
  net_flush_send();
}

int net_control_byte_arrived(uint8_t code) {
  net_poll_players();
  const RaceState& s = Race.state;
  for (int car = 0; car < s.car_count && car < 4; ++car) {
    if (car == s.local_car) continue;
    const ByteQueue* q = MpPlayerQueue(car);
    if (!q) continue;
    const unsigned unread = byteq_count(q);
    for (unsigned i = 0; i < unread; ++i)
      if (byteq_peek(q, i) == code) return 1;
  }
  return 0;
}
