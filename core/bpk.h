// BPK unpacker: LZW codes of 9 to 12 bits, least significant bit first, whose
// decoded bytes are rotated right by a fixed count before they are stored.
// Decoding is bounded on both sides: it never reads past `src_bytes` nor
// stores past `dst_capacity`, and a stream that breaks the format stops there.
#pragma once
#include <cstddef>
#include <cstdint>

enum BpkResult : int {
  kBpkEnded = 0,      // the end code was read
  kBpkLimit = 1,      // stopped after the caller's byte limit
  kBpkCorrupt = 2,    // bad code, full dictionary, over-long string, or no end code
  kBpkDestFull = 3,   // the stream had more bytes than the destination holds
};

// Decodes the whole stream; returns the number of bytes stored.
uint32_t bpk_unpack(uint8_t* dst, uint32_t dst_capacity, const uint8_t* src, size_t src_bytes);
// Drops the first `skip` decoded bytes, then stores at most `limit` bytes
// (0 = no limit); returns the number of bytes stored.
uint32_t bpk_unpack_part(uint32_t limit, uint32_t skip, uint8_t* dst, uint32_t dst_capacity, const uint8_t* src,
                         size_t src_bytes);
// How the last decode ended.
BpkResult bpk_last_result();

uint8_t rotr8_bits(uint8_t value, unsigned n);
