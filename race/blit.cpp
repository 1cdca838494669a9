/*
 * Copies square sprites byte by byte into a linear 8-bit buffer, leaving the destination alone
 * where the source is 0, and splits and rounds doubles.
 */
#include "race/blit.h"

#include <algorithm>
#include <cmath>

#include "race/race_buffers.h"
#include "race/race_world.h"

namespace {
constexpr int64_t kBufferEnd = int64_t{kBackBufferPitch} * kBackBufferRows;
}

void gfx_blit_square_masked(int32_t x, int32_t y, const uint8_t* sprite, int n) {
  uint8_t* row0 = race_back_row(0);
  for (int r = 0; r < n; ++r) {
    const int64_t start = (int64_t{y} + r) * kBackBufferPitch + x;
    if (start >= kBufferEnd) break;
    // With x = 10, row -1 starts at -502 and is skipped, while row 0 starts at 10 and is drawn.
    if (start <= 0) continue;
    const uint8_t* src = sprite + r * n;
    uint8_t* dst = row0 + start;
    for (int c = 0; c < n; ++c)
      if (src[c]) dst[c] = src[c];
  }
}

void gfx_blit_8x8_masked(uint8_t* buffer, int32_t x, int32_t y, const uint8_t* sprite) {
  for (int r = 0; r < 8; ++r) {
    uint8_t* dst = buffer + (int64_t{y} + r) * kBackBufferPitch + x;
    for (int c = 0; c < 8; ++c)
      if (sprite[r * 8 + c]) dst[c] = sprite[r * 8 + c];
  }
}

double math_frac(double x) { return x - std::trunc(x); }

int32_t math_round(double x) {
  const double t = std::trunc(x);
  // 2.5 gives 3, while -2.7 gives -2 because its fraction, -0.7, is below 0.5.
  return static_cast<int32_t>(x - t < 0.5 ? t : std::trunc(x + 1));
}
