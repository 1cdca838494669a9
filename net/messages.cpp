// Kind-tagged messages framed in the byte queues: 10k, 10k+1, payload, length,
// 10k+2, 10k+3. Frames are found from their end marks back, newest first, in
// the lobby queue's window of recently received bytes.
#include <cstring>

#include "net/node.h"
#include "net/transport.h"

namespace {

constexpr int kSearchWindow = 1000;  // candidate end positions looked at

uint8_t mark(uint8_t kind, int i) { return static_cast<uint8_t>(kind * 10 + i); }

}  // namespace

void mp_send_message(const void* payload, uint8_t n, uint8_t kind) {
  if (!MpConnected) return;
  ByteQueue* q = net_node().send_queue;
  if (!q) return;
  const auto* bytes = static_cast<const uint8_t*>(payload);
  byteq_put(q, mark(kind, 0));
  byteq_put(q, mark(kind, 1));
  for (int i = 0; i < n; ++i) byteq_put(q, bytes ? bytes[i] : 0);
  byteq_put(q, n);
  byteq_put(q, mark(kind, 2));
  byteq_put(q, mark(kind, 3));
  net_poll();
}

int mp_recv_message(uint8_t* dest, uint8_t kind, int* length) {
  if (!MpConnected) return 0;
  net_poll();
  ByteQueue* q = net_node().recv_queue;
  if (!q) return 0;
  uint16_t write = q->write;
  for (int i = 0; i < kSearchWindow; ++i) {
    uint16_t end = static_cast<uint16_t>(write - i);
    if (byteq_at(q, end - 1) != mark(kind, 3) || byteq_at(q, end - 2) != mark(kind, 2)) continue;
    uint8_t n = byteq_at(q, end - 3);
    uint16_t start = static_cast<uint16_t>(end - n - 5);
    if (byteq_at(q, start + 1) != mark(kind, 1) || byteq_at(q, start) != mark(kind, 0)) continue;
    for (int j = 0; j < n; ++j) {
      dest[j] = byteq_at(q, start + 2 + j);
      byteq_at(q, start + 2 + j) = 0;
    }
    dest[n] = 0;
    for (int k : {0, 1}) byteq_at(q, start + k) = 0;
    for (int k : {1, 2, 3}) byteq_at(q, end - k) = 0;
    if (length) *length = n;
    return 1;
  }
  return 0;
}
