#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "format/haf.h"
#include "frontend/haf.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A picture with guard bytes on both sides, so any write outside the
// 64000-byte picture shows up.
struct Output {
  static constexpr size_t kGuard = 4096;
  Bytes buffer = Bytes(kGuard + 64000 + kGuard, 0xEE);
  Bytes palette = Bytes(768 + kGuard, 0xEE);
  uint8_t* picture() { return buffer.data() + kGuard; }
  bool guards_intact() const {
    for (size_t i = 0; i < kGuard; ++i)
      if (buffer[i] != 0xEE || buffer[kGuard + 64000 + i] != 0xEE || palette[768 + i] != 0xEE) return false;
    return true;
  }
};

Bytes test_palette() {
  Bytes p(768);
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>((i * 7) % 64);
  return p;
}

// Frame record from raw code-stream bytes: palette, code size, sub-blocks.
Bytes record_from_stream(int min_code_size, const Bytes& stream, bool terminator = true) {
  Bytes r = test_palette();
  r.push_back(static_cast<uint8_t>(min_code_size));
  for (size_t pos = 0; pos < stream.size(); pos += 255) {
    size_t n = std::min<size_t>(255, stream.size() - pos);
    r.push_back(static_cast<uint8_t>(n));
    r.insert(r.end(), stream.begin() + static_cast<long>(pos), stream.begin() + static_cast<long>(pos + n));
  }
  if (terminator) r.push_back(0);
  return r;
}

// Packs (code, width) pairs least significant bit first, as a hand-made stream.
Bytes pack(const std::vector<std::pair<int, int>>& codes) {
  Bytes out;
  uint32_t acc = 0;
  int bits = 0;
  for (auto [code, width] : codes) {
    acc |= static_cast<uint32_t>(code) << bits;
    bits += width;
    while (bits >= 8) {
      out.push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
      bits -= 8;
    }
  }
  if (bits) out.push_back(static_cast<uint8_t>(acc));
  return out;
}

Bytes record_from_pixels(const Bytes& pixels, int m = 8, bool clear_when_full = true) {
  Bytes r = test_palette();
  Bytes codes = haf_format::lzw_encode(pixels.data(), pixels.size(), m, clear_when_full);
  r.insert(r.end(), codes.begin(), codes.end());
  return r;
}

bool same(const uint8_t* got, const Bytes& want, size_t n) {
  return n == 0 || std::memcmp(got, want.data(), n) == 0;
}

HafDecodeResult decode(const Bytes& record, Output& out) {
  auto dec = std::make_unique<HafDecoder>();
  return haf_decode(*dec, record.data(), static_cast<uint32_t>(record.size()), out.picture(), out.palette.data());
}

Bytes noise(size_t n, int values, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes p(n);
  for (auto& b : p) b = static_cast<uint8_t>(rng() % static_cast<unsigned>(values));
  return p;
}

TEST(HafDecode, RoundTripsEncoderOutput) {
  Bytes gradient(64000);
  for (size_t i = 0; i < gradient.size(); ++i) gradient[i] = static_cast<uint8_t>(16 + (i % 320) * 240 / 320);
  struct Case {
    const char* name;
    Bytes pixels;
    int m;
    bool clear_when_full;
  } cases[] = {
      {"empty", {}, 8, true},
      {"one pixel", {42}, 8, true},
      {"all the same (KwKwK runs)", Bytes(64000, 17), 8, true},
      {"gradient", gradient, 8, true},
      {"noise, clears mid-stream", noise(64000, 256, 1), 8, true},
      {"noise, table full at 12 bits", noise(64000, 256, 2), 8, false},
      {"small alphabet, full table", noise(64000, 4, 3), 2, false},
      {"small alphabet, clears", noise(64000, 4, 4), 2, true},
      {"five-bit alphabet", noise(20000, 32, 5), 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes record = record_from_pixels(c.pixels, c.m, c.clear_when_full);
    Output out;
    HafDecodeResult r = decode(record, out);
    EXPECT_EQ(r.stop, HafStop::EndCode);
    ASSERT_EQ(r.pixels, c.pixels.size());
    EXPECT_TRUE(same(out.picture(), c.pixels, c.pixels.size()));
    EXPECT_EQ(0, std::memcmp(out.palette.data(), test_palette().data(), 768));
    EXPECT_TRUE(out.guards_intact());
  }
}

TEST(HafDecode, EncoderClearsOnlyWhenAskedAndStartsWithClear) {
  Bytes pixels = noise(30000, 256, 9);
  Bytes with_clear = haf_format::lzw_encode(pixels.data(), pixels.size(), 8, true);
  Bytes frozen = haf_format::lzw_encode(pixels.data(), pixels.size(), 8, false);
  EXPECT_NE(with_clear, frozen);
  // First code (9 bits) is the clear code 256.
  EXPECT_EQ(with_clear[2] | ((with_clear[3] & 1) << 8), 256);
  EXPECT_THROW(haf_format::lzw_encode(pixels.data(), pixels.size(), 4), std::invalid_argument);
  EXPECT_THROW(haf_format::lzw_encode(pixels.data(), pixels.size(), 9), std::invalid_argument);
}

// Hand-made streams with m = 2: clear 4, end 5, first free code 6, width 3
// until code 8 is due.
TEST(HafDecode, HandMadeStreams) {
  struct Case {
    const char* name;
    int m;
    std::vector<std::pair<int, int>> codes;
    Bytes expected;
    HafStop stop;
  } cases[] = {
      {"literals only", 2, {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}, {5, 4}}, {1, 2, 3, 0}, HafStop::EndCode},
      {"KwKwK: code equal to the next free code", 2, {{4, 3}, {1, 3}, {6, 3}, {5, 3}}, {1, 1, 1}, HafStop::EndCode},
      {"table entry reused", 2, {{4, 3}, {2, 3}, {3, 3}, {6, 3}, {5, 4}}, {2, 3, 2, 3}, HafStop::EndCode},
      {"clear mid-stream", 2, {{4, 3}, {1, 3}, {2, 3}, {4, 3}, {3, 3}, {3, 3}, {6, 3}, {5, 4}},
       {1, 2, 3, 3, 3, 3}, HafStop::EndCode},
      {"code above the next free code", 2, {{4, 3}, {1, 3}, {7, 3}, {2, 3}, {5, 3}}, {1}, HafStop::CodeAboveNext},
      {"no leading clear", 2, {{1, 3}, {2, 3}, {5, 3}}, {}, HafStop::NoLeadingClear},
      {"first code after clear not a literal", 2, {{4, 3}, {6, 3}, {5, 3}}, {}, HafStop::BadFirstCode},
      {"first code after a later clear not a literal", 2, {{4, 3}, {1, 3}, {4, 3}, {7, 3}, {5, 3}}, {1},
       HafStop::BadFirstCode},
      {"stream ends without end code", 2, {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}}, {1, 2, 3, 0}, HafStop::OutOfData},
      {"code size 1", 1, {{2, 2}, {1, 2}, {3, 2}}, {}, HafStop::BadCodeSize},
      {"code size 9", 9, {{512, 10}, {1, 10}, {513, 10}}, {}, HafStop::BadCodeSize},
      {"code size 0", 0, {{1, 1}}, {}, HafStop::BadCodeSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Output out;
    HafDecodeResult r = decode(record_from_stream(c.m, pack(c.codes)), out);
    EXPECT_EQ(r.stop, c.stop);
    ASSERT_EQ(r.pixels, c.expected.size());
    EXPECT_TRUE(same(out.picture(), c.expected, c.expected.size()));
    EXPECT_TRUE(out.guards_intact());
  }
}

TEST(HafDecode, BadSubBlocksStopWithoutReadingPastTheRecord) {
  Bytes pixels = noise(4000, 256, 11);
  Bytes good = record_from_pixels(pixels);
  struct Case {
    const char* name;
    Bytes record;
  } cases[] = {
      {"count runs past the record", [&] {
         Bytes r = good;
         r.erase(r.end() - 40, r.end());  // cut inside a later sub-block
         return r;
       }()},
      {"first count past the record", [&] {
         Bytes r = test_palette();
         r.insert(r.end(), {8, 200, 0x00, 0x01});
         return r;
       }()},
      {"terminator before the end code", [&] {
         Bytes r = good;
         r[769 + 256] = 0;  // the second count byte
         return r;
       }()},
      {"no sub-blocks at all", [&] {
         Bytes r = test_palette();
         r.push_back(8);
         return r;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Copy into an exact-size heap block so a read past it is caught by ASan.
    auto exact = std::make_unique<uint8_t[]>(c.record.size());
    std::memcpy(exact.get(), c.record.data(), c.record.size());
    Output out;
    auto dec = std::make_unique<HafDecoder>();
    HafDecodeResult r = haf_decode(*dec, exact.get(), static_cast<uint32_t>(c.record.size()), out.picture(),
                                   out.palette.data());
    EXPECT_EQ(r.stop, HafStop::OutOfData);
    EXPECT_LT(r.pixels, pixels.size());
    EXPECT_TRUE(same(out.picture(), pixels, r.pixels));
    EXPECT_TRUE(out.guards_intact());
  }
  Output out;
  Bytes short_record(768, 1);
  EXPECT_EQ(decode(short_record, out).pixels, 0u);
  EXPECT_TRUE(out.guards_intact());
}

TEST(HafDecode, OutputIsCutAt64000Pixels) {
  for (const Bytes& pixels : {noise(70000, 256, 21), Bytes(90000, 3)}) {
    Output out;
    HafDecodeResult r = decode(record_from_pixels(pixels), out);
    EXPECT_EQ(r.stop, HafStop::EndCode);
    EXPECT_EQ(r.pixels, 64000u);
    EXPECT_EQ(0, std::memcmp(out.picture(), pixels.data(), 64000));
    EXPECT_TRUE(out.guards_intact());
  }
}

TEST(HafFormat, FileLayout) {
  haf_format::Frame a{test_palette(), Bytes(640, 20), 3, 0};
  haf_format::Frame b{test_palette(), Bytes(320, 21), 0, 7};
  Bytes file = haf_format::build({a, b});
  EXPECT_EQ(file[0] | (file[1] << 8), 2);
  EXPECT_EQ(file[2], 0);  // effects
  EXPECT_EQ(file[3], 7);
  EXPECT_EQ(file[4], 3);  // delays
  EXPECT_EQ(file[5], 0);
  size_t len_a = file[6] | (file[7] << 8);
  Bytes data_a = haf_format::frame_data(a);
  ASSERT_EQ(len_a, data_a.size());
  EXPECT_EQ(0, std::memcmp(file.data() + 8, data_a.data(), len_a));
  size_t at_b = 8 + len_a;
  size_t len_b = file[at_b] | (file[at_b + 1] << 8);
  EXPECT_EQ(file.size(), at_b + 2 + len_b);
  EXPECT_THROW(haf_format::frame_data({Bytes(767), Bytes(10), 1, 0}), std::invalid_argument);
}

}  // namespace
