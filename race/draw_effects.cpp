// The cars' short-lived effects: tyre smoke, muzzle flashes, the three-stage
// impact sparks and the boost flame.
#include <algorithm>
#include <cmath>

#include "core/timer.h"
#include "format/race_art.h"
#include "race/blit.h"
#include "race/draw_cars.h"
#include "race/draw_coords.h"
#include "race/race_buffers.h"
#include "race/race_world.h"

namespace {

namespace art = race_art;
constexpr int32_t kSmokeLife = 12;       // ticks
constexpr int32_t kFlameTicks = 3;       // the flame changes sheets after more ticks than this
constexpr double kFlameDistance = -2.3;  // car sizes behind the centre

int32_t g_flame_toggle = 0;

// Frame `frame` of an 8 x 8 sheet of `frames`, clamped to the sheet.
const uint8_t* frame8(const uint8_t* sheet, int32_t frame, int frames) {
  return sheet + std::clamp(frame, 0, frames - 1) * 64;
}

// Whether an 8 x 8 sprite with its top-left at (sx, sy) lies inside the screen.
bool on_screen8(int32_t sx, int32_t sy) { return sx >= 0 && sx + 8 < 320 && sy >= 0 && sy + 8 < 200; }

void blit8(int32_t sx, int32_t sy, const uint8_t* sprite) {
  gfx_blit_8x8_masked(race_back_row(0), sx + kBackBufferScreenColumn, sy, sprite);
}

void age_puffs(int32_t* age, const int32_t* x, const int32_t* y) {
  for (int i = 0; i < kSmokePuffs; ++i) {
    if (age[i] <= 0) continue;
    const int32_t sx = screen_col(x[i]), sy = screen_row(y[i]);
    if (4 <= sx && sx + 4 < 320 && 4 <= sy && sy + 4 < 200)
      blit8(sx - 4, sy - 4, frame8(Race.buffers.smoke, (age[i] - 1) / 4, art::kSmoke.frames));
    age[i] += Race.state.frame_delta;
    if (age[i] > kSmokeLife) age[i] = 0;
  }
}

void draw_spark(const int32_t point[2], int32_t value) {
  const int32_t sx = screen_col(point[0]), sy = screen_row(point[1]);
  if (on_screen8(sx, sy)) blit8(sx, sy, frame8(Race.buffers.sparks, value - 1, art::kShots.frames));
}

int32_t heading_step(const RaceCar& c) { return std::clamp(c.heading_step, 0, kHeadingSteps - 1); }

}  // namespace

void fx_reset_flame_toggle_for_tests() { g_flame_toggle = 0; }

void fx_draw_tyre_smoke() {
  RaceCar& c = Race.cars[Race.state.current_car];
  age_puffs(c.smoke_age_a, c.smoke_x_a, c.smoke_y_a);
  age_puffs(c.smoke_age_b, c.smoke_x_b, c.smoke_y_b);
}

void fx_draw_muzzle_flash() {
  const int car = Race.state.current_car;
  RaceCar& c = Race.cars[car];
  if (!c.muzzle_flash) return;
  const RaceCarParams& p = Race.params[car];
  const int32_t sx = screen_col(c.muzzle_x), sy = screen_row(c.muzzle_y);
  if (on_screen8(sx, sy)) {
    const int mount = std::clamp(p.gun_mount, 0, 3);
    const int kind = std::clamp(p.gun_kind[mount], 0, art::kFlameSheets - 1);
    blit8(sx, sy, frame8(Race.buffers.flames[kind], heading_step(c) / 2, art::kFlame.frames));
  }
  c.muzzle_flash = 0;
}

void fx_draw_impact_sparks() {
  RaceCar& c = Race.cars[Race.state.current_car];
  int32_t* value = c.spark_stage;  // A, B, C
  // Oldest first, so each spark shows three frames on three frames drawn.
  if (value[2] > 0) {
    draw_spark(c.spark_xy[2], value[2]);
    value[2] = 0;
  }
  for (int s = 1; s >= 0; --s) {
    if (value[s] <= 0) continue;
    c.spark_xy[s + 1][0] = c.spark_xy[s][0];
    c.spark_xy[s + 1][1] = c.spark_xy[s][1];
    draw_spark(c.spark_xy[s + 1], value[s]);
    value[s + 1] = value[s] + 1;
    value[s] = 0;
  }
}

void fx_draw_boost_flame() {
  const int car = Race.state.current_car;
  RaceCar& c = Race.cars[car];
  const RaceCarParams& p = Race.params[car];
  if (p.boost_active != 1 || p.turbo <= 0 || !p.rocket_fuel) return;
  const double d = kFlameDistance * p.size;
  const double a = draw_angle(c.heading + 180.0);
  const int32_t x0 = c.screen_x + math_round(d * std::sin(a)) - 8;
  const int32_t y0 = c.screen_y + math_round(0.833333 * d * std::cos(a)) - 8;
  if (!(x0 >= 0 && x0 + 16 < 320 && y0 >= 0 && y0 + 16 < 200)) return;
  const int side = art::kRocket1.width;
  gfx_blit_square_masked(x0 + kBackBufferScreenColumn, y0,
                         Race.buffers.boost_flames[g_flame_toggle] + heading_step(c) / 4 * side * side, side);
  if (ticks_since(c.fx_tick) > kFlameTicks) {
    g_flame_toggle ^= 1;
    c.fx_tick = timer_counter();
  }
}
