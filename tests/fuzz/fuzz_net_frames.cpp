// Fuzzes the readers of the byte streams: the framed-message search and the
// exchange barrier's record reading over arbitrary queue contents and counter
// positions, and the queue operations themselves.
// Long run: see tests/fuzz/README.md (target fuzz_net_frames).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/clock.h"
#include "core/console.h"
#include "net/node.h"
#include "net/transport.h"

namespace {

void quiet(const char*, size_t) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  console_set_sink(quiet);
  static VirtualClock clock;  // the barrier's waits for split records pass at once
  clock_set_source(&clock);
  NetNode node;
  net_node_select(&node);
  NetMode = 0;
  if (!net_init()) __builtin_trap();
  MpConnected = 1;

  uint8_t tag = data[0];
  int wanted = data[1] % 8;
  int c = (data[2] << 8 | data[3]) % 1100;
  uint16_t start = static_cast<uint16_t>(data[4] << 8 | data[5]);
  const uint8_t* body = data + 6;
  size_t n = size - 6;

  // The lobby queue holds the input, from any counter position.
  ByteQueue* q = MpRecvQueue();
  q->write = q->read = start;
  for (size_t i = 0; i < n && i < 6000; ++i) byteq_put(q, body[i]);
  uint8_t dest[kMpMessageBuffer];
  for (int kind = 0; kind < 26; ++kind) {
    int length = -1;
    while (mp_recv_message(dest, static_cast<uint8_t>(kind), &length))
      if (length < 0 || length > 255 || dest[length] != 0) __builtin_trap();
  }

  // The barrier reads the same bytes as records.
  net_reset_nodes();
  q->write = q->read = start;
  for (size_t i = 0; i < n && i < 4096; ++i) byteq_put(q, body[i]);
  static uint8_t payload[1100];  // the caller's payload always holds c bytes
  std::memset(payload, 0, sizeof payload);
  std::memcpy(payload, body, n < sizeof payload ? n : sizeof payload);
  int got = net_sync_nodes_ex(tag, wanted, payload, c);
  if (got != 255 && (got < 1 || got > 4)) __builtin_trap();
  got = net_sync_nodes_ex(tag, wanted, payload, c);
  static uint8_t slots[4][1024];
  uint8_t* buffers[4] = {slots[0], slots[1], slots[2], slots[3]};
  int own = net_order_nodes(c, buffers);
  if (own < 0 || own > 3) __builtin_trap();

  // Queue operations in any order on a queue of any counters.
  ByteQueue* s = MpPlayerQueue(data[0] & 3);
  s->write = static_cast<uint16_t>(data[2] << 8 | data[3]);
  s->read = start;
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = body[i];
    switch (b % 7) {
      case 0: byteq_put(s, b); break;
      case 1: byteq_get(s); break;
      case 2: byteq_peek(s, b); break;
      case 3: byteq_skip(s, b); break;
      case 4: byteq_seek_byte(s, b); break;
      case 5: byteq_put_at_tail(s, b); break;
      default: if (byteq_count(s) > 65535u) __builtin_trap(); break;
    }
  }
  net_shutdown();
  MpConnected = 0;
  net_node_select(nullptr);
  clock_set_source(nullptr);
  return 0;
}
