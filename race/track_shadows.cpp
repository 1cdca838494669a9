// The track's static shadows: triangles on the track plane that darken what
// lies under them through the shadow remap. They are not projected.
#include <algorithm>
#include <cstdlib>

#include "race/fillers.h"
#include "race/race_world.h"
#include "race/scenery.h"

// Moves each shadow triangle's corners into view coordinates and passes those that survive the
// view test to tri_fill_remap. Corner numbers are checked against the point count before they
// index anything, and a triangle with a bad one is skipped whole. x is shifted by panel_width only
// after the view test.
void fx_draw_track_shadows() {
  const TrackShadows& s = Race.shadows;
  const RaceView& view = Race.view;
  const int triangles = std::clamp(s.triangle_count, 0, kMaxShadowTriangles);
  const int points = std::clamp(s.point_count, 0, kMaxShadowPoints);
  // With half at 160, 0 and 320 count as outside and 1 to 319 as inside; the 64-bit difference
  // cannot overflow.
  auto outside = [](int32_t v, int32_t half) { return std::abs(int64_t{v} - half) >= half; };
  for (int t = 0; t < triangles; ++t) {
    const int32_t corner[3] = {s.tri_a[t], s.tri_b[t], s.tri_c[t]};
    int32_t x[3], y[3];
    bool usable = true, x_out = true, y_out = true;
    for (int k = 0; k < 3; ++k) {
      if (corner[k] < 0 || corner[k] >= points) {
        usable = false;
        break;
      }
      x[k] = s.shadow_x[corner[k]] - view.scroll_x;
      y[k] = s.shadow_y[corner[k]] - view.scroll_y;
      x_out = x_out && outside(x[k], view.half_width);
      y_out = y_out && outside(y[k], view.half_height);
    }
    if (!usable || x_out || y_out) continue;
    const int32_t p = view.panel_width;
    tri_fill_remap(Race.remaps.shadow, y[2], x[2] + p, y[1], x[1] + p, y[0], x[0] + p);
  }
}
