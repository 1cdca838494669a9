// Small conversions the race drawing shares: track points to screen points,
// truncation of doubles, degrees to radians and tick differences.
#pragma once
#include <cmath>
#include <cstdint>

#include "core/timer.h"
#include "race/race_world.h"

// Truncation toward zero, held inside the 32-bit range (NaN gives 0), so a
// runaway value draws out of sight instead of overflowing.
inline int32_t draw_trunc(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// Degrees to radians with the race's own value of pi.
inline double draw_angle(double degrees) { return 3.14159265359 * degrees / 180; }

// Ticks since `tick` on the wrapping tick counter.
inline int32_t ticks_since(int32_t tick) {
  return static_cast<int32_t>(static_cast<uint32_t>(timer_counter()) - static_cast<uint32_t>(tick));
}

// A track point's screen column (panel included) and row.
inline int32_t screen_col(int32_t track_x) { return track_x - Race.view.scroll_x + Race.view.panel_width; }
inline int32_t screen_row(int32_t track_y) { return track_y - Race.view.scroll_y; }
