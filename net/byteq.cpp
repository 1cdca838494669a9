/*
 * Moves bytes through a ring using two counters that are masked only when data is touched, so they
 * may wrap freely; equal counters mean empty.
 */
#include "net/byteq.h"

#include <cstring>

void byteq_put(ByteQueue* q, uint8_t b) {
  byteq_at(q, q->write) = b;
  ++q->write;
}

uint8_t byteq_get(ByteQueue* q) {
  if (byteq_is_empty(q)) return 0;
  uint8_t b = byteq_at(q, q->read);
  ++q->read;
  return b;
}

// The cast keeps the difference right across a wrap: write 5 and read 65530 give 11.
unsigned byteq_count(const ByteQueue* q) { return static_cast<uint16_t>(q->write - q->read); }

uint8_t byteq_peek(const ByteQueue* q, unsigned i) {
  if (i >= byteq_count(q)) return 0;
  return q->data[(q->read + i) & kByteQueueMask];
}

void byteq_skip(ByteQueue* q, unsigned n) {
  unsigned left = byteq_count(q);
  q->read = static_cast<uint16_t>(q->read + (n < left ? n : left));
}

int byteq_is_empty(const ByteQueue* q) { return q->write == q->read; }

// Examines one byte per call: a match stays unread, a mismatch is consumed.
int byteq_seek_byte(ByteQueue* q, uint8_t b) {
  if (byteq_is_empty(q)) return 0;
  if (byteq_at(q, q->read) == b) return 1;
  ++q->read;
  return 0;
}

void byteq_put_at_tail(ByteQueue* q, uint8_t b) {
  if (byteq_is_empty(q)) return;
  byteq_at(q, q->read) = b;
  ++q->read;
}

void byteq_clear(ByteQueue* q) { std::memset(q, 0, sizeof *q); }

void byteq_discard(ByteQueue* q) { q->read = q->write; }

void byteq_reset(ByteQueue* q) { q->write = q->read = 0; }
