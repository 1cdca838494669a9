#include <gtest/gtest.h>

#include <vector>

#include "core/draw.h"
#include "core/video.h"
#include "format/bpk.h"

namespace {

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target.assign(640 * 480, 0);
    DrawTarget = target.data();
    // Corner q is solid colour 200 + q in its own quadrant of set A, 210 + q in set B.
    for (int set = 0; set < 2; ++set) {
      corners[set].assign(kCornerSetBytes, 0);
      for (int q = 0; q < 4; ++q)
        for (int i = 0; i < 640; ++i) corners[set][q * 640 + i] = static_cast<uint8_t>(200 + 10 * set + q);
      CornerSets[set] = corners[set].data();
    }
  }
  void TearDown() override {
    DrawTarget = nullptr;
    CornerSets[0] = CornerSets[1] = nullptr;
  }
  uint8_t at(int x, int y) const { return target[y * 640 + x]; }
  std::vector<uint8_t> target;
  std::vector<uint8_t> corners[2];
};

TEST_F(DrawTest, FrameBoxLayout) {
  CornerSets[0] = nullptr;  // lines and fill first, without corners over them
  ui_draw_frame_box(100, 50, 200, 100, 1);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      uint8_t want = 0;
      if (y >= 52 && y <= 143 && x >= 102 && x < 102 + 194) want = 196;
      if ((y == 51 || y == 143) && x >= 132 && x <= 267) want = 7;
      if ((x == 101 || x == 295) && y >= 70 && y <= 129) want = 7;
      ASSERT_EQ(at(x, y), want) << x << "," << y;
    }
  CornerSets[0] = corners[0].data();
  ui_draw_frame_box(100, 50, 200, 100, 1);
  struct Corner {
    int x, y;
    uint8_t colour;
  } cs[] = {{100, 50, 200}, {268, 50, 201}, {100, 130, 202}, {268, 130, 203}};
  for (auto c : cs) {
    EXPECT_EQ(at(c.x, c.y), c.colour);
    EXPECT_EQ(at(c.x + 31, c.y + 19), c.colour);
  }
  EXPECT_EQ(at(300, 150), 0);
  // Style 0 takes the other corners and colour 4.
  ui_draw_frame_box(300, 300, 100, 60, 0);
  EXPECT_EQ(at(300, 300), 210);
  EXPECT_EQ(at(332, 301), 4);
  EXPECT_EQ(at(301, 320), 4);
}

TEST_F(DrawTest, BoxesAndCornersAreClipped) {
  ui_draw_frame_box(600, 450, 200, 100, 1);
  ui_draw_frame_box(-50, -30, 120, 80, 0);
  EXPECT_EQ(at(639, 479), 196);
  EXPECT_EQ(at(0, 0), 196);
  SurfaceView view;
  gfx_surface_init(target.data(), 640, 480, &view);
  EXPECT_EQ(gfx_blit_corner(&view, 620, 470, corners[0].data()), 10);
  EXPECT_EQ(at(639, 479), 200);
  EXPECT_EQ(gfx_blit_corner(&view, 0, 480, corners[0].data()), 0);
  EXPECT_EQ(gfx_blit_corner(&view, -10, -5, corners[0].data()), 20);
  EXPECT_EQ(at(21, 14), 200);
  EXPECT_EQ(at(22, 14), 196);
}

TEST_F(DrawTest, BitmapBlitModes) {
  // A 6x4 source strip of two 3x4 frames; pixel value = 10 * row + column, key 11.
  std::vector<uint8_t> src_px(24);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 6; ++c) src_px[r * 6 + c] = static_cast<uint8_t>(10 * r + c + 1);
  BitmapView src;
  bmview_init(&src, src_px.data(), 6, 4);
  EXPECT_EQ(src.clip_width, 6);
  EXPECT_EQ(src.x, 0);
  bmview_set_colour_key(&src, 0x10B);  // low 8 bits: 11
  EXPECT_EQ(src.colour_key, 11);
  struct Case {
    int mode, sx, cw, ch;
    std::vector<uint8_t> row0;  // first row of an 8-wide destination after the blit
  } cases[] = {
      {0, 0, 6, 4, {1, 2, 3, 4, 5, 6, 0xEE, 0xEE}},
      {1, 0, 6, 4, {1, 2, 3, 4, 5, 6, 0xEE, 0xEE}},
      {2, 3, 3, 2, {4, 5, 6, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      {3, 0, 2, 2, {1, 2, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      {4, 0, 6, 4, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> dst_px(8 * 5, 0xEE);
    BitmapView dst;
    bmview_init(&dst, dst_px.data(), 8, 5);
    bmview_set_pos(&src, c.sx, 0);
    bmview_set_clip(&src, c.cw, c.ch);
    bmview_blit(&dst, &src, c.mode);
    EXPECT_EQ(std::vector<uint8_t>(dst_px.begin(), dst_px.begin() + 8), c.row0) << "mode " << c.mode;
    uint8_t second_row_first = dst_px[8];
    if (c.mode == 1 || c.mode == 3) {
      EXPECT_EQ(second_row_first, 0xEE) << c.mode;  // 11 is the key
    }
    if (c.mode == 0) {
      EXPECT_EQ(second_row_first, 11);
      EXPECT_EQ(dst_px[3 * 8 + 5], 36);
    }
  }
  // Windows that reach past either bitmap copy only what lies inside both.
  std::vector<uint8_t> dst_px(8 * 5, 0xEE);
  BitmapView dst;
  bmview_init(&dst, dst_px.data(), 8, 5);
  bmview_set_pos(&dst, 5, 3);
  bmview_set_pos(&src, 4, 2);
  bmview_set_clip(&src, 100, 100);
  bmview_blit(&dst, &src, 2);
  EXPECT_EQ(dst_px[3 * 8 + 5], 25);
  EXPECT_EQ(dst_px[4 * 8 + 6], 36);
  EXPECT_EQ(dst_px[4 * 8 + 7], 0xEE);  // source column 6 does not exist
}

TEST_F(DrawTest, PackedFramesStartAtTheSumOfTheSizesBefore) {
  std::vector<uint8_t> packed;
  std::vector<int32_t> sizes;
  for (int f = 0; f < 4; ++f) {
    std::vector<uint8_t> frame(kPackedFrameBytes);
    for (int i = 0; i < kPackedFrameBytes; ++i) frame[i] = static_cast<uint8_t>(f * 40 + (i % 96) / 10);
    std::vector<uint8_t> p = bpk_format::encode(frame);
    sizes.push_back(static_cast<int32_t>(p.size()));
    packed.insert(packed.end(), p.begin(), p.end());
  }
  auto bytes = static_cast<uint32_t>(packed.size());
  std::fill(target.begin(), target.end(), 0xEE);
  gfx_draw_packed_96x64(10, 20, 0, packed.data(), sizes.data(), bytes);
  EXPECT_EQ(at(10, 20), 0);  // opaque: colour 0 is written too
  EXPECT_EQ(at(105, 83), 9);
  EXPECT_EQ(at(106, 83), 0xEE);
  EXPECT_EQ(at(10, 84), 0xEE);
  gfx_draw_packed_96x64(200, 100, 3, packed.data(), sizes.data(), bytes);
  EXPECT_EQ(at(200, 100), 120);
  EXPECT_EQ(at(295, 163), 129);
  // Clipped at the edges of the target.
  gfx_draw_packed_96x64(600, 450, 1, packed.data(), sizes.data(), bytes);
  EXPECT_EQ(at(639, 479), 43);
  // A frame that does not lie inside the set draws nothing.
  std::vector<uint8_t> before = target;
  gfx_draw_packed_96x64(0, 0, 3, packed.data(), sizes.data(), bytes - 1);
  std::vector<int32_t> bad = {sizes[0], -5, sizes[2], sizes[3]};
  gfx_draw_packed_96x64(0, 0, 2, packed.data(), bad.data(), bytes);
  gfx_draw_packed_96x64(0, 0, -1, packed.data(), sizes.data(), bytes);
  // A frame number past a short size table stops once the sizes pass the set.
  std::vector<int32_t> short_table = {static_cast<int32_t>(bytes), 1};
  gfx_draw_packed_96x64(0, 0, 50, packed.data(), short_table.data(), bytes);
  EXPECT_EQ(target, before);
}

}  // namespace
