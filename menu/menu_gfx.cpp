/*
 * Draws filled rectangles, sprites and background patches into DrawTarget and copies finished
 * rectangles from it to the screen. The public helpers first pass their rectangle through clip,
 * which rewrites it in place, so the row loops only meet offsets inside the target.
 */
#include "menu/menu_gfx.h"

#include <algorithm>
#include <cstring>

#include "core/video.h"
#include "menu/menu_res.h"

namespace {

// Cuts (x, y, w, h) to the screen; false when nothing is left.
bool clip(int& x, int& y, int& w, int& h, int* skip_x = nullptr, int* skip_y = nullptr) {
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + w, kMenuW), y1 = std::min(y + h, kMenuH);
  if (x1 <= x0 || y1 <= y0) return false;
  // The part cut off at the left and top, which gfx_sprite skips in its source: x -5 with w 20
  // gives skip_x 5, x 0 and w 15.
  if (skip_x) *skip_x = x0 - x;
  if (skip_y) *skip_y = y0 - y;
  x = x0;
  y = y0;
  w = x1 - x0;
  h = y1 - y0;
  return true;
}

}  // namespace

void gfx_fill(int x, int y, int w, int h, uint8_t colour) {
  if (!DrawTarget || !clip(x, y, w, h)) return;
  for (int r = 0; r < h; ++r) std::memset(DrawTarget + (y + r) * kMenuW + x, colour, static_cast<size_t>(w));
}

void gfx_present_rect(int x, int y, int w, int h) {
  if (!DrawTarget || !clip(x, y, w, h)) return;
  int32_t offset = y * kMenuW + x;
  vesa_blit_rect(offset, DrawTarget + offset, w, h);
}

void gfx_sprite(const uint8_t* pixels, int pitch, int x, int y, int w, int h, bool transparent) {
  int sx = 0, sy = 0;
  if (!DrawTarget || !pixels || !clip(x, y, w, h, &sx, &sy)) return;
  for (int r = 0; r < h; ++r) {
    const uint8_t* src = pixels + (sy + r) * pitch + sx;
    uint8_t* dst = DrawTarget + (y + r) * kMenuW + x;
    if (!transparent) {
      std::memcpy(dst, src, static_cast<size_t>(w));
      continue;
    }
    for (int c = 0; c < w; ++c)
      if (src[c]) dst[c] = src[c];
  }
}

void gfx_restore(int x, int y, int w, int h) {
  // With the background itself as the target, source and destination would be the same bytes,
  // which memcpy does not allow.
  if (!DrawTarget || !MenuBackground || DrawTarget == MenuBackground || !clip(x, y, w, h)) return;
  for (int r = 0; r < h; ++r) {
    int32_t offset = (y + r) * kMenuW + x;
    std::memcpy(DrawTarget + offset, MenuBackground + offset, static_cast<size_t>(w));
  }
}
