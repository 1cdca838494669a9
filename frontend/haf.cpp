/*
 * Unpacks picture frames stored as length-prefixed records: a palette, a code size byte and an LZW
 * code stream cut into counted sub-blocks. Bytes pass from next_block through next_byte to
 * haf_read_code, which joins them into codes, and haf_decode expands the codes into picture bytes.
 * They share one HafDecoder, whose stream position and code width haf_decode sets before it reads
 * the first code. haf_read_record supplies the frame bytes and leaves the file at the next record
 * when it succeeds.
 */
#include "frontend/haf.h"

#include <cstring>

#include "format/bytes.h"
#include "format/haf.h"

namespace {

using haf_format::kMaxPictureBytes;
using haf_format::kPaletteBytes;
using haf_format::kTableSize;

// Refills the block buffer from the next sub-block. A zero count (the block
// terminator) or a count that runs past the record ends the code stream.
bool next_block(HafDecoder& d) {
  if (d.exhausted || d.pos >= d.length) {
    d.exhausted = true;
    return false;
  }
  uint32_t n = d.data[d.pos];
  // d.pos is below d.length here, so the unsigned subtraction cannot wrap. With length 10 and pos
  // 7, a count of 2 fits and 3 does not.
  if (n == 0 || n > d.length - d.pos - 1) {
    d.exhausted = true;
    return false;
  }
  std::memcpy(d.block, d.data + d.pos + 1, n);
  d.pos += 1 + n;
  d.block_left = static_cast<int>(n);
  d.block_pos = 0;
  return true;
}

bool next_byte(HafDecoder& d, uint32_t& out) {
  if (d.block_left == 0 && !next_block(d)) return false;
  out = d.block[d.block_pos++];
  --d.block_left;
  return true;
}

}  // namespace

// Codes are packed low bits first. At width 9 the bytes 0x00, 0x03 join to 0x300: the code is
// 0x100, and the 7 bits left over hold 1. Returns -1 if the stream ends inside a code.
int haf_read_code(HafDecoder& d) {
  if (d.bits_left == 0) {
    if (!next_byte(d, d.bit_buffer)) return -1;
    d.bits_left = 8;
  }
  uint32_t code = d.bit_buffer;
  int have = d.bits_left;
  while (have < d.width) {
    uint32_t b;
    if (!next_byte(d, b)) return -1;
    code |= b << have;
    have += 8;
  }
  // Bits of the last byte beyond this code stay for the next one.
  d.bits_left = have - d.width;
  d.bit_buffer = d.bits_left ? (code >> d.width) & ((1u << d.bits_left) - 1) : 0;
  return static_cast<int>(code & ((1u << d.width) - 1));
}

HafDecodeResult haf_decode(HafDecoder& d, const uint8_t* data, uint32_t length, uint8_t* picture,
                           uint8_t* palette) {
  HafDecodeResult r{0, HafStop::OutOfData};
  if (length < haf_format::kMinFrameBytes) return r;
  // Copied before the code size is checked, so a frame refused below has already replaced the
  // caller's palette.
  std::memcpy(palette, data, kPaletteBytes);
  const int m = data[kPaletteBytes];
  if (m < haf_format::kMinCodeSizeLow || m > haf_format::kMinCodeSizeHigh) {
    r.stop = HafStop::BadCodeSize;
    return r;
  }
  d.data = data;
  d.length = length;
  d.pos = kPaletteBytes + 1;
  d.block_left = 0;
  d.block_pos = 0;
  d.bit_buffer = 0;
  d.bits_left = 0;
  d.exhausted = false;

  const int clear = 1 << m;
  const int end = clear + 1;
  int next = clear + 2, limit = 0;
  // Lowering next is enough to forget the table: older entries are overwritten before a code can
  // reach them.
  auto reset = [&] {
    d.width = m + 1;
    limit = 1 << d.width;
    next = clear + 2;
  };
  reset();

  int code = haf_read_code(d);
  if (code < 0) return r;
  if (code != clear) {
    r.stop = HafStop::NoLeadingClear;
    return r;
  }
  bool after_clear = true;
  int prev = 0;
  uint8_t first = 0;
  uint32_t out = 0;

  for (;;) {
    int k = haf_read_code(d);
    if (k < 0) {
      r.stop = HafStop::OutOfData;
      break;
    }
    if (k == clear) {
      reset();
      after_clear = true;
      continue;
    }
    if (k == end) {
      r.stop = HafStop::EndCode;
      break;
    }
    if (after_clear) {
      if (k > clear) {
        r.stop = HafStop::BadFirstCode;
        break;
      }
      if (out < kMaxPictureBytes) picture[out++] = static_cast<uint8_t>(k);
      prev = k;
      first = static_cast<uint8_t>(k);
      after_clear = false;
      continue;
    }
    if (k > next || (k == next && next >= kTableSize)) {
      r.stop = HafStop::CodeAboveNext;
      break;
    }
    // Build the string backwards: the KwKwK case ends in the previous
    // string's first byte, then both cases follow the prefix chain.
    int sp = 0;
    int c = k;
    // Example: after code 65, k = 258 = next pushes 65 twice, and entry 258 becomes prefix 65,
    // suffix 65.
    if (k == next) {
      d.stack[sp++] = first;
      c = prev;
    }
    // A prefix is a lower code than its entry, so the walk ends.
    while (c >= clear + 2) {
      d.stack[sp++] = d.suffix[c];
      c = d.prefix[c];
    }
    d.stack[sp++] = static_cast<uint8_t>(c);
    const uint8_t new_first = static_cast<uint8_t>(c);
    uint32_t room = kMaxPictureBytes - out;
    uint32_t n = static_cast<uint32_t>(sp) < room ? static_cast<uint32_t>(sp) : room;
    for (uint32_t i = 0; i < n; ++i) picture[out + i] = d.stack[sp - 1 - static_cast<int>(i)];
    out += n;

    if (next < kTableSize) {
      d.prefix[next] = static_cast<uint16_t>(prev);
      d.suffix[next] = new_first;
      ++next;
      // From 9 bits, adding entry 511 makes next 512 and later codes 10 bits wide.
      if (next == limit && d.width < haf_format::kMaxCodeBits) {
        ++d.width;
        limit <<= 1;
      }
    }
    prev = k;
    first = new_first;
  }
  r.pixels = out;
  return r;
}

uint32_t haf_read_record(FILE* f, uint8_t* frame) {
  uint8_t len_bytes[2];
  if (std::fread(len_bytes, 1, 2, f) != 2) return 0;
  uint32_t length = bytes::get_u16le(len_bytes);
  if (length < haf_format::kMinFrameBytes) return 0;
  uint32_t kept = length < haf_format::kMaxFrameBytes ? length : static_cast<uint32_t>(haf_format::kMaxFrameBytes);
  if (std::fread(frame, 1, kept, f) != kept) return 0;
  // Skips the part of an oversized record that was not kept, so the next read starts at a length
  // field.
  if (kept < length && std::fseek(f, static_cast<long>(length - kept), SEEK_CUR) != 0) return 0;
  return kept;
}
