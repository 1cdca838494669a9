#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "core/bpk.h"
#include "format/bpk.h"
#include "format/constants.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint8_t stored_form(uint8_t decoded) {
  unsigned n = fmtc::kBpkRotation & 7;
  return n ? static_cast<uint8_t>((decoded >> n) | (decoded << (8 - n))) : decoded;
}

// Hand assembly of a code stream, independent of the packer under test.
Bytes assemble(const std::vector<std::pair<unsigned, unsigned>>& codes) { return assemble_codes(codes); }

std::vector<std::pair<unsigned, unsigned>> nine(std::initializer_list<unsigned> codes) {
  std::vector<std::pair<unsigned, unsigned>> v;
  for (unsigned c : codes) v.push_back({c, 9});
  return v;
}

Bytes decode_all(const Bytes& src, size_t capacity) {
  Bytes out(capacity);
  uint32_t n = bpk_unpack(out.data(), static_cast<uint32_t>(out.size()), src.data(), src.size());
  out.resize(n);
  return out;
}

// Decodes a stream of 40 literals from 'Z' on: entries 258..297 then hold
// two-byte strings of other bytes, so that a decoder reading an entry of the
// next stream before that stream has written it finds these.
void decode_another_entry() {
  std::vector<std::pair<unsigned, unsigned>> codes;
  for (unsigned b = 'Z'; b < 'Z' + 40; ++b) codes.push_back({b, 9});
  codes.push_back({256, 9});
  Bytes other = assemble(codes);
  Bytes out(64);
  bpk_unpack(out.data(), static_cast<uint32_t>(out.size()), other.data(), other.size());
}

TEST(BpkDecode, HandAssembledStreams) {
  struct Case {
    const char* what;
    Bytes stream;
    std::initializer_list<int> decoded;
  } cases[] = {
      {"end only", assemble(nine({256})), {}},
      {"string from the first two codes", assemble(nine({65, 66, 258, 256})), {65, 66, 65, 66}},
      {"code naming the entry being defined", assemble(nine({65, 258, 256})), {65, 65, 65}},
      {"reset between bytes", assemble(nine({65, 257, 66, 258, 256})), {65, 66, 66, 66}},
      // Each new entry is the previous string plus one byte, whatever the
      // length of the string just read: 258 "AB", 259 "BA", 260 "ABC" (after
      // "AB", on reading "C"), 261 "CA" (after "C", on reading "ABC"), 262
      // "ABCB", 263 "BAA", 264 "ABCBB", 265 "BAAC".
      // Out: A, B, AB, C, ABC, BA, ABCB, BAA, CA.
      {"entries one byte longer than the previous string", assemble(nine({65, 66, 258, 67, 260, 259, 262, 263, 261, 256})),
       {65, 66, 65, 66, 67, 65, 66, 67, 66, 65, 65, 66, 67, 66, 66, 65, 65, 67, 65}},
      // Codes naming the entry being defined after strings of one, two and
      // three bytes: 258 "EF", 259 "FE", 260 "EFE" (read as 260 after "EF"),
      // 261 "EFEE" (read as 261 after "EFE"), 262 "EFEEG", 263 "GG" (read as
      // 263 after "G"), 264 "GGE". Out: E, F, EF, EFE, EFEE, G, GG, EFEEG.
      {"codes naming the entry being defined after longer strings", assemble(nine({69, 70, 258, 260, 261, 71, 263, 262, 256})),
       {69, 70, 69, 70, 69, 70, 69, 69, 70, 69, 69, 71, 71, 71, 69, 70, 69, 69, 71}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes expected;
    for (int b : c.decoded) expected.push_back(stored_form(static_cast<uint8_t>(b)));
    decode_another_entry();
    EXPECT_EQ(decode_all(c.stream, 64), expected);
    EXPECT_EQ(bpk_last_result(), kBpkEnded);
    // A string cut by the skip or by the limit is written out byte by byte
    // rather than straight into the destination: every cut of both.
    for (uint32_t cut = 0; cut <= expected.size(); ++cut) {
      Bytes out(64, 0xEE);
      decode_another_entry();
      uint32_t n = bpk_unpack_part(0, cut, out.data(), 64, c.stream.data(), c.stream.size());
      EXPECT_EQ(Bytes(out.begin(), out.begin() + n), Bytes(expected.begin() + cut, expected.end())) << "skip " << cut;
      if (cut == 0) continue;
      decode_another_entry();
      n = bpk_unpack_part(cut, 0, out.data(), 64, c.stream.data(), c.stream.size());
      EXPECT_EQ(Bytes(out.begin(), out.begin() + n), Bytes(expected.begin(), expected.begin() + cut)) << "limit " << cut;
    }
  }
}

TEST(BpkDecode, RotationIsRightByTheCountModuloEight) {
  const struct {
    uint8_t value;
    unsigned n;
    uint8_t rotated;
  } cases[] = {{0x01, 1, 0x80}, {0x81, 1, 0xC0}, {0x01, 3, 0x20}, {0x96, 3, 0xD2}, {0x96, 8, 0x96}, {0x01, 11, 0x20}};
  for (const auto& c : cases) EXPECT_EQ(rotr8_bits(c.value, c.n), c.rotated) << int(c.value) << " by " << c.n;
}

TEST(BpkDecode, WidthGrowsAt512AndResetGoesBackToNineBits) {
  // 255 literal codes take the next entry index from 257 to 512, so the
  // following code is 10 bits wide; after a reset it is 9 bits again.
  std::vector<std::pair<unsigned, unsigned>> codes;
  Bytes expected;
  for (int i = 0; i < 255; ++i) {
    codes.push_back({static_cast<unsigned>(i), 9});
    expected.push_back(stored_form(static_cast<uint8_t>(i)));
  }
  codes.push_back({300, 10});  // entry 300 = bytes 42, 43
  codes.push_back({257, 10});
  codes.push_back({7, 9});
  codes.push_back({256, 9});
  for (int b : {42, 43, 7}) expected.push_back(stored_form(static_cast<uint8_t>(b)));
  EXPECT_EQ(decode_all(assemble(codes), 1024), expected);
  EXPECT_EQ(bpk_last_result(), kBpkEnded);
}

TEST(BpkDecode, CorruptStreamsStopWithoutWritingOutside) {
  // Literals up to a full dictionary: the next entry index reaches 4096.
  std::vector<std::pair<unsigned, unsigned>> full;
  unsigned next = 257, width = 9;
  while (next < 4096) {
    full.push_back({'x', width});
    unsigned was = next++;
    if (was != 257 && next >= (1u << width) && width < 12) ++width;
  }
  full.push_back({'y', 12});
  full.push_back({256, 12});
  // Every code names the entry being defined: strings of 1, 2, 3 ... bytes,
  // until one passes the 1024-byte stack.
  std::vector<std::pair<unsigned, unsigned>> growing = {{65, 9}};
  next = 258;
  width = 9;
  for (int len = 2; len <= 1025; ++len) {
    growing.push_back({next, width});
    ++next;
    if (next >= (1u << width)) ++width;
  }
  struct Case {
    const char* what;
    Bytes stream;
    size_t expected_stored;
  } cases[] = {
      {"first code above the next entry", assemble(nine({300, 256})), 0},
      {"code two past the next entry", assemble(nine({65, 66, 260, 256})), 2},
      {"no end code", assemble(nine({65, 66})), 2},
      {"empty source", {}, 0},
      {"dictionary past 4096 entries", assemble(full), 4096 - 257},
      {"string longer than the stack", assemble(growing), 1024 * 1025 / 2},
  };
  for (const auto& c : cases) {
    ExitTrap trap;
    Bytes out(1024 * 1025 / 2 + 16, 0xEE);
    uint32_t n = bpk_unpack(out.data(), static_cast<uint32_t>(out.size() - 16), c.stream.data(), c.stream.size());
    EXPECT_EQ(n, c.expected_stored) << c.what;
    EXPECT_EQ(bpk_last_result(), kBpkCorrupt) << c.what;
    EXPECT_TRUE(std::all_of(out.begin() + n, out.end(), [](uint8_t b) { return b == 0xEE; })) << c.what;
    bool stack_line = trap.output().find("[Vrumm.BPK] STACK IS FULL!\n") != std::string::npos;
    EXPECT_EQ(stack_line, std::string(c.what) == "string longer than the stack") << c.what;
  }
}

TEST(BpkDecode, DestinationCapacityBoundsTheOutput) {
  Bytes stream = assemble(nine({65, 66, 258, 256}));
  for (uint32_t cap : {0u, 1u, 3u}) {
    Bytes out(8, 0xEE);
    EXPECT_EQ(bpk_unpack(out.data(), cap, stream.data(), stream.size()), cap);
    EXPECT_EQ(bpk_last_result(), kBpkDestFull);
    EXPECT_TRUE(std::all_of(out.begin() + cap, out.end(), [](uint8_t b) { return b == 0xEE; })) << cap;
  }
  // Exactly enough room is not an overflow.
  Bytes out(4);
  EXPECT_EQ(bpk_unpack(out.data(), 4, stream.data(), stream.size()), 4u);
  EXPECT_EQ(bpk_last_result(), kBpkEnded);
}

Bytes picture_like(size_t n, uint32_t seed) {
  // Flat areas with a few edges, like the menu pictures.
  std::mt19937 rng(seed);
  Bytes b(n);
  uint8_t colour = 0;
  for (size_t i = 0; i < n; ++i) {
    if (rng() % 97 == 0) colour = static_cast<uint8_t>(rng());
    b[i] = colour;
  }
  return b;
}

TEST(BpkDecode, PartsWithSkipAndLimitMatchTheWhole) {
  Bytes plain = picture_like(768 + 64000, 3);
  Bytes packed = bpk_format::encode(plain);
  Bytes palette(768), picture(64000);
  EXPECT_EQ(bpk_unpack_part(768, 0, palette.data(), 768, packed.data(), packed.size()), 768u);
  EXPECT_EQ(bpk_last_result(), kBpkLimit);
  EXPECT_EQ(bpk_unpack_part(64000, 768, picture.data(), 64000, packed.data(), packed.size()), 64000u);
  EXPECT_TRUE(std::equal(palette.begin(), palette.end(), plain.begin()));
  EXPECT_TRUE(std::equal(picture.begin(), picture.end(), plain.begin() + 768));

  // Every split point, inside strings and across them, on a short input.
  Bytes small = picture_like(300, 9);
  for (size_t i = 0; i < small.size(); i += 7) small[i] = static_cast<uint8_t>(i);
  Bytes small_packed = bpk_format::encode(small);
  for (uint32_t skip = 0; skip <= small.size(); skip += 13) {
    for (uint32_t limit : {0u, 1u, 5u, 64u, 1000u}) {
      Bytes out(small.size(), 0xEE);
      uint32_t n = bpk_unpack_part(limit, skip, out.data(), static_cast<uint32_t>(out.size()), small_packed.data(),
                                   small_packed.size());
      size_t avail = small.size() - skip;
      size_t want = limit ? std::min<size_t>(limit, avail) : avail;
      ASSERT_EQ(n, want) << skip << " " << limit;
      EXPECT_TRUE(std::equal(out.begin(), out.begin() + n, small.begin() + skip)) << skip << " " << limit;
    }
  }
}

TEST(BpkPacker, RoundTripsAcrossWidthsAndResets) {
  std::mt19937 rng(11);
  Bytes noise(200000);
  for (auto& b : noise) b = static_cast<uint8_t>(rng());
  Bytes few(120000);
  for (auto& b : few) b = static_cast<uint8_t>(rng() % 5);
  Bytes ramp(70000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i / 300);
  struct Case {
    const char* what;
    Bytes plain;
    bpk_format::EncodeOptions options;
  } cases[] = {
      {"empty", {}, {}},
      {"one byte", {0x81}, {}},
      {"noise fills the dictionary many times", noise, {}},
      {"small alphabet", few, {}},
      {"flat run longer than the stack", Bytes(307200, 0x5A), {}},
      {"ramp with frequent resets", ramp, {100}},
      {"reset after every code", Bytes{1, 2, 3, 1, 2, 3, 1, 2, 3}, {1}},
  };
  for (const auto& c : cases) {
    Bytes packed = bpk_format::encode(c.plain, c.options);
    Bytes out(c.plain.size() + 1);
    uint32_t n = bpk_unpack(out.data(), static_cast<uint32_t>(out.size()), packed.data(), packed.size());
    EXPECT_EQ(bpk_last_result(), kBpkEnded) << c.what;
    ASSERT_EQ(n, c.plain.size()) << c.what;
    EXPECT_TRUE(std::equal(c.plain.begin(), c.plain.end(), out.begin())) << c.what;
  }
}

TEST(BpkPacker, FlatPicturesPackWellUnderHalfAndPaddingIsHarmless) {
  Bytes picture = picture_like(640 * 480, 5);
  Bytes packed = bpk_format::encode(picture);
  EXPECT_LT(packed.size(), picture.size() / 2);
  EXPECT_LE(packed.size(), 150016u);

  Bytes padded = bpk_format::encode_padded(picture, packed.size() + 100);
  ASSERT_EQ(padded.size(), packed.size() + 100);
  Bytes out(picture.size());
  EXPECT_EQ(bpk_unpack(out.data(), static_cast<uint32_t>(out.size()), padded.data(), padded.size()), picture.size());
  EXPECT_EQ(out, picture);
  EXPECT_THROW(bpk_format::encode_padded(picture, packed.size() - 1), std::length_error);
}

}  // namespace
