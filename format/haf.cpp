/*
 * Turns frames of palette and pixels into a finished cut-scene image in memory. build lays out the
 * frame count and the two per-frame byte tables, then appends the result of frame_data for each
 * frame behind its length. frame_data puts the palette in front of the code stream from
 * lzw_encode. The encoder keeps its own string table and also simulates the decoder, whose state
 * alone decides how many bits each code takes.
 */
#include "format/haf.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "format/bits.h"
#include "format/bytes.h"

namespace haf_format {

namespace {

// The encoder's string table as a trie: children of a code are a sibling list.
struct Trie {
  static constexpr uint16_t kNone = 0xFFFF;
  uint16_t first_child[kTableSize];
  uint16_t next_sibling[kTableSize];
  uint8_t byte[kTableSize];

  void reset(int roots) {
    // Clearing the roots is enough: add sets up every other entry before it is linked, so strings
    // left from an earlier table cannot be reached.
    for (int i = 0; i < roots; ++i) first_child[i] = kNone;
  }
  int find(int prefix, uint8_t b) const {
    for (uint16_t c = first_child[prefix]; c != kNone; c = next_sibling[c])
      if (byte[c] == b) return c;
    return -1;
  }
  void add(int code, int prefix, uint8_t b) {
    byte[code] = b;
    first_child[code] = kNone;
    // The new code goes to the head of its prefix's child list, so its link must be set before
    // first_child is overwritten.
    next_sibling[code] = first_child[prefix];
    first_child[prefix] = static_cast<uint16_t>(code);
  }
};

}  // namespace

std::vector<uint8_t> lzw_encode(const uint8_t* pixels, size_t count, int min_code_size, bool clear_when_full) {
  if (min_code_size < kMinCodeSizeLow || min_code_size > kMinCodeSizeHigh)
    throw std::invalid_argument("LZW minimum code size out of range: " + std::to_string(min_code_size));
  const int clear = 1 << min_code_size;
  const int end = clear + 1;
  // Pixels index the trie roots and are written as literal codes, so a value of clear or above
  // would be taken for a control code.
  for (size_t i = 0; i < count; ++i)
    if (pixels[i] >= clear) throw std::invalid_argument("pixel value does not fit the code size");

  auto trie = std::make_unique<Trie>();
  std::vector<uint8_t> stream;
  LsbBitWriter bits(stream);

  // Mirror of the decoder: the width it reads at, the next code it will
  // define, and whether the next code is the literal after a clear.
  int dec_width = 0, dec_next = 0, dec_limit = 0;
  bool dec_after_clear = true;
  int enc_next = 0;  // next code the encoder assigns (one ahead of the decoder)
  bool table_frozen = false;

  // Writes a code at the current width, then moves the decoder mirror on by one. With 8-bit pixels
  // the codes start 9 bits wide and dec_next at 258; the first code after a clear defines nothing
  // and the next 254 raise dec_next to 512, so the 256th is written with 10 bits.
  auto emit = [&](int code) {
    bits.put(static_cast<uint32_t>(code), static_cast<unsigned>(dec_width));
    if (code == clear) {
      dec_width = min_code_size + 1;
      dec_limit = 1 << dec_width;
      dec_next = clear + 2;
      dec_after_clear = true;
      return;
    }
    if (dec_after_clear) {
      dec_after_clear = false;
      return;
    }
    if (dec_next < kTableSize) {
      ++dec_next;
      if (dec_next == dec_limit && dec_width < kMaxCodeBits) {
        ++dec_width;
        dec_limit <<= 1;
      }
    }
  };
  auto start_table = [&] {
    emit(clear);  // written at the decoder's current width, then resets it
    trie->reset(clear + 2);
    enc_next = clear + 2;
    table_frozen = false;
  };

  // The first clear code is itself written through emit, so a width must be set before any clear
  // has been seen.
  dec_width = min_code_size + 1;
  dec_limit = 1 << dec_width;
  start_table();
  if (count > 0) {
    int current = pixels[0];
    for (size_t i = 1; i < count; ++i) {
      uint8_t b = pixels[i];
      int child = trie->find(current, b);
      if (child >= 0) {
        current = child;
        continue;
      }
      // No longer string matches: current goes out, current plus b becomes a new entry, and
      // matching restarts from b, which stays valid across a clear because it is a literal.
      emit(current);
      if (!table_frozen) {
        if (enc_next < kTableSize) {
          trie->add(enc_next++, current, b);
        }
        if (enc_next == kTableSize) {
          // The decoder defines this code only on the next code it reads; a
          // clear now keeps its table from ever filling.
          if (clear_when_full) {
            start_table();
          } else {
            table_frozen = true;
          }
        }
      }
      current = b;
    }
    emit(current);
  }
  // The end code also goes through emit, as the last data code may have just widened the codes.
  emit(end);
  bits.finish();

  std::vector<uint8_t> out;
  // Room for one count byte per block, the code size and the final zero: 600 stream bytes make
  // blocks of 255, 255 and 90, 605 bytes in all.
  out.reserve(stream.size() + stream.size() / 255 + 3);
  out.push_back(static_cast<uint8_t>(min_code_size));
  for (size_t pos = 0; pos < stream.size(); pos += 255) {
    size_t n = std::min<size_t>(255, stream.size() - pos);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), stream.begin() + static_cast<std::ptrdiff_t>(pos),
               stream.begin() + static_cast<std::ptrdiff_t>(pos + n));
  }
  out.push_back(0);
  return out;
}

std::vector<uint8_t> frame_data(const Frame& frame) {
  if (frame.palette.size() != kPaletteBytes) throw std::invalid_argument("HAF frame palette must be 768 bytes");
  if (frame.pixels.size() > kMaxPictureBytes) throw std::invalid_argument("HAF frame has more than 64000 pixels");
  std::vector<uint8_t> out(frame.palette.begin(), frame.palette.end());
  std::vector<uint8_t> codes = lzw_encode(frame.pixels.data(), frame.pixels.size());
  out.insert(out.end(), codes.begin(), codes.end());
  // Checked after encoding because poorly compressible pixels can grow; the limit also lets build
  // store the length in 16 bits.
  if (out.size() > kMaxFrameBytes) throw std::invalid_argument("HAF frame data exceeds 64000 bytes");
  return out;
}

std::vector<uint8_t> build(const std::vector<Frame>& frames) {
  if (frames.size() > 0xFFFF) throw std::invalid_argument("HAF file has too many frames");
  const size_t n = frames.size();
  // With three frames the effects take bytes 2 to 4, the delays 5 to 7, and the first record
  // starts at 8.
  std::vector<uint8_t> out(2 + 2 * n);
  bytes::put_u16le(out.data(), static_cast<uint16_t>(n));
  for (size_t i = 0; i < n; ++i) {
    out[2 + i] = frames[i].effect;
    out[2 + n + i] = frames[i].delay;
  }
  for (const Frame& f : frames) {
    std::vector<uint8_t> data = frame_data(f);
    uint8_t len[2];
    bytes::put_u16le(len, static_cast<uint16_t>(data.size()));
    out.insert(out.end(), len, len + 2);
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

}  // namespace haf_format
