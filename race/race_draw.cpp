/*
 * Composes a race frame in the back buffer from back to front, so what is drawn later covers what
 * came before. The camera scroll is settled first, because the track copy reads it to pick its
 * part of the picture. Steps that work on one car take no argument and find it through
 * Race.state.current_car, which the code here sets before calling them.
 */
#include "race/race_draw.h"

#include <algorithm>
#include <cstring>

#include "core/timer.h"
#include "race/race_buffers.h"
#include "race/draw_cars.h"
#include "race/hud.h"
#include "race/pedestrians.h"
#include "race/pickups.h"
#include "race/race_camera.h"
#include "race/race_world.h"
#include "race/scenery.h"
#include "race/start_lights.h"
#include "race/weapons.h"

namespace {

// Leaves current_car at the last car, so a later step that depends on it must set it again.
void for_each_car(void (*step)()) {
  for (int i = 0; i < Race.state.car_count; ++i) {
    Race.state.current_car = i;
    step();
  }
}

}  // namespace

void race_copy_track_view() {
  const RaceView& v = Race.view;
  // Held in 64 bits so that row * w + scroll_x cannot overflow on a large track.
  const int64_t w = Race.track.width, h = Race.track.height;
  const uint8_t* picture = Race.buffers.track_picture;
  if (!picture || !Race.buffers.back_buffer) return;
  // Four bytes past the view cover a width that is not a multiple of 4; they
  // fall outside the screen. Nothing is read past a picture row: what the row
  // lacks is left black.
  const int64_t length = (v.view_width & ~3) + 4;
  // With a view 320 wide, length is 324; on a track 1000 wide scrolled to 700, 300 bytes are
  // copied and 24 blackened. A scroll left of the picture or past its right edge copies nothing.
  const int64_t in_row = v.scroll_x >= 0 && v.scroll_x < w ? std::min(length, w - v.scroll_x) : 0;
  for (int r = 0; r < kBackBufferRows; ++r) {
    uint8_t* dst = race_back_row(r) + kBackBufferScreenColumn + v.panel_width;
    const int64_t row = int64_t{v.scroll_y} + r;
    int64_t copied = 0;
    // Rows above or below the picture stay at 0 copied bytes and turn black.
    if (row >= 0 && row < h && in_row > 0) {
      std::memcpy(dst, picture + row * w + v.scroll_x, static_cast<size_t>(in_row));
      copied = in_row;
    }
    if (copied < length) std::memset(dst + copied, 0, static_cast<size_t>(length - copied));
  }
}

void race_draw_frame() {
  RaceState& s = Race.state;
  const bool single = !race_is_networked();
  cam_update_scroll();
  scene_update_screen_pos();
  race_copy_track_view();
  if (single) ped_animate_draw();
  for_each_car(fx_draw_tyre_smoke);
  race_draw_cars();
  fx_draw_mine_explosions();
  if (raceopt_get(raceopt::kShadows)) fx_draw_track_shadows();
  for_each_car(fx_draw_muzzle_flash);
  for_each_car(fx_draw_boost_flame);
  scene_sort_by_distance();
  scene_draw_objects();
  for_each_car(fx_draw_impact_sparks);
  hud_draw_pickup_labels();
  if (tick_counter_get(kCounterSteps) < lights::kGone) startlights_update();
  if (Race.view.view_width == kViewFullWidth)
    race_update_timers();
  else
    hud_draw_panel();
  if (s.somebody_finished) {
    for (int i = 0; i < s.car_count; ++i) {
      if (Race.cars[i].position != 1) continue;
      // The finish animation is drawn for the car in first place, whichever car finished.
      s.current_car = i;
      hud_draw_finish_anim();
    }
  }
}
