/*
 * Checks the palettes, bank-crossing copies and presents of the two screen modes by comparing what
 * the calls leave in memory or in the window with values worked out separately. The present test
 * shows a frame, reads the window back, then draws the same picture through SDL's own texture
 * path. That second drawing replaces the window's content, so the first read-back has to come
 * before it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "core/video.h"
#include "test_support.h"

namespace {

// DrawTarget is cleared after each test because one test points it at a local vector, which is
// gone once the test body returns.
class VideoTest : public DummyVideoTest {
 protected:
  void TearDown() override { DrawTarget = nullptr; }
};

TEST_F(VideoTest, PaletteComponentsWidenFromSixBits) {
  vid_mode_640x480();
  vid_set_color(63, 0, 0, 5);  // blue, green, red
  uint8_t rgb[3];
  vid_get_color(rgb, 5);
  // Colours go in as blue, green, red and come back as red, green, blue, still on the 0 to 63
  // scale.
  EXPECT_EQ(rgb[0], 0);
  EXPECT_EQ(rgb[1], 0);
  EXPECT_EQ(rgb[2], 63);
  vid_set_color(10, 20, 30, 7);
  vid_get_color(rgb, 7);
  EXPECT_EQ(rgb[0], 30);
  EXPECT_EQ(rgb[1], 20);
  EXPECT_EQ(rgb[2], 10);
  uint8_t pal[768];
  vid_get_palette(pal);
  EXPECT_EQ(pal[7 * 3], 30);
}

TEST_F(VideoTest, ScreensKeepTheirOwnPalettesAndModeOffIgnoresCalls) {
  vid_mode_640x480();
  vid_set_color(1, 2, 3, 9);
  vid_mode_320x200();
  EXPECT_EQ(vid_mode(), 1);
  vid_set_color(40, 40, 40, 9);
  vid_mode_640x480();
  uint8_t rgb[3];
  vid_get_color(rgb, 9);
  EXPECT_EQ(rgb[0], 3);
  vid_mode_off();
  // Set while no mode is on, so it must be dropped: entry 9 still has red 3 when the mode returns
  // below.
  vid_set_color(50, 50, 50, 9);
  uint8_t untouched[3] = {99, 99, 99};
  vid_get_color(untouched, 9);
  EXPECT_EQ(untouched[0], 99);
  vid_present();  // does nothing, must not crash
  vid_mode_640x480();
  vid_get_color(rgb, 9);
  EXPECT_EQ(rgb[0], 3);
}

TEST_F(VideoTest, BankingTestFindsDistinctBanks) {
  ScreenBuffer640[0] = 5;
  ScreenBuffer640[65536] = 5;
  EXPECT_EQ(vesa_test_banking(), 0);
  EXPECT_EQ(ScreenBuffer640[0], 0);
  EXPECT_EQ(ScreenBuffer640[65536], 0);
}

TEST_F(VideoTest, ScreenCopiesMatchTheTarget) {
  std::vector<uint8_t> target(kScreen640Bytes);
  for (size_t i = 0; i < target.size(); ++i) target[i] = static_cast<uint8_t>(i * 7 + i / 640);
  DrawTarget = target.data();
  std::memset(ScreenBuffer640, 0, kScreen640Bytes);
  vesa_copy_lower();
  // 196608 is 3 * 65536, so the byte before it ends the third bank. The target holds 44 there, so
  // a zero shows that the lower copy left it alone.
  EXPECT_EQ(ScreenBuffer640[196607], 0);
  EXPECT_EQ(0, std::memcmp(ScreenBuffer640 + 196608, target.data() + 196608, kScreen640Bytes - 196608));
  vesa_copy_screen();
  EXPECT_EQ(0, std::memcmp(ScreenBuffer640, target.data(), kScreen640Bytes));
}

TEST_F(VideoTest, RectanglesStraddlingBanksAreCopiedExactly) {
  std::vector<uint8_t> target(kScreen640Bytes);
  // Values run from 1 to 251, so a skipped byte shows as 0, and bytes 65536 apart differ because
  // 251 does not divide 65536.
  for (size_t i = 0; i < target.size(); ++i) target[i] = static_cast<uint8_t>(i % 251 + 1);
  // Row 0 of the first case crosses a bank after 536 bytes, the second case ends a row exactly on
  // the boundary, and the third splits its first row 10 and 10.
  struct Case {
    int offset, width, height;
  } cases[] = {{65000, 600, 3}, {65536 - 640, 640, 2}, {4 * 65536 - 10, 20, 5}, {0, 640, 480}};
  for (auto c : cases) {
    std::memset(ScreenBuffer640, 0, kScreen640Bytes);
    EXPECT_EQ(vesa_blit_rect(c.offset, target.data() + c.offset, c.width, c.height), c.height);
    for (int row = 0; row < c.height; ++row) {
      int o = c.offset + row * 640;
      ASSERT_EQ(0, std::memcmp(ScreenBuffer640 + o, target.data() + o, c.width)) << c.offset << " row " << row;
      if (o > 0 && c.width < 640) {
        EXPECT_EQ(ScreenBuffer640[o - 1], 0) << c.offset;
      }
    }
  }
}

TEST_F(VideoTest, RectanglePastTheScreenEndIsCut) {
  std::vector<uint8_t> src(640 * 4, 0xAB);
  // The offset is 307160, which leaves 40 bytes: the first row must be cut to them, not dropped.
  int offset = 479 * 640 + 600;
  vesa_blit_rect(offset, src.data(), 100, 4);  // would run 60 bytes and 3 rows past the end
  EXPECT_EQ(ScreenBuffer640[kScreen640Bytes - 1], 0xAB);
}

// What a present leaves in the window, read back from the renderer.
std::vector<uint32_t> shown_window() {
  SDL_Renderer* r = vid_renderer();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4);
  return out;
}

// The window as a texture made afresh from an 8-bit picture would show it:
// the renderer's own conversion and scaling, independent of the present path.
std::vector<uint32_t> reference_window(uint8_t* pixels, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceFrom(pixels, w, h, 8, w, 0, 0, 0, 0);
  SDL_Color colours[256];
  for (int i = 0; i < 256; ++i) {
    uint8_t c[3];
    vid_get_color(c, i);
    // Copies the top two of the six bits into the low two, so 63 becomes 255 and 32 becomes 130.
    auto widen = [](uint8_t v) { return static_cast<Uint8>(v * 4 | v / 16); };
    colours[i] = SDL_Color{widen(c[0]), widen(c[1]), widen(c[2]), 255};
  }
  SDL_SetPaletteColors(s->format->palette, colours, 0, 256);
  SDL_Texture* t = SDL_CreateTextureFromSurface(vid_renderer(), s);
  SDL_RenderCopy(vid_renderer(), t, nullptr, nullptr);
  SDL_RenderPresent(vid_renderer());
  SDL_DestroyTexture(t);
  SDL_FreeSurface(s);
  return shown_window();
}

TEST_F(VideoTest, PresentShowsEachScreenThroughItsCurrentPalette) {
  ASSERT_NE(vid_renderer(), nullptr);
  struct Case {
    void (*mode)();
    uint8_t* screen;
    int w, h;
  } cases[] = {{vid_mode_640x480, ScreenBuffer640, 640, 480}, {vid_mode_320x200, ScreenBuffer320, 320, 200}};
  for (const Case& c : cases) {
    c.mode();
    // Eight-pixel blocks step the index by 1 across and 3 down; the last block at 640x480 is 79 +
    // 177 = 256, which wraps to 0.
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) c.screen[y * c.w + x] = static_cast<uint8_t>((x / 8 + y / 8 * 3) % 256);
    for (int i = 0; i < 256; ++i) vid_set_color(i % 64, (i * 5) % 64, (i * 11) % 64, i);
    // Twice, changing pixels and palette in between: each present shows what is current.
    for (int round = 0; round < 2; ++round) {
      vid_present();
      std::vector<uint32_t> shown = shown_window();
      std::vector<uint8_t> copy(c.screen, c.screen + c.w * c.h);
      ASSERT_EQ(shown, reference_window(copy.data(), c.w, c.h)) << c.w << " round " << round;
      // Rows 10 to 29 and entry 3 change only after the comparison, so the second round fails if a
      // present reuses the old picture or palette.
      std::memset(c.screen + c.w * 10, 77, c.w * 20);
      vid_set_color(63, 63, 0, 3);
    }
  }
  vid_mode_640x480();
}

}  // namespace
