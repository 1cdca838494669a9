/*
 * Checks the PCX writer by its exact bytes, by decoding a whole screenshot, and by making writes
 * fail. Each test works in a temporary directory, so the shot numbers in use are just those it
 * creates. Screenshots take their pixels from the global DrawTarget and their colours from the
 * screen palette, so a test sets these before saving.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/pcx.h"
#include "core/video.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// A PCX reader of its own, written from the file format rather than from the
// writer: header fields, run-length rows and the trailing 256-colour palette.
struct Decoded {
  int width = 0, height = 0;
  Bytes pixels;
  Bytes palette;
  size_t encoded_bytes = 0;
  bool ok = false;
};

// Leaves ok false at the first thing that doesn't fit, though the size may already be filled in.
// It ends up true only if the rows use up every byte between the 128-byte header and the 769-byte
// palette block.
Decoded decode_pcx(const Bytes& f) {
  Decoded d;
  if (f.size() < 128 + 769 || f[0] != 10 || f[2] != 1 || f[3] != 8 || f[65] != 1) return d;
  auto u16 = [&](size_t o) { return f[o] | (f[o + 1] << 8); };
  d.width = u16(8) - u16(4) + 1;
  d.height = u16(10) - u16(6) + 1;
  int line = u16(66);
  size_t end = f.size() - 769;
  if (f[end] != 12) return d;
  d.palette.assign(f.begin() + end + 1, f.end());
  size_t p = 128;
  for (int y = 0; y < d.height; ++y) {
    Bytes row;
    while (static_cast<int>(row.size()) < line) {
      if (p >= end) return d;
      uint8_t b = f[p++];
      int n = 1;
      // Both top bits mark a run: the low six hold the count and the next byte the value, so C5 07
      // is five 7s.
      if ((b & 0xC0) == 0xC0) {
        n = b & 0x3F;
        if (p >= end) return d;
        b = f[p++];
      }
      row.insert(row.end(), n, b);
    }
    if (static_cast<int>(row.size()) != line) return d;  // a run crossed the row
    d.pixels.insert(d.pixels.end(), row.begin(), row.begin() + d.width);
  }
  d.encoded_bytes = p - 128;
  d.ok = p == end;
  return d;
}

class PcxTest : public DummyVideoTest {
 protected:
  void SetUp() override { vid_mode_640x480(); }
  // DrawTarget points into a vector local to the test, which is gone by now.
  void TearDown() override { DrawTarget = nullptr; }
  // The encoded rows of a one-row picture.
  Bytes encode_row(const Bytes& row) {
    // A fatal ASSERT can't be used in a function that returns a value. The name goes in as lower
    // case, but the file appears in upper case.
    EXPECT_TRUE(pcx_write_picture("row.pcx", row.data(), static_cast<int>(row.size()), 1, 0));
    Bytes f = read_file(dir.path() / "ROW.PCX");
    return Bytes(f.begin() + 128, f.end() - 769);
  }
  TempDir dir;
  ScopedCwd cwd{dir.path()};
  ExitTrap trap;
};

TEST_F(PcxTest, RunLengthVectors) {
  Bytes same(640, 5);
  Bytes expect;
  // A run holds at most 63 pixels: 640 = 10 x 63 + 10, and the last 10 become C0 + 0A = CA.
  for (int i = 0; i < 10; ++i) expect.insert(expect.end(), {0xFF, 5});
  expect.insert(expect.end(), {0xCA, 5});
  EXPECT_EQ(encode_row(same), expect);

  Bytes low(640), high(640);
  for (int i = 0; i < 640; ++i) {
    low[i] = static_cast<uint8_t>(0x10 + (i & 1));
    high[i] = static_cast<uint8_t>(0x80 + (i & 1));
  }
  // Single low values go out as they are. Those from 0x80 get a count byte of C1 each, which
  // doubles the row to 1280, though the format demands that only from 0xC0 up.
  EXPECT_EQ(encode_row(low), low);
  Bytes high_enc = encode_row(high);
  ASSERT_EQ(high_enc.size(), 1280u);
  EXPECT_EQ(high_enc[0], 0xC1);
  EXPECT_EQ(high_enc[1], 0x80);
  EXPECT_EQ(high_enc[3], 0x81);

  // 63 equal bytes close a run at once; the next equal byte starts a new one.
  Bytes row(64, 0x41);
  row.push_back(0x02);
  EXPECT_EQ(encode_row(row), (Bytes{0xFF, 0x41, 0xC1, 0x41, 0x02}));
  EXPECT_EQ(encode_row(Bytes{0x3F}), (Bytes{0x3F}));
  EXPECT_EQ(encode_row(Bytes{0xC0}), (Bytes{0xC1, 0xC0}));
}

TEST_F(PcxTest, NameChoiceSkipsShotsWithContent) {
  char name[13];
  pcx_choose_name(name);
  EXPECT_STREQ(name, "HS-PIC00.PCX");
  std::ofstream(dir.path() / "HS-PIC00.PCX");  // empty: counts as free
  pcx_choose_name(name);
  EXPECT_STREQ(name, "HS-PIC00.PCX");
  for (int n = 0; n <= 4; ++n) {
    std::ofstream out(dir.path() / ("HS-PIC0" + std::to_string(n) + ".PCX"));
    out << "x";
  }
  pcx_choose_name(name);
  EXPECT_STREQ(name, "HS-PIC05.PCX");
  // Fills the rest up to 98, leaving 99 as the last free two-digit number.
  for (int n = 5; n <= 98; ++n) {
    char other[13];
    std::snprintf(other, sizeof other, "HS-PIC%02d.PCX", n);
    std::ofstream out(dir.path() / other);
    out << "x";
  }
  pcx_choose_name(name);
  EXPECT_STREQ(name, "HS-PIC99.PCX");
}

TEST_F(PcxTest, ScreenshotDecodesToTheScreen) {
  Bytes screen(640 * 480);
  // Mixes the hard cases: bands 70 wide overflow a 63-pixel run, and past x = 600 each pixel
  // differs from the last, many of them needing a count byte.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) screen[y * 640 + x] = static_cast<uint8_t>((x / 70) * 16 + (y % 200 < 3 ? y : 0) + (x > 600 ? x : 0));
  DrawTarget = screen.data();
  for (int i = 0; i < 256; ++i) vid_set_color((i * 3) % 64, (i * 7) % 64, i % 64, i);  // blue, green, red
  for (int n = 0; n < 3; ++n) {
    std::ofstream out(dir.path() / ("HS-PIC0" + std::to_string(n) + ".PCX"));
    out << "old";
  }
  pcx_save_screenshot();
  Bytes f = read_file(dir.path() / "HS-PIC03.PCX");
  Decoded d = decode_pcx(f);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.width, 640);
  EXPECT_EQ(d.height, 480);
  EXPECT_EQ(d.pixels, screen);
  EXPECT_EQ(f.size(), 128 + d.encoded_bytes + 1 + 768);
  EXPECT_EQ(f[1], 5);
  EXPECT_EQ(f[66] | (f[67] << 8), 640);
  EXPECT_EQ(f[68], 1);
  for (int i = 0; i < 256; ++i) {
    // Red, green, blue, the reverse of the order set above. Repeating the top two bits at the
    // bottom stretches six bits to eight, so 63 gives 252 + 3 = 255.
    int six[3] = {i % 64, (i * 7) % 64, (i * 3) % 64};
    for (int k = 0; k < 3; ++k) ASSERT_EQ(d.palette[i * 3 + k], (six[k] << 2) | (six[k] >> 4)) << i;
  }
  EXPECT_EQ(d.palette[63 * 3], 255);
  EXPECT_EQ(read_file(dir.path() / "HS-PIC02.PCX").size(), 3u);
}

TEST_F(PcxTest, FailedWriteKeepsTheOldFileAndIsLogged) {
  {
    std::ofstream out(dir.path() / "FULL.PCX");
    out << "old";
  }
  Bytes screen(640 * 480, 3);
  {
    // Each row packs into 22 bytes, so the picture needs over 10,000 and hits the limit midway.
    // The inner block lifts the limit again before the checks.
    ScopedFileSizeLimit full(1000);
    EXPECT_FALSE(pcx_write_picture("full.pcx", screen.data(), 640, 480, 640));
  }
  EXPECT_EQ(read_file(dir.path() / "FULL.PCX"), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(trap.output(), "[Vrumm] Could not write FULL.PCX: writing failed (File too large); the old file is unchanged\n");
  // The first screenshot has no old file to keep.
  trap.clear();
  DrawTarget = screen.data();
  {
    ScopedFileSizeLimit full(1000);
    pcx_save_screenshot();
  }
  EXPECT_FALSE(fs::exists(dir.path() / "HS-PIC00.PCX"));
  EXPECT_EQ(trap.output(),
            "[Vrumm] Could not write HS-PIC00.PCX: writing failed (File too large); the file was not created\n");
  // Nothing half-written stands in the way of the next shot's name.
  char name[13];
  pcx_choose_name(name);
  EXPECT_STREQ(name, "HS-PIC00.PCX");
  // The same call succeeds once the limit is gone.
  EXPECT_TRUE(pcx_write_picture("full.pcx", screen.data(), 640, 480, 640));
}

}  // namespace
