// Car screen positions, headlight cones, car sprites and burning wrecks.
#include "race/draw_cars.h"

#include <cmath>

#include "core/timer.h"
#include "format/race_art.h"
#include "race/blit.h"
#include "race/draw_coords.h"
#include "race/fillers.h"
#include "race/race_buffers.h"
#include "race/race_world.h"

namespace {

constexpr int kCarSide = race_art::kCarSide;
constexpr int kFireSide = race_art::kBurn.width;
constexpr int kFireFrames = race_art::kBurn.frames;
constexpr int32_t kFireTicks = 3;  // ticks between wreck-fire frames
constexpr double kYScale = 0.833333;

bool alive_and_racing(int car) { return Race.params[car].health > 0 && !Race.cars[car].finished; }

// One axis of the local car on screen: it stays at the view centre less the
// camera's look-ahead, except where the view is held at a track edge.
int32_t local_axis(double pos, int32_t look, int32_t half, int32_t view, int32_t track, int32_t previous) {
  // `at` is the point the view would centre on. With half 100, view 200, track 1000 and no
  // look-ahead, pos 50 gives 50 (view held at the start), pos 950 gives 950 - 800 = 150 (held at
  // the end), and pos 500 gives the fixed 100.
  const double at = look + pos;
  int32_t s = previous;
  if (half > at) s = draw_trunc(pos);
  if (at > track - half) s = draw_trunc(pos - (track - view));
  if (half <= at && at <= track - half) s = half - look;
  return s;
}

void place_cars() {
  const RaceView& v = Race.view;
  const int local = Race.state.local_car;
  RaceCar& me = Race.cars[local];
  me.screen_x =
      local_axis(me.x, Race.camera.look_x, v.half_width, v.view_width, Race.track.width, me.screen_x) + v.panel_width;
  me.screen_y = local_axis(me.y, Race.camera.look_y, v.half_height, v.view_height, Race.track.height, me.screen_y);
  for (int i = 0; i < Race.state.car_count; ++i) {
    if (i == local) continue;
    RaceCar& c = Race.cars[i];
    c.screen_x = draw_trunc(static_cast<double>(c.x) - v.scroll_x + v.panel_width);
    // The y is truncated before the scroll is taken off, while the x above is truncated after it.
    // With scroll 12, a y of 10.7 gives -2, whereas truncating last would give -1.
    c.screen_y = draw_trunc(static_cast<double>(draw_trunc(c.y)) - v.scroll_y);
  }
}

// Inside the rectangle `margin` pixels around the view (and the panel).
bool near_view(const RaceCar& c, int32_t margin) {
  const RaceView& v = Race.view;
  return in_range_excl(int64_t{v.panel_width} - margin, c.screen_x, 320 + margin) &&
         in_range_excl(-margin, c.screen_y, int64_t{v.view_height} + margin);
}

void draw_sprite(int car) {
  const RaceCar& c = Race.cars[car];
  // The largest offset at which a whole frame still fits in the sheets of all cars. An offset
  // outside 0..last draws nothing instead of reading past the buffer.
  const int64_t last = int64_t{kRaceCars} * race_art::kCarSheetBytes - race_art::kCarFrameBytes;
  if (c.sprite_offset < 0 || c.sprite_offset > last) return;
  gfx_blit_square_masked(c.screen_x + kBackBufferScreenColumn - kCarSide / 2, c.screen_y - kCarSide / 2,
                         Race.buffers.car_sheets + c.sprite_offset, kCarSide);
}

}  // namespace

// Positions come first because the cones, sprites and fires all read screen_x and screen_y. The
// cones recolour pixels already in the buffer, so they precede the sprites and leave them
// untinted. The local car is drawn before the others, which therefore cover it where they overlap.
void race_draw_cars() {
  const int local = Race.state.local_car;
  const int n = Race.state.car_count;
  place_cars();
  if (alive_and_racing(local)) fx_draw_headlights(local);
  for (int i = 0; i < n; ++i)
    if (i != local && near_view(Race.cars[i], 40) && alive_and_racing(i)) fx_draw_headlights(i);
  draw_sprite(local);
  if (Race.params[local].health <= 0) fx_draw_wreck_fire(local);
  for (int i = 0; i < n; ++i) {
    if (i == local) continue;
    if (near_view(Race.cars[i], 20)) draw_sprite(i);
    if (near_view(Race.cars[i], 8) && Race.params[i].health <= 0) fx_draw_wreck_fire(i);
  }
  // This index is one past the last car in use, so current_car has to be set again before a
  // per-car effect step uses it.
  Race.state.current_car = n;
}

void fx_draw_headlights(int car) {
  const RaceCar& c = Race.cars[car];
  const int32_t x = c.screen_x, y = c.screen_y;
  // The angles count from the heading, with 180 straight ahead. At heading 0, corner (170, 40)
  // lies 6 columns right of the centre and 32 rows above it: 40 x sin 170 = 6.9, and 40 x cos 170
  // x 0.833 = -32.8, both truncated toward zero.
  auto corner_x = [&](double a, double r) { return x + draw_trunc(r * std::sin(draw_angle(c.heading + a))); };
  auto corner_y = [&](double a, double r) { return y + draw_trunc(r * std::cos(draw_angle(c.heading + a)) * kYScale); };
  const uint8_t* light = Race.remaps.light;
  // A 36-degree cone ahead of the car: 40 pixels long in the middle, 36 at its sides.
  tri_fill_remap(light, y, x, corner_y(170, 40), corner_x(170, 40), corner_y(190, 40), corner_x(190, 40));
  // The side triangles share an edge with the middle one. The filler leaves out each span's right
  // column, so pixels along that edge go through the light table once, not twice.
  tri_fill_remap(light, y, x, corner_y(190, 40), corner_x(190, 40), corner_y(198, 36), corner_x(198, 36));
  tri_fill_remap(light, y, x, corner_y(162, 36), corner_x(162, 36), corner_y(170, 40), corner_x(170, 40));
}

void fx_draw_wreck_fire(int car) {
  RaceCar& c = Race.cars[car];
  // A stored frame outside the sheet falls back to 0, which keeps the sprite address inside the
  // wreck-fire buffer.
  const int frame = c.wreck_fire_frame >= 0 && c.wreck_fire_frame < kFireFrames ? c.wreck_fire_frame : 0;
  gfx_blit_square_masked(c.screen_x + kBackBufferScreenColumn - kFireSide / 2, c.screen_y - kFireSide / 2,
                         Race.buffers.wreck_fire + frame * kFireSide * kFireSide, kFireSide);
  // The frame moves on by elapsed ticks, not by frames drawn, and wraps after the last one. The
  // boost flame times its sheet change with the same fx_tick.
  if (ticks_since(c.fx_tick) >= kFireTicks) {
    c.wreck_fire_frame = (frame + 1) % kFireFrames;
    c.fx_tick = timer_counter();
  }
}
