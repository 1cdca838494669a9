/*
 * Draws into buffers of one byte a pixel. Packed frames and dialogue boxes go to DrawTarget, taken
 * as 640 by 480, while the corner and bitmap blits write to the view they are given. Positions may
 * lie partly or wholly outside, as clipping is done here. A frame box is built from the other
 * helpers in order: interior, corner sprites, border lines.
 */
#include "core/draw.h"

#include <cstring>

#include "core/bpk.h"
#include "core/video.h"

uint8_t* CornerSets[2];

namespace {

constexpr int kPitch = 640;
constexpr int kRows = 480;

uint8_t g_frame_buffer[kPackedFrameBytes];

// Cuts the rectangle to the screen: x = -5 with w = 20 fills columns 0 to 14. An empty or negative
// size draws nothing, which small frame boxes rely on.
void fill_clipped(int x, int y, int w, int h, uint8_t colour) {
  uint8_t* t = DrawTarget;
  if (!t || w <= 0 || h <= 0) return;
  int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
  int x1 = x + w > kPitch ? kPitch : x + w, y1 = y + h > kRows ? kRows : y + h;
  for (int row = y0; row < y1; ++row)
    if (x1 > x0) std::memset(t + row * kPitch + x0, colour, static_cast<size_t>(x1 - x0));
}

}  // namespace

void gfx_draw_packed_96x64(int x, int y, int n, const uint8_t* packed, const int32_t* sizes, uint32_t packed_bytes) {
  if (!packed || !sizes || n < 0 || !DrawTarget) return;
  // A frame's offset is the sum of the sizes before it: with sizes 100, 80 and 120, frame 2 starts
  // at 180 and needs a set of at least 300 bytes. The 64-bit sum cannot overflow on large sizes.
  int64_t start = 0;
  for (int i = 0; i < n; ++i) {
    if (sizes[i] < 0) return;
    start += sizes[i];
    if (start >= packed_bytes) return;  // past the set: stop before reading further sizes
  }
  int64_t size = sizes[n];
  if (size <= 0 || start + size > packed_bytes) return;
  // The buffer is reused, so without this, pixels the unpacker leaves unwritten would show the
  // previous frame.
  std::memset(g_frame_buffer, 0, sizeof g_frame_buffer);
  bpk_unpack(g_frame_buffer, sizeof g_frame_buffer, packed + start, static_cast<size_t>(size));
  for (int row = 0; row < 64; ++row) {
    int ty = y + row;
    if (ty < 0 || ty >= kRows) continue;
    for (int col = 0; col < 96; ++col) {
      int tx = x + col;
      if (tx >= 0 && tx < kPitch) DrawTarget[ty * kPitch + tx] = g_frame_buffer[row * 96 + col];
    }
  }
}

SurfaceView* gfx_surface_init(uint8_t* pixels, int32_t width, int32_t height, SurfaceView* view) {
  view->pixels = pixels;
  view->width = width;
  view->height = height;
  return view;
}

// Sprite bytes of 0 are transparent. The result counts rows down to the bottom edge of the view,
// including those skipped above its top: in a view 480 high, y = 470 gives 10 and y = -5 gives 20.
int gfx_blit_corner(const SurfaceView* view, int x, int y, const uint8_t* sprite) {
  if (!view || !view->pixels || !sprite) return 0;
  int rows = view->height - y < kCornerHeight ? view->height - y : kCornerHeight;
  int cols = view->width - x < kCornerWidth ? view->width - x : kCornerWidth;
  if (rows <= 0) return 0;
  for (int r = 0; r < rows; ++r) {
    if (y + r < 0) continue;
    for (int c = 0; c < cols; ++c) {
      if (x + c < 0) continue;
      uint8_t v = sprite[r * kCornerWidth + c];
      if (v) view->pixels[(y + r) * view->width + x + c] = v;
    }
  }
  return rows;
}

void ui_draw_frame_box(int x, int y, int w, int h, int style) {
  if (!DrawTarget) return;
  fill_clipped(x + 2, y + 2, w - 6, h - 8, kFrameBoxInterior);

  const uint8_t* corners = CornerSets[style ? 0 : 1];
  uint8_t border = style ? 7 : 4;
  if (corners) {
    SurfaceView view;
    gfx_surface_init(DrawTarget, kPitch, kRows, &view);
    const int sprite = kCornerWidth * kCornerHeight;
    gfx_blit_corner(&view, x, y, corners);
    gfx_blit_corner(&view, x + w - 32, y, corners + sprite);
    gfx_blit_corner(&view, x, y + h - 20, corners + 2 * sprite);
    gfx_blit_corner(&view, x + w - 32, y + h - 20, corners + 3 * sprite);
  }
  // The lines span the gaps between the corners, 32 wide and 20 high: a box 200 wide gets 136
  // pixels here. They are drawn even when no corner sprites are loaded.
  fill_clipped(x + 32, y + 1, w - 64, 1, border);
  fill_clipped(x + 32, y + h - 7, w - 64, 1, border);
  fill_clipped(x + 1, y + 20, 1, h - 40, border);
  fill_clipped(x + w - 5, y + 20, 1, h - 40, border);
}

BitmapView* bmview_init(BitmapView* view, uint8_t* pixels, int32_t width, int32_t height) {
  view->pixels = pixels;
  view->width = width;
  view->height = height;
  view->x = 0;
  view->y = 0;
  view->clip_width = width;
  view->clip_height = height;
  return view;
}

BitmapView* bmview_set_pos(BitmapView* view, int32_t x, int32_t y) {
  view->x = x;
  view->y = y;
  return view;
}

BitmapView* bmview_set_clip(BitmapView* view, int32_t width, int32_t height) {
  view->clip_width = width;
  view->clip_height = height;
  return view;
}

void bmview_set_colour_key(BitmapView* view, int colour) { view->colour_key = colour & 0xFF; }

// Modes 0 and 1 take the size from the whole source, 2 and 3 from its clip size; odd modes skip
// pixels of the source's key colour. Each view's x and y give the start on its own side: a source
// at x = 10 with clip width 16 supplies columns 10 to 25.
void bmview_blit(BitmapView* dst, const BitmapView* src, int mode) {
  if (!dst || !src || !dst->pixels || !src->pixels || mode < 0 || mode > 3) return;
  int w = mode < 2 ? src->width : src->clip_width;
  int h = mode < 2 ? src->height : src->clip_height;
  bool keyed = mode == 1 || mode == 3;
  for (int i = 0; i < h; ++i) {
    int sy = src->y + i, dy = dst->y + i;
    if (sy < 0 || sy >= src->height || dy < 0 || dy >= dst->height) continue;
    for (int j = 0; j < w; ++j) {
      int sx = src->x + j, dx = dst->x + j;
      if (sx < 0 || sx >= src->width || dx < 0 || dx >= dst->width) continue;
      uint8_t v = src->pixels[static_cast<int64_t>(sy) * src->width + sx];
      if (keyed && v == static_cast<uint8_t>(src->colour_key)) continue;
      dst->pixels[static_cast<int64_t>(dy) * dst->width + dx] = v;
    }
  }
}
