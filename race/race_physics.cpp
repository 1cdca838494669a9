/*
 * Moves the current car by one simulation step and tells what terrain lies under a point.
 * car_update_physics turns the step's control bits into speed, drift and heading, makes a motion
 * from them, tests the car's mask and probe points where that motion would put them, and then adds
 * it to the position. Steering gathers a sideways shift in a file-wide variable that is cleared at
 * the start of each car's update, so cars have to be updated one after another. Push, spin and the
 * wall timer are kept in the car and carry over between steps.
 */
#include "race/race_physics.h"

#include <algorithm>
#include <cmath>

#include "core/clib.h"
#include "core/timer.h"
#include "format/race_art.h"
#include "format/track.h"
#include "race/race_buffers.h"
#include "race/race_geometry.h"
#include "race/race_world.h"

namespace {

constexpr int kMaskSide = race_art::kCarSide;
constexpr int kMaskHalf = kMaskSide / 2;
constexpr int kEdgeMargin = 20;  // a car's centre stays this far inside the map
constexpr int kUnstickMaxRadius = 30;

// Probe points: angle from the heading and distance from the centre.
struct ProbeDef {
  double angle, radius;
};
// The order matters: the surface and wall code pick probes by index, 0 and 2 for the left corners,
// 1 and 3 for the right. Driving forward means moving along heading + 180, which puts the nose at
// 180.
constexpr ProbeDef kProbes[7] = {
    {206, 18},  // front-left
    {154, 18},  // front-right
    {334, 18},  // rear-left
    {26, 18},   // rear-right
    {270, 8},   // left side
    {90, 8},    // right side
    {180, 22},  // nose
};
constexpr int kSurfaceProbes = 6;  // the nose only tests walls
constexpr int kNoseProbe = 6;

float g_steer_shift = 0.0f;

// A step beyond the stored samples reads as no key held, so the car coasts.
int32_t step_controls(const RaceCar& c) {
  int32_t k = tick_counter_get(kCounterStepInFrame);
  return k >= 0 && k < kStepControls ? c.controls[k] : 0;
}

bool is_wall(int terrain_class) { return terrain_class <= track_format::kLastWallClass; }

}  // namespace

int track_terrain_class(int64_t pos) {
  const int64_t size = int64_t{Race.track.width} * Race.track.height;
  if (pos < 0 || pos >= size || !Race.buffers.terrain_map) return track_format::kPlainClass;
  return Race.buffers.terrain_map[pos] & track_format::kTerrainMask;
}

int terrain_class_at(int64_t column, int64_t row) {
  // The column needs its own test: on a track 1000 wide, column 1005 of row 2 would give position
  // 3005, which is a valid cell in row 3.
  if (column < 0 || row < 0 || column >= Race.track.width || row >= Race.track.height)
    return track_format::kPlainClass;
  return track_terrain_class(row * Race.track.width + column);
}

float car_steer_shift() { return g_steer_shift; }

const uint8_t* car_frame_pixels(int car) {
  if (!Race.buffers.car_sheets || car < 0 || car >= kRaceCars) return nullptr;
  constexpr int64_t kLastFrame = int64_t{kRaceCars} * race_art::kCarSheetBytes - race_art::kCarFrameBytes;
  const int64_t offset = std::clamp<int64_t>(Race.cars[car].sprite_offset, 0, kLastFrame);
  return Race.buffers.car_sheets + offset;
}

// Reports the first solid mask pixel on a wall, going row by row from the top, in mask
// coordinates; `out` is left alone when there is none. The terrain map must be loaded.
bool car_mask_wall_contact(int car, int64_t left, int64_t top, WallContact* out) {
  const uint8_t* mask = car_frame_pixels(car);
  if (!mask) return false;
  const int64_t w = Race.track.width, h = Race.track.height;
  for (int r = 0; r < kMaskSide; ++r) {
    const int64_t row = top + r;
    // A row outside the map reads as plain surface throughout.
    if (row < 0 || row >= h) continue;
    const uint8_t* map_row = Race.buffers.terrain_map + row * w;
    for (int c = 0; c < kMaskSide; ++c) {
      if (mask[r * kMaskSide + c] <= race_art::kSolidAbove) continue;
      const int64_t column = left + c;
      if (column < 0 || column >= w) continue;
      const int cls = map_row[column] & track_format::kTerrainMask;
      if (is_wall(cls)) {
        *out = WallContact{cls, c, r};
        return true;
      }
    }
  }
  return false;
}

void car_steer(int x) {
  const int i = Race.state.current_car;
  RaceCar& c = Race.cars[i];
  const RaceCarParams& p = Race.params[i];
  // A car that touched another in the previous step cannot turn out of it.
  if (c.blocked_x || c.blocked_y) return;
  // x is +1 for left and -1 for right. With size 30 and steer_rate 3, k is 1, so a left turn makes
  // the shift 1; a drift of 9 then adds 9 / 36 * 2 * 1, giving 1.5.
  const double k = p.size * static_cast<double>(c.steer_rate) / 90.0;
  g_steer_shift = static_cast<float>(g_steer_shift + k * x);
  g_steer_shift = static_cast<float>(g_steer_shift + x * (c.drift / 36.0) * 2.0 * g_steer_shift);
  c.heading = static_cast<float>(c.heading + static_cast<double>(c.steer_rate) * x);
  // The update takes 1 off again each step, so held steering builds up by 1 per step. The limit
  // holds only in the direction steered, so steering back always works.
  if (c.turn * x < 36.0f) c.turn = static_cast<float>(c.turn + 2.0 * x);
}

namespace {

// Where the car's mask lies for a test at its position plus this step's motion.
int64_t mask_left(const RaceCar& c) {
  return static_cast<int64_t>(c.x) + static_cast<int64_t>(c.step_x) - kMaskHalf;
}
int64_t mask_top(const RaceCar& c) {
  return static_cast<int64_t>(static_cast<double>(c.y) + c.step_y - kMaskHalf);
}

// Moves the car by random offsets, growing the radius every fifth try, until
// its mask is clear of walls. A car boxed in for kUnstickMaxTries tries stays
// where it was.
void unstick(int car, RaceCar& c) {
  const float start_x = c.x, start_y = c.y;
  c.speed = 0.0f;
  c.unstick_radius = 1;
  c.unstick_tries = 0;
  WallContact hit{};
  while (c.unstick_tries < kUnstickMaxTries) {
    const int r = c.unstick_radius;
    // Radius 1 gives offsets of -1, 0 or 1, and the sixth try is the first with radius 2. Each try
    // starts from the old position, and the mask test includes this step's motion because the
    // caller still adds it afterwards.
    c.unstick_dx = static_cast<float>(clib_rand() % (2 * r + 1) - r);
    c.unstick_dy = static_cast<float>(clib_rand() % (2 * r + 1) - r);
    ++c.unstick_tries;
    if (c.unstick_tries % 5 == 0 && c.unstick_radius < kUnstickMaxRadius) ++c.unstick_radius;
    c.x += c.unstick_dx;
    c.y += c.unstick_dy;
    if (!car_mask_wall_contact(car, mask_left(c), mask_top(c), &hit)) {
      c.wall_hit = 0;
      return;
    }
    c.x -= c.unstick_dx;
    c.y -= c.unstick_dy;
  }
  // Boxed in: the car stays, still against the wall, and tries again next step.
  c.x = start_x;
  c.y = start_y;
  c.wall_hit = 1;
}

// A surface tested with `any` counts once however many probes touch it, but different surfaces
// multiply: classes 4 and 6 together leave about 0.863 of the speed. Class 5 under both its pairs
// cancels the spin and slows the car twice.
void surface_effects(RaceCar& c, const int cls[kSurfaceProbes]) {
  auto any = [&](int k) {
    for (int i = 0; i < kSurfaceProbes; ++i)
      if (cls[i] == k) return true;
    return false;
  };
  auto at = [&](int k, int a, int b) { return cls[a] == k || cls[b] == k; };
  if (any(4)) c.speed = static_cast<float>(c.speed * 0.97142857);
  if (at(5, 1, 2)) {
    c.spin = static_cast<float>(c.spin + 0.2);
    c.speed = static_cast<float>(c.speed * 0.96666664);
  }
  if (at(5, 0, 3)) {
    c.spin = static_cast<float>(c.spin - 0.2);
    c.speed = static_cast<float>(c.speed * 0.96666664);
  }
  if (any(6)) c.speed = static_cast<float>(c.speed * 0.8888889);
  if (any(7)) c.speed = static_cast<float>(c.speed * 0.95);
  if (at(10, 0, 2)) c.spin = static_cast<float>(c.spin - 0.15);
  if (at(10, 1, 3)) c.spin = static_cast<float>(c.spin + 0.15);
  if (any(11)) c.speed = static_cast<float>(c.speed * 1.0133333);
  if (at(12, 0, 2)) c.spin = static_cast<float>(c.spin - 0.05);
  if (at(12, 1, 3)) c.spin = static_cast<float>(c.spin + 0.05);
  if (any(13)) {
    // Two separate statements fix the order of the draws, which inside one expression would be up
    // to the compiler; nodes sharing a seed must turn the same way.
    const int r1 = clib_rand();
    const int r2 = clib_rand();
    c.heading = race_wrap_heading(c.heading + (r1 - r2) * 7.0 * c.speed / 65536.0);
    c.speed = static_cast<float>(c.speed * 0.96666664);
  }
  if (any(14)) c.speed = static_cast<float>(c.speed * 0.975);
}

}  // namespace

void car_update_physics() {
  const int i = Race.state.current_car;
  RaceCar& c = Race.cars[i];
  RaceCarParams& p = Race.params[i];
  const int32_t ctl = step_controls(c);

  g_steer_shift = 0.0f;
  c.step_x = c.step_y = 0.0f;
  c.speed = static_cast<float>(c.speed * 0.98);

  if (p.health > 0) {
    if (!c.finished) {
      if (ctl & ctl::kAccelerate) {
        if ((ctl & ctl::kTurbo) && p.turbo > 0) {
          if (p.rocket_fuel != 0) {
            c.speed = static_cast<float>(c.speed + 1.5 * p.top_speed / 30.0);
            // This can wreck the car in the middle of the step, which is why health is tested
            // again further down.
            p.health = std::max(p.health - 22, 0);
            p.boost_active = 1;
          } else {
            c.speed = static_cast<float>(c.speed + 1.3 * p.top_speed / 30.0);
          }
        } else {
          c.speed = static_cast<float>(c.speed + 0.8 * p.top_speed / 30.0);
        }
        // Together with the 0.98 above, this sets the pace at which gain and loss balance: about
        // 0.78 of top_speed on plain ground without drift losses, and about 1.27 with ordinary
        // turbo.
        c.speed = static_cast<float>(c.speed * 0.986);
      }
      // Brake and mine together are the horn, which does not brake.
      if ((ctl & ctl::kBrake) && !(ctl & ctl::kMine))
        c.speed = static_cast<float>((c.speed - p.top_speed / 90.0) * 0.986);
      // One step of turbo costs as much as 20 steps of refilling, also when the car is not
      // accelerating. Holding the key with an empty reserve keeps it empty.
      if ((ctl & ctl::kTurbo) && p.turbo > 0 && p.health > 0) p.turbo = std::max(p.turbo - 400, 0);
      if (!(ctl & ctl::kTurbo) && p.health > 0) p.turbo = std::min(p.turbo + 20, kFullReserve);
    }
    if (p.health <= 0) p.top_speed = 0.0f;

    // Keeps a top speed of zero, as a wreck has, out of the division below; the drift then fades
    // by a tenth per step.
    if (c.finished || !(p.top_speed > 0.0f)) {
      c.drift = static_cast<float>(c.drift * 0.9);
    } else {
      c.drift = static_cast<float>(static_cast<double>(c.turn) * c.speed * p.grip / p.top_speed);
      if (std::fabs(c.drift) > 20.0f) c.speed = static_cast<float>(c.speed * 0.98);
    }

    if (ctl & ctl::kRight) {
      car_steer(-1);
      if (c.heading < 0.0f) c.heading += 360.0f;
    }
    if (ctl & ctl::kLeft) {
      car_steer(+1);
      if (c.heading >= 360.0f) c.heading -= 360.0f;
    }
    if (c.turn > 0.0f)
      c.turn -= 1.0f;
    else if (c.turn < 0.0f)
      c.turn += 1.0f;
    if (p.health > 0) c.heading = race_wrap_heading(static_cast<double>(c.heading) + c.spin);
  }

  // Motion: forward plus a sideways slide, scaled back to the forward speed,
  // plus the steering shift and the push of collisions.
  const double h = c.heading, v = c.speed, d = c.drift, s = g_steer_shift;
  const double mx = v * race_sin_deg(h + 180) + d * race_sin_deg(h + 90) / 11.0;
  const double my = v * race_cos_deg(h + 180) * kRaceYScale + d * race_cos_deg(h + 90) * kRaceYScale / 11.0;
  const double len = std::sqrt(mx * mx + my * my);
  // The slide bends the path without lengthening it. A car at speed 0 gets scale 0, so leftover
  // drift cannot move it, and a zero length is never divided by.
  const double scale = len == 0.0 ? 1.0 : std::fabs(v) / len;
  c.step_x = static_cast<float>(c.push_vx + s * race_sin_deg(h + 270) + scale * mx);
  c.step_y = static_cast<float>(c.push_vy + s * race_cos_deg(h + 270) * kRaceYScale + scale * my);

  int cls[7];
  for (int k = 0; k < 7; ++k) {
    c.probes[k][0] = static_cast<float>(kProbes[k].radius * race_sin_deg(h + kProbes[k].angle) + c.step_x);
    c.probes[k][1] =
        static_cast<float>(kProbes[k].radius * race_cos_deg(h + kProbes[k].angle) * kRaceYScale + c.step_y);
    cls[k] = terrain_class_at(static_cast<int64_t>(static_cast<double>(c.x) + c.probes[k][0]),
                              static_cast<int64_t>(static_cast<double>(c.y) + c.probes[k][1]));
  }

  // Must come before the wall test, which reads the mask of this frame. A turn made by the wall or
  // the surface below shows in the sprite only from the next step.
  c.heading_step = race_heading_step(c.heading);
  c.sprite_offset = race_sprite_offset(i, c.heading_step);

  WallContact hit{};
  if (!car_mask_wall_contact(i, mask_left(c), mask_top(c), &hit)) {
    c.wall_hit = 0;
  } else {
    c.contact_x = hit.column - kMaskHalf;
    c.contact_y = hit.row - kMaskHalf;
    c.impact_kind = hit.terrain_class;
    // The timer, which is only read here, picks the answer: at 0 a turn of 20 degrees and a loss
    // of an eighth of the speed, from 1 to 3 a push opposite to this step that enters the next
    // step's motion, and above 3 the random search. Walls on both sides cancel the turn.
    if (c.wall_timer <= 0) {
      // First contact: turn away from the wall unless the nose is in it.
      const bool nose = is_wall(cls[kNoseProbe]);
      double heading = c.heading;
      if ((is_wall(cls[1]) || is_wall(cls[2])) && !nose) heading += 20;
      if ((is_wall(cls[0]) || is_wall(cls[3])) && !nose) heading -= 20;
      c.heading = race_wrap_heading(heading);
      c.speed = static_cast<float>(c.speed * 0.875);
      c.wall_hit = 1;
    } else if (c.wall_timer <= 3) {
      c.push_vx = -c.step_x;
      c.push_vy = -c.step_y;
      c.speed = 0.0f;
      c.wall_hit = 1;
    } else {
      unstick(i, c);
    }
  }

  surface_effects(c, cls);

  c.x = static_cast<float>(c.x + static_cast<double>(c.step_x));
  c.y = static_cast<float>(c.y + static_cast<double>(c.step_y));
  // On a track 1000 wide, x stays within 20 to 980. The nose probe reaches 22 and may still fall
  // outside, where the terrain reads as plain.
  const float max_x = static_cast<float>(Race.track.width - kEdgeMargin);
  const float max_y = static_cast<float>(Race.track.height - kEdgeMargin);
  if (c.x > max_x) c.x = max_x;
  if (c.x < kEdgeMargin) c.x = kEdgeMargin;
  if (c.y > max_y) c.y = max_y;
  if (c.y < kEdgeMargin) c.y = kEdgeMargin;
}
