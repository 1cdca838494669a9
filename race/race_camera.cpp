/*
 * Scrolls the view ahead of the local car and draws the wavy warp picture. The scroll eases over
 * several calls, with its progress kept in Race.camera, and its result goes to Race.view. The warp
 * reads the back buffer and the sine table, so both must be ready, and writes ScreenBuffer320
 * without presenting it.
 */
#include "race/race_camera.h"

#include <cstring>

#include "core/video.h"
#include "race/race_buffers.h"
#include "race/race_geometry.h"
#include "race/race_world.h"

namespace {

constexpr int kEaseSteps = 5;
constexpr int kScreenWidth = 320, kScreenRows = 200;
// The warp's angle accumulators run modulo 360 table steps of 1024.
constexpr uint32_t kWarpWrap = 368640;

uint32_t g_warp_phase = 0;

int32_t clamp_scroll(int32_t scroll, int32_t track_size, int32_t view_size) {
  // The upper bound first, so a track smaller than the view scrolls to 0.
  if (scroll > track_size - view_size) scroll = track_size - view_size;
  if (scroll < 0) scroll = 0;
  return scroll;
}

}  // namespace

void cam_update_scroll() {
  RaceCamera& cam = Race.camera;
  RaceView& v = Race.view;
  const RaceCar& car = Race.cars[Race.state.local_car];
  cam.prev_target_x = cam.target_x;
  cam.prev_target_y = cam.target_y;
  const double a = kRacePi * (static_cast<double>(car.heading) + 180.0) / 180.0;
  // At speed 3 the view looks up to 48 pixels ahead sideways and 32 up or down, growing in
  // proportion to speed.
  cam.target_x = static_cast<int32_t>(48.0 * math_sin(a) * car.speed / 3.0);
  cam.target_y = static_cast<int32_t>(32.0 * math_cos(a) * car.speed / 3.0);
  // A changed target restarts the five steps. Dividing what remains by the steps left absorbs
  // rounding: 48 pixels go as 9, 9, 10, 10, 10 and end exactly on the target.
  int32_t steps = cam.target_x == cam.prev_target_x && cam.target_y == cam.prev_target_y ? cam.steps_left : kEaseSteps;
  if (steps > 0) {
    cam.look_x += (cam.target_x - cam.look_x) / steps;
    cam.look_y += (cam.target_y - cam.look_y) / steps;
    --steps;
  }
  cam.steps_left = steps;
  v.scroll_x = clamp_scroll(static_cast<int32_t>(car.x) + cam.look_x - v.half_width, Race.track.width, v.view_width);
  v.scroll_y = clamp_scroll(static_cast<int32_t>(car.y) + cam.look_y - v.half_height, Race.track.height, v.view_height);
}

uint32_t warp_phase() { return g_warp_phase; }
void warp_set_phase(uint32_t phase) { g_warp_phase = phase % 360; }

void vid_present_warped() {
  const int32_t* s = Race.buffers.sin_table;
  if (!s || !Race.buffers.back_buffer) return;
  const int32_t phase = static_cast<int32_t>(g_warp_phase = (g_warp_phase + 3) % 360);
  const int p = Race.view.panel_width;
  // The side panel stays still.
  for (int r = 0; r < kScreenRows; ++r)
    std::memcpy(ScreenBuffer320 + r * kScreenWidth, race_back_row(r) + kBackBufferScreenColumn, p);
  int32_t a = phase;
  for (int j = 0; j < kScreenRows / 2; ++j) {
    // The sine term is never below -2048, so adding 4000 keeps the step positive and the remainder
    // from going negative.
    a = (a + 2 * s[2 * phase] + 4000) % static_cast<int32_t>(kWarpWrap);
    int32_t b = phase + 75;
    int32_t c = s[j + 2 * phase + 1] * 256;
    uint8_t* top = ScreenBuffer320 + (2 * j) * kScreenWidth;
    uint8_t* bottom = top + kScreenWidth;
    for (int d = 0; d < (kScreenWidth - p) / 2; ++d) {
      b = (b + 1) % 360;
      // Adding 360 keeps the index positive when the sum is negative: -262144 >> 10 is -256, which
      // reads entry 104. The shifts limit the shift of the picture to 8 rows and 4 columns.
      const int32_t dy = s[((s[b] * 256 + a) >> 10) + 360] >> 7;
      const int32_t dx = s[(c >> 10) + 360] >> 8;
      c = static_cast<int32_t>((static_cast<uint32_t>(c) + static_cast<uint32_t>(2 * s[phase + 125] + 4000)) % kWarpWrap);
      const int x = p + 2 * d + dx, y = 2 * j + dy;
      const int to = p + 2 * d;
      // Pixels are copied in 2 x 2 blocks, so the source needs one more column and row: hence the
      // limits 318 and 198. The left limit keeps the panel out of the warp, and blocks from
      // outside get colour 0.
      if (x >= p && x <= kScreenWidth - 2 && y >= 0 && y <= kScreenRows - 2) {
        const uint8_t* src = race_back_row(y) + kBackBufferScreenColumn + x;
        std::memcpy(top + to, src, 2);
        std::memcpy(bottom + to, src + kBackBufferPitch, 2);
      } else {
        top[to] = top[to + 1] = bottom[to] = bottom[to + 1] = 0;
      }
    }
  }
}
