#include "net/race_link.h"

#include <cstring>

#include "core/clock.h"
#include "net/node.h"
#include "net/race_stream.h"
#include "net/transport.h"

namespace {

constexpr uint32_t kStepPauseMs = 2;

bool step_pause() {
  net_delay_ms(kStepPauseMs);
  return true;
}

// Steps the barrier, pausing between steps, until it is passed, limit_ms have
// gone by or the pause gives up.
bool meet(uint8_t tag, int wanted, const uint8_t* payload, int c, uint32_t limit_ms, bool (*pause)() = step_pause) {
  net_reset_nodes();
  const uint32_t start = sys_ticks();
  for (;;) {
    if (!pause()) return false;
    if (net_sync_nodes_ex(tag, wanted, payload, c) == 255) return true;
    if (sys_ticks() - start > limit_ms) return false;
  }
}

bool is_permutation(const uint8_t order[4]) {
  bool seen[kMaxPlayers] = {};
  for (int j = 0; j < kMaxPlayers; ++j) {
    if (order[j] >= kMaxPlayers || seen[order[j]]) return false;
    seen[order[j]] = true;
  }
  return true;
}

void empty(ByteQueue* q) {
  if (q) byteq_reset(q);
}

constexpr int kCloser = 0;
constexpr int kClosingCopies = 3;

// A barrier record without payload, sent at once.
void send_record(NetNode& n, uint8_t start, uint8_t tag, int count) {
  byteq_put(n.send_queue, start);
  byteq_put(n.send_queue, tag);
  byteq_put(n.send_queue, static_cast<uint8_t>(count));
  for (int i = 0; i < 4; ++i) byteq_put(n.send_queue, static_cast<uint8_t>(static_cast<uint32_t>(n.net.own_id) >> (8 * i)));
  byteq_put(n.send_queue, 255);
  net_flush_send();
}

// What a player's queue told of the barrier.
enum class Heard { Nothing, Closed, Racing };

// Takes the barrier records at the head of a player's queue. A control byte
// or a state message right after whole records means that player has left
// the barrier and races: they stay queued for the race. Records of the other
// meetings are passed over whole; a mark that starts nothing whole is
// dropped with the bytes up to the next mark.
Heard read_records(ByteQueue* q, uint8_t tag, bool& seen, uint8_t& reported) {
  namespace rs = race_stream;
  bool at_boundary = true;
  while (q && !byteq_is_empty(q)) {
    const uint8_t b = byteq_peek(q, 0);
    const unsigned size = race_stream_whole_at(q, 0);
    if (at_boundary && (b < rs::kFirstMark || (b == rs::kStateStart && size > 0))) return Heard::Racing;
    const bool record = b == kSyncOffer || b == kSyncDone;
    if (record && size == 0 && byteq_count(q) < static_cast<unsigned>(rs::kResultsRecordBytes))
      return Heard::Nothing;  // the rest comes with the next packet
    const bool mine = record && size == rs::kBarrierRecordBytes && byteq_peek(q, 1) == tag;
    const uint8_t count = byteq_peek(q, 2);
    at_boundary = size > 0;
    byteq_skip(q, size > 0 ? size : 1);
    if (!mine) continue;
    if (b == kSyncDone) return Heard::Closed;
    seen = true;
    reported = count;
  }
  return Heard::Nothing;
}

}  // namespace

int net_race_exchange(int wanted, const uint8_t slot_order[4], uint32_t limit_ms) {
  NetNode& n = net_node();
  if (!n.net.up || !n.io) return -1;
  std::memset(n.peers, 0, sizeof n.peers);
  empty(n.recv_queue);
  static const uint8_t kIdentity[kMaxPlayers] = {0, 1, 2, 3};
  const uint8_t* order = slot_order && is_permutation(slot_order) ? slot_order : kIdentity;
  uint8_t* buffers[kMaxPlayers];
  for (int j = 0; j < kMaxPlayers; ++j) buffers[j] = reinterpret_cast<uint8_t*>(&n.peers[order[j]]);

  uint8_t own[sizeof(IpxInternetAddress)];
  std::memcpy(own, &n.io->own_address, sizeof own);
  if (!meet(kRaceStartTag, wanted, own, sizeof own, limit_ms)) return -1;
  const int position = net_order_nodes(sizeof own, buffers);
  empty(n.recv_queue);
  for (ByteQueue* q : n.player_queue) empty(q);
  return order[position];
}

int net_race_share(uint8_t tag, int wanted, const uint8_t* payload, int c, uint8_t* const rows[4], uint32_t limit_ms,
                   bool (*pause)()) {
  NetNode& n = net_node();
  if (!n.net.up || c < 0 || c > kSyncMaxPayload) return -1;
  if (!meet(tag, wanted, payload, c, limit_ms, pause ? pause : step_pause)) return -1;
  const int own = net_order_nodes(c, rows);
  if (rows[own]) std::memcpy(rows[own], payload, static_cast<size_t>(c));
  return own;
}

int net_race_barrier(uint8_t tag, int wanted, int own_slot, uint32_t limit_ms) {
  NetNode& n = net_node();
  if (!n.net.up) return 0;
  wanted = wanted < 1 ? 1 : wanted > kMaxPlayers ? kMaxPlayers : wanted;
  // Nothing streams before every player is here: what the queues hold is stale.
  net_poll_players();
  empty(n.send_queue);
  empty(n.recv_queue);
  for (ByteQueue* q : n.player_queue) empty(q);

  bool seen[kMaxPlayers] = {}, closed = false;
  uint8_t reported[kMaxPlayers] = {};
  const uint32_t start = sys_ticks();
  for (;;) {
    net_delay_ms(kStepPauseMs);
    int known = 1;
    for (int p = 0; p < wanted; ++p) known += p != own_slot && seen[p];
    // The others answer the closer once they hear it: a closer still busy
    // with the address swap takes nothing from this barrier meanwhile.
    if (own_slot == kCloser || seen[kCloser]) send_record(n, kSyncOffer, tag, known);
    net_poll_players();
    // Only the closer's record lets a player leave, and a player that has
    // left streams at once: either tells that the barrier has closed, so a
    // lost closing record keeps nobody here.
    for (int p = 0; p < wanted; ++p) {
      if (p == own_slot) continue;
      const Heard h = read_records(n.player_queue[p], tag, seen[p], reported[p]);
      closed = closed || h == Heard::Racing || (h == Heard::Closed && p == kCloser);
    }
    if (own_slot == kCloser) {
      bool all = true;
      for (int p = 0; p < wanted; ++p) all = all && (p == own_slot || (seen[p] && reported[p] == wanted));
      if (all) {
        // More than one closing record, a little apart: one lost datagram
        // must not leave a player at the lights.
        for (int k = 0; k < kClosingCopies; ++k) {
          if (k > 0) net_delay_ms(kStepPauseMs);
          send_record(n, kSyncDone, tag, wanted);
        }
        return 1;
      }
    } else if (closed) {
      return 1;
    }
    if (sys_ticks() - start > limit_ms) return 0;
  }
}
