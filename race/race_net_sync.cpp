/*
 * Empties the network queues and carries the quit decision between nodes. A decision goes out as
 * repeated bytes through the send queue, and net_quit_news looks for one by peeking into a
 * player's queue, so the bytes stay there for the next reader.
 */
#include "race/race_net_sync.h"

#include <cstring>

#include "net/byteq.h"
#include "net/race_stream.h"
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

QuitNews net_quit_news(int car) {
  namespace rs = race_stream;
  QuitNews news;
  net_poll_players();
  const RaceState& s = Race.state;
  // The local car, or a number outside the race or the four queues, has no queue to look in and
  // gives empty news: no decision and a count of 0.
  const ByteQueue* q = car >= 0 && car < s.car_count && car < 4 && car != s.local_car ? MpPlayerQueue(car) : nullptr;
  if (!q) return news;
  news.heard = q->write;
  const unsigned unread = byteq_count(q);
  for (unsigned i = 0; i < unread && !news.decision; ++i) {
    const uint8_t b = byteq_peek(q, i);
    const bool whole = race_stream_whole_at(q, i) > 0;
    if (b == kQuitConfirmed || (whole && b != rs::kStateStart)) news.decision = kQuitConfirmed;
    if (b == kQuitDeclined || (whole && b == rs::kStateStart)) news.decision = kQuitDeclined;
  }
  return news;
}
