// Byte queues: every byte exchanged with other nodes passes through one. A
// 4096-byte ring addressed by two free-running 16-bit counters.
#pragma once
#include <cstdint>

inline constexpr int kByteQueueSize = 4096;
inline constexpr uint16_t kByteQueueMask = kByteQueueSize - 1;

struct ByteQueue {
  uint16_t write;  // bytes ever written, modulo 65536
  uint16_t read;   // bytes ever consumed, modulo 65536
  uint8_t data[kByteQueueSize];
};

// A writer that runs 4096 or more bytes ahead overwrites the oldest bytes: the
// lobby queue is a sliding window over what arrived last. Reads never pass the
// write counter: on an empty queue they return 0 and consume nothing.
void byteq_put(ByteQueue* q, uint8_t b);
uint8_t byteq_get(ByteQueue* q);
uint8_t byteq_peek(const ByteQueue* q, unsigned i);  // 0 past the unread bytes
void byteq_skip(ByteQueue* q, unsigned n);           // at most the unread bytes
int byteq_is_empty(const ByteQueue* q);
int byteq_seek_byte(ByteQueue* q, uint8_t b);
void byteq_put_at_tail(ByteQueue* q, uint8_t b);
void byteq_clear(ByteQueue* q);
unsigned byteq_count(const ByteQueue* q);  // unread bytes
void byteq_discard(ByteQueue* q);          // read counter := write counter
void byteq_reset(ByteQueue* q);            // both counters 0, data kept
inline uint8_t& byteq_at(ByteQueue* q, uint16_t counter) { return q->data[counter & kByteQueueMask]; }
