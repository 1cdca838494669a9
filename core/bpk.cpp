#include "core/bpk.h"

#include "core/console.h"
#include "format/bits.h"
#include "format/bpk.h"
#include "format/constants.h"

namespace {

using bpk_format::kDictEntries;
using bpk_format::kEndCode;
using bpk_format::kMaxString;
using bpk_format::kResetCode;

struct BpkDecoder {
  const uint8_t* src;
  uint64_t src_bits;
  uint64_t bitpos;
  unsigned width;
  uint32_t width_limit;
  uint16_t next;
  uint16_t prev;
  // Per entry: the code of the string minus its last byte, that last byte,
  // the string's first byte and its length. Entries 0-255 are single bytes.
  uint16_t prefix[kDictEntries];
  uint8_t suffix[kDictEntries];
  uint8_t first[kDictEntries];
  uint16_t length[kDictEntries];
  uint8_t stack[kMaxString];
  uint8_t* dst;
  uint32_t dst_capacity;
  uint32_t stored;
  uint64_t emitted;
  uint32_t skip;
  uint32_t byte_limit;
  bool stop;
  BpkResult result;
  uint8_t rot[256];
  bool tables_ready;
};

BpkDecoder g_bpk;

void bpk_init_tables() {
  for (unsigned c = 0; c < 256; ++c) {
    g_bpk.prefix[c] = 0;
    g_bpk.suffix[c] = static_cast<uint8_t>(c);
    g_bpk.first[c] = static_cast<uint8_t>(c);
    g_bpk.length[c] = 1;
    g_bpk.rot[c] = rotr8_bits(static_cast<uint8_t>(c), fmtc::kBpkRotation);
  }
  g_bpk.tables_ready = true;
}

void bpk_reset_codes() {
  g_bpk.width = bpk_format::kMinWidth;
  g_bpk.width_limit = 1u << bpk_format::kMinWidth;
  g_bpk.next = kResetCode;
}

void bpk_next_code() {
  uint16_t was = g_bpk.next++;
  if (was != kResetCode && g_bpk.next >= g_bpk.width_limit && g_bpk.width < bpk_format::kMaxWidth) {
    ++g_bpk.width;
    g_bpk.width_limit <<= 1;
  }
}

// The code at the current bit position, or -1 when the source ends first.
inline int bits_read() {
  unsigned width = g_bpk.width;
  if (g_bpk.bitpos + width > g_bpk.src_bits) return -1;
  size_t byte = static_cast<size_t>(g_bpk.bitpos >> 3);
  unsigned shift = static_cast<unsigned>(g_bpk.bitpos & 7);
  size_t src_bytes = static_cast<size_t>(g_bpk.src_bits >> 3);
  uint32_t v = g_bpk.src[byte];
  if (byte + 1 < src_bytes) v |= static_cast<uint32_t>(g_bpk.src[byte + 1]) << 8;
  if (byte + 2 < src_bytes) v |= static_cast<uint32_t>(g_bpk.src[byte + 2]) << 16;
  g_bpk.bitpos += width;
  return static_cast<int>((v >> shift) & ((1u << width) - 1));
}

void bpk_emit_byte(uint8_t b) {
  ++g_bpk.emitted;
  if (g_bpk.emitted <= g_bpk.skip) return;
  if (g_bpk.byte_limit != 0 && g_bpk.stored >= g_bpk.byte_limit) {
    g_bpk.stop = true;
    g_bpk.result = kBpkLimit;
    return;
  }
  if (g_bpk.stored >= g_bpk.dst_capacity) {
    g_bpk.stop = true;
    g_bpk.result = kBpkDestFull;
    return;
  }
  g_bpk.dst[g_bpk.stored++] = g_bpk.rot[b];
}

// Writes the string of `code` (of `len` bytes) out. Strings that lie wholly in
// the stored range go straight into the destination, last byte first; the
// rest are built on the stack and passed through bpk_emit_byte one by one.
inline void bpk_flush(uint16_t code, uint32_t len) {
  uint32_t stored = g_bpk.stored;
  bool fast = g_bpk.emitted >= g_bpk.skip && len <= g_bpk.dst_capacity - stored;
  if (g_bpk.byte_limit != 0) fast = fast && stored < g_bpk.byte_limit && len <= g_bpk.byte_limit - stored;
  uint16_t x = code;
  if (fast) {
    uint8_t* p = g_bpk.dst + stored;
    for (uint32_t k = len - 1; k > 0; --k) {
      p[k] = g_bpk.rot[g_bpk.suffix[x]];
      x = g_bpk.prefix[x];
    }
    p[0] = g_bpk.rot[g_bpk.first[code]];
    g_bpk.stored = stored + len;
    g_bpk.emitted += len;
    return;
  }
  for (uint32_t k = len - 1; k > 0; --k) {
    g_bpk.stack[k] = g_bpk.suffix[x];
    x = g_bpk.prefix[x];
  }
  g_bpk.stack[0] = g_bpk.first[code];
  for (uint32_t k = 0; k < len && !g_bpk.stop; ++k) bpk_emit_byte(g_bpk.stack[k]);
}

uint32_t bpk_decode(uint32_t limit, uint32_t skip, uint8_t* dst, uint32_t dst_capacity, const uint8_t* src,
                    size_t src_bytes) {
  if (!g_bpk.tables_ready) bpk_init_tables();
  g_bpk.src = src;
  g_bpk.src_bits = src ? static_cast<uint64_t>(src_bytes) * 8 : 0;
  g_bpk.bitpos = 0;
  g_bpk.dst = dst;
  g_bpk.dst_capacity = dst ? dst_capacity : 0;
  g_bpk.stored = 0;
  g_bpk.emitted = 0;
  g_bpk.skip = skip;
  g_bpk.byte_limit = limit;
  g_bpk.stop = false;
  g_bpk.result = kBpkCorrupt;
  bpk_reset_codes();
  while (!g_bpk.stop) {
    int code = bits_read();
    if (code < 0) break;  // no end code before the source ran out
    if (code == kEndCode) {
      g_bpk.result = kBpkEnded;
      break;
    }
    if (code == kResetCode) {
      bpk_reset_codes();
      continue;
    }
    uint16_t n = g_bpk.next;
    // A code may name at most the entry being defined by this very code, and
    // the dictionary has no room past its last entry.
    if (code > n || n >= kDictEntries) break;
    uint32_t len = code == n ? g_bpk.length[g_bpk.prev] + 1u : g_bpk.length[code];
    if (len > kMaxString) {
      con_printf("[Vrumm.BPK] STACK IS FULL!\n");
      break;
    }
    g_bpk.prefix[n] = g_bpk.prev;
    g_bpk.first[n] = g_bpk.first[g_bpk.prev];
    g_bpk.length[n] = static_cast<uint16_t>(g_bpk.length[g_bpk.prev] + 1u);
    g_bpk.suffix[n] = g_bpk.first[code];
    g_bpk.prev = static_cast<uint16_t>(code);
    bpk_flush(static_cast<uint16_t>(code), len);
    bpk_next_code();
  }
  return g_bpk.stored;
}

}  // namespace

uint8_t rotr8_bits(uint8_t value, unsigned n) { return rotr8_byte(value, n); }

uint32_t bpk_unpack(uint8_t* dst, uint32_t dst_capacity, const uint8_t* src, size_t src_bytes) {
  return bpk_decode(0, 0, dst, dst_capacity, src, src_bytes);
}

uint32_t bpk_unpack_part(uint32_t limit, uint32_t skip, uint8_t* dst, uint32_t dst_capacity, const uint8_t* src,
                         size_t src_bytes) {
  return bpk_decode(limit, skip, dst, dst_capacity, src, src_bytes);
}

BpkResult bpk_last_result() { return g_bpk.result; }
