/*
 * Moves pixels between the track picture and the callers' buffers. The rectangle functions ask
 * clip which of their own rows and columns fall inside the picture, then picture_at turns a
 * position into an address. picture_at checks nothing itself, so the clip, or the bounds test in
 * track_remap_pixel, must come first.
 */
#include "race/track_stamp.h"

#include <algorithm>

#include "race/race_world.h"

namespace {

// The part of a w x h rectangle at (left, top) that lies inside the picture,
// as ranges of its own rows and columns.
struct Clip {
  int r0, r1, c0, c1;
  bool empty() const { return r0 >= r1 || c0 >= c1; }
};

Clip clip(int64_t left, int64_t top, int w, int h) {
  const int64_t pw = Race.track.width, ph = Race.track.height;
  if (!Race.buffers.track_picture) return Clip{0, 0, 0, 0};
  // For a 16-wide sprite in a 1000-wide picture, left -3 gives columns 3 to 16 (end excluded),
  // left 990 gives 0 to 10, and left -20 gives 16 to 16, which is empty.
  return Clip{static_cast<int>(std::clamp<int64_t>(-top, 0, h)), static_cast<int>(std::clamp<int64_t>(ph - top, 0, h)),
              static_cast<int>(std::clamp<int64_t>(-left, 0, w)), static_cast<int>(std::clamp<int64_t>(pw - left, 0, w))};
}

uint8_t* picture_at(int64_t x, int64_t y) { return Race.buffers.track_picture + y * Race.track.width + x; }

}  // namespace

void track_stamp_masked(int64_t left, int64_t top, const uint8_t* sprite, int w, int h) {
  const Clip k = clip(left, top, w, h);
  if (k.empty()) return;
  for (int r = k.r0; r < k.r1; ++r) {
    uint8_t* dst = picture_at(left + k.c0, top + r);
    const uint8_t* src = sprite + r * w + k.c0;
    for (int c = 0; c < k.c1 - k.c0; ++c)
      if (src[c]) dst[c] = src[c];
  }
}

void track_save_rect(int64_t left, int64_t top, int w, int h, uint8_t* out) {
  // Cleared before the early return, so out is filled even when nothing overlaps the picture.
  std::fill_n(out, w * h, uint8_t{0});
  const Clip k = clip(left, top, w, h);
  if (k.empty()) return;
  for (int r = k.r0; r < k.r1; ++r)
    std::copy_n(picture_at(left + k.c0, top + r), k.c1 - k.c0, out + r * w + k.c0);
}

void track_restore_rect(int64_t left, int64_t top, int w, int h, const uint8_t* saved) {
  const Clip k = clip(left, top, w, h);
  if (k.empty()) return;
  for (int r = k.r0; r < k.r1; ++r)
    std::copy_n(saved + r * w + k.c0, k.c1 - k.c0, picture_at(left + k.c0, top + r));
}

void track_remap_pixel(int64_t x, int64_t y, const uint8_t table[256]) {
  if (!Race.buffers.track_picture || x < 0 || y < 0 || x >= Race.track.width || y >= Race.track.height) return;
  uint8_t* p = picture_at(x, y);
  *p = table[*p];
}
