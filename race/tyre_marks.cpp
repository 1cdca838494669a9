#include "race/tyre_marks.h"

#include <algorithm>
#include <cmath>

#include "core/clib.h"
#include "core/timer.h"
#include "format/track.h"
#include "race/car_wheels.h"
#include "race/race_physics.h"
#include "race/race_world.h"
#include "race/track_stamp.h"

namespace {

constexpr double kSpinUpShare = 0.55;   // of top speed: below it, accelerating spins the wheels
constexpr double kScreechShare = 0.85;  // below it, accelerating screeches; above, the front wheels mark too
constexpr int32_t kSlideBase = 13;      // a slide marks past this plus the model number
constexpr int32_t kScreechPerDrift = 2048;
constexpr int32_t kFullScreech = 0x10000;
constexpr int32_t kMarksPerPuff = 6;
constexpr int kMaxSubSteps = 1024;  // far past any speed a car reaches

enum WheelSet { kAllWheels, kRearWheels };

int32_t step_controls(const RaceCar& c) {
  const int k = tick_counter_get(kCounterStepInFrame);
  return k >= 0 && k < kStepControls ? c.controls[k] : 0;
}

// Paints along each chosen wheel's path from its previous point to one
// sub-step short of its current one, on plain ground only.
void paint(RaceCar& c, WheelSet set, const uint8_t table[256]) {
  const int n = static_cast<int>(std::clamp<double>(std::trunc(c.speed), 0, kMaxSubSteps));
  if (n <= 0) return;  // a car reversing leaves no marks
  double sub[4][2];
  for (int w = 0; w < 4; ++w)
    for (int a = 0; a < 2; ++a) sub[w][a] = (static_cast<double>(c.wheels[4 * w + a]) - c.wheels[4 * w + 2 + a]) / n;
  for (int k = 0; k < n; ++k) {
    for (int w = 0; w < 4; ++w) {
      const bool painted = set == kAllWheels || w == kWheelRearLeft || w == kWheelRearRight;
      if (!painted) continue;
      const int64_t px = math_round_position(c.wheels[4 * w + 2]), py = math_round_position(c.wheels[4 * w + 3]);
      if (terrain_class_at(px, py) != track_format::kPlainClass) continue;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) track_remap_pixel(px + dx, py + dy, table);
    }
    for (int w = 0; w < 4; ++w)
      for (int a = 0; a < 2; ++a) c.wheels[4 * w + 2 + a] = static_cast<float>(c.wheels[4 * w + 2 + a] + sub[w][a]);
  }
}

// A puff from each rear wheel whose set has a free slot at the lowest index
// where either set has one.
void puff_smoke(RaceCar& c) {
  for (int i = 0; i < kSmokePuffs; ++i) {
    if (c.smoke_age_a[i] != 0 && c.smoke_age_b[i] != 0) continue;
    if (c.smoke_age_a[i] == 0) {
      c.smoke_age_a[i] = 1;
      c.smoke_x_a[i] = math_round_position(c.wheels[4 * kWheelRearLeft]);
      c.smoke_y_a[i] = math_round_position(c.wheels[4 * kWheelRearLeft + 1]);
    }
    if (c.smoke_age_b[i] == 0) {
      c.smoke_age_b[i] = 1;
      c.smoke_x_b[i] = math_round_position(c.wheels[4 * kWheelRearRight]);
      c.smoke_y_b[i] = math_round_position(c.wheels[4 * kWheelRearRight + 1]);
    }
    return;
  }
}

void car_marks(int car) {
  RaceCar& c = Race.cars[car];
  const RaceCarParams& p = Race.params[car];
  RaceState& s = Race.state;
  const int32_t ctl = step_controls(c);
  const double speed = c.speed, top = p.top_speed, drift = std::fabs(static_cast<double>(c.drift));
  const bool accelerating = ctl & ctl::kAccelerate;
  const bool spinning_up = speed > 0 && speed < kSpinUpShare * top && accelerating;

  car_place_wheels(car);
  if (p.health > 0 && spinning_up) {
    const int r1 = clib_rand();
    c.spin = static_cast<float>(c.spin + r1 / 65536.0);
    const int r2 = clib_rand();
    c.spin = static_cast<float>(c.spin - r2 / 65536.0);
  }
  if (c.ped_hit_timer > 0 && Race.params[s.local_car].gun_fitted) {
    --c.ped_hit_timer;
    paint(c, kAllWheels, Race.remaps.blood);
    return;
  }
  const bool sliding = drift > p.model + kSlideBase;
  const bool braking = speed > 0 && (ctl & ctl::kBrake);
  if (!(sliding || braking || spinning_up) || (ctl & ctl::kHorn) == ctl::kHorn) return;
  if (car == s.local_car) {
    if (sliding) s.screech_level = static_cast<int32_t>(std::min<double>(std::trunc(drift * kScreechPerDrift), kFullScreech));
    if (braking)
      s.screech_level = kFullScreech;
    else if (speed > 0 && speed < kScreechShare * top && accelerating)
      s.screech_level = kFullScreech;
  }
  if (++c.mark_state == kMarksPerPuff) {
    puff_smoke(c);
    c.mark_state = 0;
  }
  // Wheelspin from a start marks only the driven rear wheels.
  const bool rear_only = speed >= 0 && speed <= kScreechShare * top && accelerating;
  paint(c, rear_only ? kRearWheels : kAllWheels, Race.remaps.skid);
}

}  // namespace

void car_update_tyre_marks() {
  for (int i = 0; i < Race.state.car_count; ++i) {
    Race.state.current_car = i;
    car_marks(i);
    car_wheels_settle(i);
  }
}
