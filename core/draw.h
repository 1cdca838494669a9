// Drawing primitives of the 640x480 menus: packed 96x64 frames, the dialogue
// frame box and its corner sprites, and a windowed bitmap blit. Every write is
// clipped to its target.
#pragma once
#include <cstdint>

struct SurfaceView {
  uint8_t* pixels;
  int32_t width;
  int32_t height;
};

struct BitmapView {
  uint8_t* pixels;
  int32_t width;  // row length
  int32_t height;
  int32_t x;
  int32_t y;
  int32_t clip_width;
  int32_t clip_height;
  int32_t colour_key;
};

inline constexpr int kCornerWidth = 32;
inline constexpr int kCornerHeight = 20;
inline constexpr int kCornerSetBytes = 4 * kCornerWidth * kCornerHeight;  // 2560
inline constexpr int kPackedFrameBytes = 96 * 64;
inline constexpr uint8_t kFrameBoxInterior = 196;

// "corn3a.bpk" (style non-zero) and "corn3b.bpk" (style 0): top-left,
// top-right, bottom-left, bottom-right sprites of 32x20; null while not loaded.
extern uint8_t* CornerSets[2];

// Draws frame n of a set of BPK-packed 96x64 frames opaque at (x, y). `sizes`
// holds the packed size of each frame in order; `packed_bytes` is the size of
// the set, and a frame that does not lie inside it draws nothing.
void gfx_draw_packed_96x64(int x, int y, int n, const uint8_t* packed, const int32_t* sizes, uint32_t packed_bytes);
void ui_draw_frame_box(int x, int y, int width, int height, int style);
int gfx_blit_corner(const SurfaceView* view, int x, int y, const uint8_t* sprite);
SurfaceView* gfx_surface_init(uint8_t* pixels, int32_t width, int32_t height, SurfaceView* view);

BitmapView* bmview_init(BitmapView* view, uint8_t* pixels, int32_t width, int32_t height);
BitmapView* bmview_set_pos(BitmapView* view, int32_t x, int32_t y);
BitmapView* bmview_set_clip(BitmapView* view, int32_t width, int32_t height);
void bmview_set_colour_key(BitmapView* view, int colour);
void bmview_blit(BitmapView* dst, const BitmapView* src, int mode);
