// The machine gun: a hit-scan trace from the current mount that stops at the
// first car or wall on its line and kills pedestrians it passes over.
#include <algorithm>
#include <cmath>

#include "core/clib.h"
#include "core/timer.h"
#include "race/car_mask.h"
#include "race/race_geometry.h"
#include "race/race_physics.h"
#include "race/race_sound.h"
#include "race/race_world.h"
#include "race/weapons.h"
#include "format/track.h"

namespace {

constexpr int kMounts = 4;
constexpr int32_t kTraceStep = 5, kTraceEnd = 130;  // trace points at k = 0, 5, .. 125
constexpr int32_t kDirectionScale = 256;             // the direction in 1/256 pixel
constexpr int32_t kMuzzleHalf = 4;
constexpr int32_t kPedestrianReach = 2;
constexpr int kPedestrianStride = 5;  // a trace point looks at every fifth pedestrian
constexpr int kGunSamples = 19;
constexpr uint32_t kGunPitch = 0x21000;
constexpr int32_t kFarGunVolume = 0x9000, kFarScreamVolume = kGainOne;
constexpr int kLocalGunSlot = 9, kOtherGunSlot = 10;

// A step index outside the stored controls reads as no keys pressed, so the gun stays silent.
int32_t step_controls(const RaceCar& c) {
  const int k = tick_counter_get(kCounterStepInFrame);
  return k >= 0 && k < kStepControls ? c.controls[k] : 0;
}

// The sample is drawn only when something will be heard.
void play_far(int car, int local_slot, int far_slot, int first, int choices, uint32_t pitch, int32_t far_base) {
  if (car == Race.state.local_car) {
    race_play(local_slot, first + clib_rand() % choices, pitch, kRaceLocalVolume);
  } else if (const uint32_t v = race_far_volume(far_base, std::trunc(race_distance_to_local(car)))) {
    race_play(far_slot, first + clib_rand() % choices, pitch, v);
  }
}

// Pedestrians within reach of a trace point die; they do not stop the trace.
void shoot_pedestrians(int car, int64_t bx, int64_t by) {
  // Starting at 3, say, a trace point looks at pedestrians 3, 8, 13 and so on. The start is drawn
  // anew at each point, so one missed at this point may be found at the next.
  const int first = clib_rand() % kPedestrianStride;
  for (int i = first; i < kPedestrians; i += kPedestrianStride) {
    Pedestrian& ped = Race.peds[i];
    if (ped.dead || ped.x == 0 || ped.y == 0) continue;
    // Half the sprite side is added because the stored position is the sprite's corner, while the
    // reach is measured from its middle.
    const int64_t half = track_format::kPedestrianSide / 2;
    if (std::abs(ped.x + half - bx) > kPedestrianReach || std::abs(ped.y + half - by) > kPedestrianReach) continue;
    ped.dead = 1;
    ped.frame = 0;
    play_far(car, race_slot::kScream, race_slot::kScream, kScreamFirstSample, 3, kScreamPitch, kFarScreamVolume);
  }
}

}  // namespace

// Fires one shot for the current car. The shot starts at the gun mount and is followed in steps of
// 5 until a car or wall stops it or the range ends. It leaves the flash and spark positions in the
// car for the effect drawing.
void weapon_fire_gun() {
  const int car = Race.state.current_car;
  RaceCar& c = Race.cars[car];
  RaceCarParams& p = Race.params[car];
  if (p.health <= 0 || c.finished || tick_counter_get(kCounterSteps) <= kWeaponsAfterSteps ||
      !(step_controls(c) & ctl::kGun) || !p.gun_fitted || p.ammo <= 0)
    return;

  const int m = std::clamp(p.gun_mount, 0, kMounts - 1);
  // The half turn makes heading 0 point up the screen, where y falls.
  const double h = c.heading, mount = h + p.gun_angle[m] + 180;
  const int32_t ox = math_round_position(race_sin_deg(mount) * p.gun_dist[m]);
  const int32_t oy = math_round_position(race_cos_deg(mount) * kRaceYScale * p.gun_dist[m]);
  c.muzzle_flash = 1;
  // The flash is an 8 x 8 sprite placed by its top-left corner, hence the 4 taken off. The trace
  // below starts from the mount point itself, without that shift.
  const int32_t mx = static_cast<int32_t>(static_cast<double>(c.x) - kMuzzleHalf + ox);
  const int32_t my = static_cast<int32_t>(static_cast<double>(c.y) - kMuzzleHalf + oy);
  play_far(car, kLocalGunSlot, kOtherGunSlot, kGunSamples, 2, kGunPitch, kFarGunVolume);

  int64_t vx = math_round_position(race_sin_deg(h + 180) * kDirectionScale);
  int64_t vy = math_round_position(race_cos_deg(h + 180) * kRaceYScale * kDirectionScale);
  // Scatter of -3 to 2 in 1/256 pixel per unit of k, which at the last point, k = 125, moves the
  // shot by less than 1.5 pixels.
  vx += clib_rand() % 6 - 3;
  vy += clib_rand() % 6 - 3;

  const int shooter_model = std::clamp(p.model, 0, kGunDamageModels - 1);
  // Zero means no spark, so values start at 1. Each gun kind owns three consecutive frames: kind 1
  // starts at 4 and is drawn as frames 3, 4 and 5.
  const int32_t spark = 3 * p.gun_kind[m] + 1;
  const bool single = !race_is_networked();
  const int64_t cx = static_cast<int64_t>(c.x), cy = static_cast<int64_t>(c.y);
  bool hit = false;
  int64_t ix = 0, iy = 0;
  for (int32_t k = 0; k < kTraceEnd && !hit; k += kTraceStep) {
    // Adding 128 before the shift rounds to the nearest pixel: k = 5 and v = 181 give 905 / 256 =
    // 3.5, stored as 4.
    const int64_t px = (k * vx + 128) >> 8, py = (k * vy + 128) >> 8;
    const int64_t bx = cx + ox + px, by = cy + oy + py;
    for (int o = 0; o < Race.state.car_count; ++o) {
      if (o == car) continue;
      RaceCar& target = Race.cars[o];
      if (!car_mask_hit(o, static_cast<int64_t>(target.x) - bx, static_cast<int64_t>(target.y) - by)) continue;
      RaceCarParams& q = Race.params[o];
      // A finished car still stops the shot but loses no health. With armour 1000 and gun damage
      // 0.55 the loss is 13.2, so health 100 becomes 86 after truncation. The loop goes on after a
      // hit, so every other car covering this point is struck.
      if (!target.finished)
        q.health = std::max(
            static_cast<int32_t>(q.health - (1024.0 - q.armour) * Race.gun_damage[shooter_model]), 0);
      hit = true;
    }
    if (terrain_class_at(bx, by) <= track_format::kLastWallClass) hit = true;
    if (hit) {
      // Measured from the shifted muzzle corner, so the spark sprite is centred on the point that
      // was hit.
      ix = mx + px;
      iy = my + py;
      c.spark_stage[0] = spark;
    }
    // This also runs at the point that stopped the shot, because the loop condition is tested only
    // afterwards.
    if (single) shoot_pedestrians(car, bx, by);
  }
  // A shot costs ammunition whether it hits or not, and the count stops at 0.
  p.ammo = std::max(p.ammo - kAmmoPerShot, 0);
  if (hit) {
    c.spark_xy[0][0] = static_cast<int32_t>(ix);
    c.spark_xy[0][1] = static_cast<int32_t>(iy);
  }
  c.muzzle_x = mx;
  c.muzzle_y = my;
}
