// The all-nodes exchange barrier. Each node repeats a step that broadcasts an
// offer record (211, tag, its node count, its id, payload, 255) and reads the
// others' offers until it knows every node and each has reported knowing
// them all; the node with the smallest id then closes the barrier with a 197
// record. Every other node answers the first 197 it reads with a 197 of its
// own and leaves. The closing node sends its 197 again at each of its steps
// until every node has answered: a lost datagram, or a node that is not
// taking packets in for a while (its listen blocks full, so the tunnel drops
// what comes), must not leave a node waiting for ever. Afterwards every node
// orders the nodes by id the same way.
#include <algorithm>
#include <cstring>

#include "core/clock.h"
#include "net/node.h"
#include "net/transport.h"

namespace {

constexpr uint32_t kRecordWaitMs = 5;
constexpr uint32_t kClosePauseMs = 2;
// How long the closing node keeps closing for a node that has not answered.
// An answer can be lost as well, and the node that sent it has left: after
// this long the closing node leaves too. Only a node that took in none of the
// closing records for all that time would still be waiting.
constexpr uint32_t kCloseLingerMs = 3000;

// What a closing record means to the node that reads it.
enum class OnClose { PassOver, Leave, CountAnswer };

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void put_record(ByteQueue* q, uint8_t start, uint8_t tag, const SyncState& s, int32_t id, const uint8_t* payload,
                int c) {
  byteq_put(q, start);
  byteq_put(q, tag);
  byteq_put(q, s.count);
  for (int i = 0; i < 4; ++i) byteq_put(q, static_cast<uint8_t>(static_cast<uint32_t>(id) >> (8 * i)));
  for (int i = 0; i < c; ++i) byteq_put(q, payload ? payload[i] : 0);
  byteq_put(q, 255);
}

// Leaves a whole barrier record of this tag at the read position and returns
// its start byte (211 or 197), or returns 0 once the queue has run empty or
// the read position has reached `end`. Stray bytes, records of other tags and
// records whose end mark does not come are passed over; a record is whole
// only when all of its bytes are unread.
uint8_t next_record(ByteQueue* q, uint8_t tag, int c, uint16_t end) {
  const unsigned size = static_cast<unsigned>(c) + 8;
  while (!byteq_is_empty(q) && static_cast<int16_t>(static_cast<uint16_t>(end - q->read)) > 0) {
    uint8_t start = byteq_peek(q, 0);
    if (start != kSyncOffer && start != kSyncDone) {
      byteq_skip(q, 1);
      continue;
    }
    uint32_t found_at = sys_ticks();
    while (byteq_count(q) < size && sys_ticks() - found_at < kRecordWaitMs) {
      net_poll();
      if (byteq_count(q) < size) sys_sleep(1);
    }
    if (byteq_count(q) < size || byteq_peek(q, size - 1) != 255) {
      byteq_skip(q, 1);  // costs the start byte alone
      continue;
    }
    if (byteq_peek(q, 1) != tag) {
      byteq_skip(q, size);
      continue;
    }
    return start;
  }
  return 0;
}

// Consumes the record at the read position, overwriting it with zeros.
void wipe_record(ByteQueue* q, int c) {
  for (int i = 0; i < c + 8; ++i) byteq_put_at_tail(q, 0);
}

int32_t record_id(ByteQueue* q) {
  int32_t id = 0;
  for (int i = 0; i < 4; ++i) id |= static_cast<int32_t>(static_cast<uint32_t>(byteq_peek(q, 3 + i)) << (8 * i));
  return id;
}

// Where `id` stands among the known nodes, or the node count when unknown.
int known_at(const SyncState& s, int32_t id) {
  int at = 0;
  while (at < s.count && s.ids[at] != id) ++at;
  return at;
}

// Takes in the offer at the read position: a new id joins while fewer than
// `wanted` nodes are known, and a known one's reported count is refreshed.
void take_offer(NetNode& n, int wanted, int c) {
  SyncState& s = n.sync;
  ByteQueue* q = n.recv_queue;
  int32_t id = record_id(q);
  int at = known_at(s, id);
  if (at == s.count && s.count < wanted) {
    s.ids[at] = id;
    for (int i = 0; i < c; ++i) s.rows[at][i] = byteq_peek(q, 7 + i);
    ++s.count;
  }
  if (at < s.count) s.reported[at] = byteq_peek(q, 2);
  wipe_record(q, c);
}

// Reads records of this tag until `stop_at` nodes are known or the bytes that
// had come when it began are read. (Waiting for the rest of a record takes in
// more; while other nodes, already past the barrier, go on sending, reading
// on to the end of the queue would never end.) Returns true when a closing
// record was read with OnClose::Leave.
bool read_records(NetNode& n, uint8_t tag, int wanted, int c, int stop_at, OnClose on_close) {
  SyncState& s = n.sync;
  const uint16_t end = n.recv_queue->write;
  while (s.count < stop_at) {
    uint8_t start = next_record(n.recv_queue, tag, c, end);
    if (start == 0) return false;
    if (start == kSyncOffer) {
      take_offer(n, wanted, c);
      continue;
    }
    if (on_close == OnClose::CountAnswer) {
      int at = known_at(s, record_id(n.recv_queue));
      if (at > 0 && at < s.count) s.acked[at] = true;
    }
    wipe_record(n.recv_queue, c);
    if (on_close == OnClose::Leave) return true;
  }
  return false;
}

// A step of the closing node once it has closed: done when every other node
// has answered, or when it has waited long enough; otherwise it closes again.
int close_step(NetNode& n, uint8_t tag, int wanted, const uint8_t* payload, int c) {
  SyncState& s = n.sync;
  read_records(n, tag, wanted, c, wanted + 1, OnClose::CountAnswer);
  bool answered = true;
  for (int i = 1; i < s.count; ++i) answered = answered && s.acked[i];
  if (answered || sys_ticks() - s.closing_since >= kCloseLingerMs) return 255;
  put_record(n.send_queue, kSyncDone, tag, s, n.net.own_id, payload, c);
  net_poll();
  return s.count;
}

}  // namespace

void net_reset_nodes() {
  NetNode& n = net_node();
  SyncState& s = n.sync;
  std::memset(&s, 0, sizeof s);
  s.ids[0] = n.net.own_id;
  s.count = 1;
  if (!n.net.up) return;
  byteq_clear(n.send_queue);
  net_poll();
  byteq_clear(n.recv_queue);
}

int net_sync_nodes_ex(uint8_t tag, int wanted, const uint8_t* payload, int c) {
  NetNode& n = net_node();
  if (!n.net.up) return 0;
  SyncState& s = n.sync;
  wanted = clamp(wanted, 2, kMaxPlayers);
  c = clamp(c, 0, kSyncMaxPayload);

  if (s.closing) return close_step(n, tag, wanted, payload, c);
  put_record(n.send_queue, kSyncOffer, tag, s, n.net.own_id, payload, c);
  net_poll();
  if (s.count < wanted) {
    read_records(n, tag, wanted, c, wanted, OnClose::PassOver);
    return s.count;
  }
  bool smallest = true;
  for (int i = 1; i < s.count; ++i) smallest = smallest && n.net.own_id < s.ids[i];
  if (smallest) {
    read_records(n, tag, wanted, c, wanted + 1, OnClose::PassOver);
    for (int i = 1; i < s.count; ++i)
      if (s.reported[i] != wanted) return s.count;
    sys_sleep(kClosePauseMs);
    s.closing = true;
    s.closing_since = sys_ticks();
    return close_step(n, tag, wanted, payload, c);
  }
  // The others wait for a closing record; offers still arriving only refresh
  // counts. The closing node's own record or another node's answer both say
  // the barrier is closed, and the answer tells the closing node to stop.
  if (!read_records(n, tag, wanted, c, wanted + 1, OnClose::Leave)) return s.count;
  put_record(n.send_queue, kSyncDone, tag, s, n.net.own_id, payload, c);
  net_poll();
  return 255;
}

int net_sync_nodes(uint8_t tag, int wanted) { return net_sync_nodes_ex(tag, wanted, nullptr, 0); }

void net_sort_nodes() {
  SyncState& s = net_node().sync;
  int count = clamp(s.count, 0, kSyncMaxIds);
  for (int i = 0; i < count; ++i) s.order[i] = static_cast<uint8_t>(i);
  std::sort(s.order, s.order + count, [&s](uint8_t a, uint8_t b) { return s.ids[a] < s.ids[b]; });
}

int net_order_nodes(int c, uint8_t* const slot_buffers[4]) {
  NetNode& n = net_node();
  SyncState& s = n.sync;
  c = clamp(c, 0, kSyncMaxPayload);
  s.sort_length = c;
  net_sort_nodes();
  int own = 0;
  for (int j = 0; j < s.count && j < kMaxPlayers; ++j) {
    int at = s.order[j];
    if (s.ids[at] == n.net.own_id)
      own = j;
    else if (c > 0 && slot_buffers && slot_buffers[j])
      std::memcpy(slot_buffers[j], s.rows[at], static_cast<size_t>(c));
  }
  if (n.recv_queue) byteq_reset(n.recv_queue);
  return own;
}
