// The triangle fillers as pixel tables: spans from the 16.16 edges, corner
// order, zero height, clipping at rows 0 and 200 and at the row edges, and
// the interpolated colour steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

#include "race/fillers.h"
#include "race_draw_rig.h"

namespace {

using race_rig::lines;
using race_rig::picture;
using race_rig::px;
using race_rig::RaceDraw;

class Fillers : public RaceDraw {};

struct Corner {
  int32_t y, x;
};

// Fills a triangle with colour 9 through each of the three fills.
enum class Fill { kFlat, kRemap, kGouraud };
void fill(Fill how, Corner a, Corner b, Corner c) {
  static uint8_t to9[256];
  std::fill(std::begin(to9), std::end(to9), 9);
  switch (how) {
    case Fill::kFlat:
      tri_fill_flat(0x309, a.y, a.x, b.y, b.x, c.y, c.x);  // only the low byte is the colour
      break;
    case Fill::kRemap:
      tri_fill_remap(to9, a.y, a.x, b.y, b.x, c.y, c.x);
      break;
    case Fill::kGouraud:
      tri_fill_gouraud(9, a.y, a.x, 9, b.y, b.x, 9, c.y, c.x);
      break;
  }
}

// Worked by hand from the edge tables: x at row r is x0 + 0.5 + (r - y0) * dx/dy,
// a row fills from the smaller edge's whole part up to the larger one's, less one.
const std::string kFlatBottom = lines({
    ".........",  // the apex row has an empty span
    "...##....", "..####...", ".######..",
    ".........",  // the bottom row is never filled
});
const std::string kScalene = lines({
    ".......",
    "###....",  // long edge at 0.83, short at 3.5
    ".#####.",
    ".####..",
    ".###...",
    "..#....",
    ".......",
});

TEST_F(Fillers, EveryFillAndEveryCornerOrderGivesTheSamePixels) {
  struct Shape {
    std::array<Corner, 3> corners;
    int w, h;
    const std::string& want;
  } shapes[] = {
      {{{{0, 4}, {4, 0}, {4, 8}}}, 9, 5, kFlatBottom},
      {{{{0, 0}, {2, 6}, {6, 2}}}, 7, 7, kScalene},
  };
  for (const Shape& s : shapes) {
    for (Fill how : {Fill::kFlat, Fill::kRemap, Fill::kGouraud}) {
      std::array<int, 3> order = {0, 1, 2};
      do {
        std::memset(race_rig::whole_buffer(), race_rig::kBlank, kBackBufferBytes);
        fill(how, s.corners[order[0]], s.corners[order[1]], s.corners[order[2]]);
        EXPECT_EQ(picture(0, 0, s.w - 1, s.h - 1, 9), s.want)
            << "fill " << int(how) << " order " << order[0] << order[1] << order[2];
      } while (std::next_permutation(order.begin(), order.end()));
    }
  }
}

TEST_F(Fillers, ZeroHeightDrawsNothing) {
  fill(Fill::kFlat, {5, 0}, {5, 40}, {5, 20});
  fill(Fill::kGouraud, {5, 0}, {5, 40}, {5, 20});
  const std::string blank_row = std::string(41, '.') + '\n';
  EXPECT_EQ(picture(0, 4, 40, 6), blank_row + blank_row + blank_row);
}

TEST_F(Fillers, ClippedRowsKeepTheSpansTheyWouldHave) {
  // A triangle crossing row 0 fills rows 0.. exactly as the same triangle 30
  // rows lower fills rows 30..; one crossing row 200 stops at row 199.
  fill(Fill::kFlat, {-10, 40}, {20, 10}, {12, 70});
  const std::string clipped = picture(0, 0, 80, 19);
  std::memset(race_rig::whole_buffer(), race_rig::kBlank, kBackBufferBytes);
  fill(Fill::kFlat, {20, 40}, {50, 10}, {42, 70});
  EXPECT_EQ(clipped, picture(0, 30, 80, 49));

  std::memset(race_rig::whole_buffer(), race_rig::kBlank, kBackBufferBytes);
  fill(Fill::kFlat, {-100, -200}, {400, -150}, {150, 600});
  const uint8_t* whole = race_rig::whole_buffer();
  for (int i = 0; i < kBackBufferLead; ++i) ASSERT_EQ(whole[i], race_rig::kBlank) << "lead byte " << i;
  for (uint32_t i = kBackBufferLead + 200 * kBackBufferPitch; i < kBackBufferBytes; ++i)
    ASSERT_EQ(whole[i], race_rig::kBlank) << "tail byte " << i;
  EXPECT_EQ(px(100, 0), 9);
  EXPECT_EQ(px(100, 199), 9);
}

TEST_F(Fillers, SpansStopAtTheRowEdges) {
  // A band far wider than the buffer row: each row fills all 512 bytes of its
  // own row and nothing of the rows beside it.
  for (Fill how : {Fill::kFlat, Fill::kGouraud}) {
    std::memset(race_rig::whole_buffer(), race_rig::kBlank, kBackBufferBytes);
    fill(how, {10, -3000}, {20, -3000}, {20, 3000});
    fill(how, {10, -3000}, {10, 3000}, {20, 3000});
    for (int row = 9; row <= 20; ++row) {
      const uint8_t* r = race_back_row(row);
      const long filled = std::count(r, r + kBackBufferPitch, 9);
      EXPECT_EQ(filled, row >= 10 && row < 20 ? kBackBufferPitch : 0) << "row " << row << " fill " << int(how);
    }
  }
}

TEST_F(Fillers, InterpolatedShadesStepAcrossTheMiddleRow) {
  // Flat-topped right triangles, shade 10 at the right angle and 18 at the far
  // top corner: one step of +-1 a pixel, measured on the middle row, serves every row.
  tri_fill_gouraud(10, 0, 0, 18, 0, 8, 10, 8, 0);  // right angle at the left
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(px(x, y), x < 8 - y ? 10 + x : race_rig::kBlank) << x << "," << y;

  std::memset(race_rig::whole_buffer(), race_rig::kBlank, kBackBufferBytes);
  tri_fill_gouraud(10, 0, 40, 18, 0, 32, 10, 8, 40);  // mirrored: right angle at the right
  for (int y = 0; y < 8; ++y)
    for (int x = 32; x < 41; ++x) EXPECT_EQ(px(x, y), x >= 32 + y && x < 40 ? 18 - (x - 32) : race_rig::kBlank);

  // Apex on top: the top row is empty, so the step must come from the middle
  // row (width 4, shades 10.5 and 14.5), giving +1 a pixel from each row's left edge.
  std::memset(race_rig::whole_buffer(), race_rig::kBlank, kBackBufferBytes);
  tri_fill_gouraud(10, 0, 4, 10, 8, 0, 18, 8, 8);
  EXPECT_EQ(picture(0, 0, 8, 1), lines({".........", "....#...."}));
  for (int x = 1; x <= 7; ++x) EXPECT_EQ(px(x, 7), 9 + x) << x;
}

TEST_F(Fillers, RemapReadsWhatLiesBeneath) {
  uint8_t plus3[256];
  for (int i = 0; i < 256; ++i) plus3[i] = static_cast<uint8_t>(i + 3);
  px(3, 2) = 50;
  tri_fill_remap(plus3, 0, 4, 4, 0, 4, 8);
  EXPECT_EQ(px(3, 2), 53);
  EXPECT_EQ(px(4, 2), race_rig::kBlank + 3);
  EXPECT_EQ(px(0, 2), race_rig::kBlank);
}

TEST_F(Fillers, WildCornersWrapWithoutOverflowOrStrayWrites) {
  // Corners near the 32-bit limits: the fixed point wraps (defined, checked by
  // the sanitizer build) and nothing lands outside the 200 rows.
  const int32_t big = INT32_MAX - 5, small = INT32_MIN + 5;
  fill(Fill::kFlat, {small, small}, {big, big}, {0, big});
  fill(Fill::kGouraud, {small, 0}, {big, small}, {100, big});
  fill(Fill::kRemap, {-30000, 40000}, {30000, -40000}, {5, 5});
  const uint8_t* whole = race_rig::whole_buffer();
  for (int i = 0; i < kBackBufferLead; ++i) ASSERT_EQ(whole[i], race_rig::kBlank);
  for (uint32_t i = kBackBufferLead + 200 * kBackBufferPitch; i < kBackBufferBytes; ++i)
    ASSERT_EQ(whole[i], race_rig::kBlank);
}

TEST(FillerEdges, ScanStoresOnlyTheTableRows) {
  std::vector<int32_t> table(kEdgeRows, 7);
  tri_edge_scan(0, 10, 0, -500, 500, table.data());          // 1000 rows from row -500, x 0 to 10
  EXPECT_EQ(table[0], 32768 + 100 * 655);                    // row -400 is 100 rows in; step 10/1000 = 655
  EXPECT_EQ(table[kEdgeRows - 1 - 100], 32768 + 999 * 655);  // row 499, the last one of the edge
  EXPECT_EQ(table[900], 7);                                  // row 500 is past the edge

  std::fill(table.begin(), table.end(), 7);
  tri_edge_scan(1, 5, 3, 10, 12, table.data());  // shade edges take one more row
  EXPECT_EQ(table[410], (3 << 16) + 32768);
  EXPECT_EQ(table[412], (5 << 16) + 32768);
  EXPECT_EQ(table[413], 7);
  tri_edge_scan(1, 5, 3, 20, 20, table.data());  // no rows, nothing stored
  EXPECT_EQ(table[420], 7);
}

TEST(FillerEdges, ClipKeepsRowsZeroTo200) {
  struct Case {
    int32_t top, bottom;
    bool any;
    int32_t top_after, bottom_after;
  } cases[] = {
      {-5, 10, true, 0, 10},       {-5, 0, false, 0, 0}, {190, 250, true, 190, 200},
      {200, 250, false, 200, 200}, {5, 5, false, 5, 5},  {-10, 300, true, 0, 200},
  };
  for (const Case& c : cases) {
    int32_t top = c.top, bottom = c.bottom;
    EXPECT_EQ(tri_clip_y(top, bottom), c.any) << c.top << ".." << c.bottom;
    if (c.any) {
      EXPECT_EQ(top, c.top_after);
      EXPECT_EQ(bottom, c.bottom_after);
    }
  }
}

}  // namespace
