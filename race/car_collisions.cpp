/*
 * Turns overlapping car masks into pushes, spins, timers and damage. car_collide_all first decays
 * the push and spin left from earlier steps, then takes bit masks of cars with a neighbour and
 * hands the pairs to collide_pair, which stores contact points and blocked sides in Race.cars.
 * car_contact_bookkeeping reads those flags to put cars back, run the timers and charge damage,
 * and ends with the crash sound. It also overwrites the previous positions from which collide_pair
 * measures velocity, so it has to come after the collision pass.
 */
#include "race/car_collisions.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/clib.h"
#include "core/timer.h"
#include "race/car_mask.h"
#include "race/race_sound.h"
#include "race/race_world.h"

namespace {

constexpr int32_t kApart = 39;  // cars this far apart on an axis cannot touch
constexpr double kPushDamping = 1.15, kSpinDamping = 1.2;
constexpr double kPushShare = 0.7;
constexpr double kHeadOnSpin = 2.0;
constexpr double kSeparation = 0.6;
constexpr int32_t kContactOnset = 2;  // a timer reads 2 on the step a contact begins
constexpr double kCrashVolumePerSpeed = 25000.0;
constexpr int32_t kSpikeFactor = 3072, kSpikeArmourFactor = 3, kArmourScale = 1024;
constexpr int kFrontRightProbe = 1, kFrontLeftProbe = 0;

// Clamping comes before the cast because converting a double outside the int32_t range is
// undefined.
int32_t trunc32(double v) { return static_cast<int32_t>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)); }

// A car's health less `damage` (already capped), never below 0.
void hurt(RaceCarParams& p, int32_t damage) { p.health = std::max(p.health - damage, 0); }

// Damage that grows with the square of a push velocity, capped.
int32_t push_damage(double factor, const RaceCar& c) {
  // A factor of 924 with push (1, 2) gives 5 * 924 = 4620; with push (3, 4) it gives 23100, which
  // is cut to 10000.
  const double pv = static_cast<double>(c.push_vx) * c.push_vx + static_cast<double>(c.push_vy) * c.push_vy;
  return std::min(trunc32(factor * pv), kMaxContactDamage);
}

// The last pixel in row-major order where both masks are solid, with car j's
// centre at (dx, dy) from car i's; false when they do not overlap.
bool last_overlap(const uint64_t* a, const uint64_t* b, int32_t dx, int32_t dy, int* row, int* col) {
  // These shifts line both masks up on their shared rectangle. With dx = 5, its column 0 is column
  // 5 of car i and column 0 of car j.
  const int ax = std::max(dx, 0), ay = std::max(dy, 0), bx = std::max(-dx, 0), by = std::max(-dy, 0);
  const int width = kMaskSide - std::abs(dx);
  // Callers reject offsets of kApart or more, so width is from 2 to 40 and the shift stays below
  // 64.
  const uint64_t columns = (uint64_t{1} << width) - 1;
  for (int r = kMaskSide - 1 - std::abs(dy); r >= 0; --r) {
    const uint64_t both = (a[r + ay] >> ax) & (b[r + by] >> bx) & columns;
    if (both) {
      *row = r;
      *col = std::bit_width(both) - 1;
      return true;
    }
  }
  return false;
}

// Whether one of car i's front probe points, mirrored through car j's
// centre, lands on car j's mask.
bool spikes_ram(int i, int j) {
  const RaceCar &ci = Race.cars[i], &cj = Race.cars[j];
  for (int probe : {kFrontRightProbe, kFrontLeftProbe}) {
    const int64_t px = static_cast<int64_t>(cj.x) - trunc32(static_cast<double>(ci.x) + ci.probes[probe][0]);
    const int64_t py = static_cast<int64_t>(cj.y) - trunc32(static_cast<double>(ci.y) + ci.probes[probe][1]);
    if (car_mask_hit(j, px, py)) return true;
  }
  return false;
}

// Car j's centre from car i's, each axis truncated as the scan lays the masks.
void pair_offset(int i, int j, int32_t* dx, int32_t* dy) {
  const RaceCar &ci = Race.cars[i], &cj = Race.cars[j];
  *dx = trunc32(static_cast<double>(cj.x) - ci.x);
  *dy = trunc32(static_cast<double>(cj.y) - ci.y);
}

void collide_pair(int i, int j, const uint64_t (*rows)[kMaskSide]) {
  RaceCar &ci = Race.cars[i], &cj = Race.cars[j];
  int32_t dx = 0, dy = 0;
  pair_offset(i, j, &dx, &dy);
  if (std::abs(dx) >= kApart || std::abs(dy) >= kApart) return;
  int r = 0, c = 0;
  if (!last_overlap(rows[i], rows[j], dx, dy, &r, &c)) return;
  // Turns the overlap pixel into offsets from each car's own centre. With dx = 30 and c = 4, car i
  // gets 14 and car j gets -16, which are 30 apart as the centres are.
  ci.contact_x = c + std::max(dx, 0) - kMaskHalf;
  ci.contact_y = r + std::max(dy, 0) - kMaskHalf;
  cj.contact_x = c + std::max(-dx, 0) - kMaskHalf;
  cj.contact_y = r + std::max(-dy, 0) - kMaskHalf;

  // Velocities are the motion since the stored previous positions, taken before the separation
  // below moves either car.
  const double vxi = static_cast<double>(ci.x) - ci.prev_x, vyi = static_cast<double>(ci.y) - ci.prev_y;
  const double vxj = static_cast<double>(cj.x) - cj.prev_x, vyj = static_cast<double>(cj.y) - cj.prev_y;
  // The torque on each car is its contact arm crossed with the other car's velocity. Contact (10,
  // 0) against a car moving (0, -2) gives 20.
  const int32_t ti = trunc32(-ci.contact_x * vyj + vxj * ci.contact_y);
  const int32_t tj = trunc32(-cj.contact_x * vyi + vxi * cj.contact_y);

  // The pushes are equal and opposite: if car i moves 2 px toward a standing car j, car i gets
  // -1.4 and car j gets 1.4.
  ci.push_vx = static_cast<float>(ci.push_vx + kPushShare * (vxj - vxi));
  ci.push_vy = static_cast<float>(ci.push_vy + kPushShare * (vyj - vyi));
  cj.push_vx = static_cast<float>(cj.push_vx + kPushShare * (vxi - vxj));
  cj.push_vy = static_cast<float>(cj.push_vy + kPushShare * (vyi - vyj));

  // 1 means the car moved toward the contact and is later put back on that axis; 2 only marks a
  // contact, which crash_sound still counts as non-zero. A later pair overwrites the flags and
  // contact points of an earlier one.
  ci.blocked_x = coll_side_sign(ci.contact_x, ci.step_x);
  ci.blocked_y = coll_side_sign(ci.contact_y, ci.step_y);
  cj.blocked_x = coll_side_sign(cj.contact_x, cj.step_x);
  cj.blocked_y = coll_side_sign(cj.contact_y, cj.step_y);

  if ((ci.blocked_x == 1 && cj.blocked_x == 1) || (ci.blocked_y == 1 && cj.blocked_y == 1)) {
    // Driving into each other: a turn each, and a little room.
    const double turn = cj.heading < ci.heading && ci.heading - cj.heading < 100 ? -kHeadOnSpin : kHeadOnSpin;
    // Headings of 90 for car i and 30 for car j turn them by -2 and 2; with the headings swapped,
    // the signs swap too.
    ci.spin = static_cast<float>(ci.spin + turn);
    cj.spin = static_cast<float>(cj.spin - turn);
    // Each car moves 0.6 px, opening 1.2 px on the axis. Equal coordinates take the negative
    // branch, so the cars still part.
    const double sx = cj.x > ci.x ? kSeparation : -kSeparation;
    ci.x = static_cast<float>(ci.x - sx);
    cj.x = static_cast<float>(cj.x + sx);
    const double sy = cj.y > ci.y ? kSeparation : -kSeparation;
    ci.y = static_cast<float>(ci.y - sy);
    cj.y = static_cast<float>(cj.y + sy);
  }

  const double a = std::fabs(static_cast<double>(ci.heading) - cj.heading);
  // Torque counts only when the cars stand roughly crosswise. Headings 350 and 80 differ by 270
  // and pass; parallel or opposite headings do not.
  if ((a > 45 && a < 135) || (a > 225 && a < 315)) {
    ci.spin = static_cast<float>(ci.spin + coll_spin_impulse(ti));
    cj.spin = static_cast<float>(cj.spin + coll_spin_impulse(tj));
  }

  if (Race.params[i].spikes && !cj.finished && spikes_ram(i, j)) {
    RaceCarParams& pj = Race.params[j];
    // Car j's push velocity already includes this contact. Even armour of 900 leaves a factor of
    // 3072 - 2700 = 372, so spikes still hurt.
    hurt(pj, push_damage(kSpikeFactor - kSpikeArmourFactor * pj.armour, cj));
  }
}

void crash_sound() {
  const int local = Race.state.local_car;
  const RaceCar& c = Race.cars[local];
  if (!c.wall_hit && !c.blocked_x && !c.blocked_y) return;
  const double push = std::sqrt(static_cast<double>(c.push_vx) * c.push_vx + static_cast<double>(c.push_vy) * c.push_vy);
  // Full volume, 0x10000, is reached at a push of about 2.6; the cap is applied before the
  // conversion to an integer.
  const uint32_t volume = static_cast<uint32_t>(std::min<double>(std::trunc(kCrashVolumePerSpeed * push), 0x10000));
  const int32_t clock = tick_counter_get(kCounterRaceClock);
  // The second remainder keeps the table index in 0..2 for a negative clock: -1 gives 2.
  const int beat = ((clock % 3) + 3) % 3;
  if (c.blocked_x || c.blocked_y) {
    static constexpr int kSamples[3] = {11, 13, 16};
    static constexpr uint32_t kPitches[3] = {0x21000, 0x23000, 0x23000};
    race_play(race_slot::kCrash, kSamples[beat], kPitches[beat], volume);
  }
  // Drawn whether or not anything below is heard, so sound never changes the race.
  const uint32_t jitter = static_cast<uint32_t>(clib_rand() % 0x6000);
  static constexpr int kWallByBeat[3] = {10, 15, 16};
  static constexpr int kByImpact[4] = {0, 11, 15, 16};
  const int kind = std::clamp(c.impact_kind, 0, 3);
  const int sample = kind == 0 ? kWallByBeat[beat] : kByImpact[kind];
  race_play(race_slot::kCrash, sample, 0x22000 + jitter, volume);
}

}  // namespace

int32_t coll_side_sign(int32_t a, float v) { return static_cast<double>(a) * v > 0 ? 1 : 2; }

// Torques from -3 to 3 give no spin, 20 gives 3 and -20 gives -5.
float coll_spin_impulse(int32_t t) {
  const int32_t q = t / 4;
  return q > 3 ? 3.0f : static_cast<float>(q);
}

// Only reports the overlap: no push, flag or position changes. The masks are built after the
// distance test, so distant cars cost little.
bool cars_touch(int i, int j) {
  int32_t dx = 0, dy = 0;
  pair_offset(i, j, &dx, &dy);
  if (std::abs(dx) >= kApart || std::abs(dy) >= kApart) return false;
  uint64_t a[kMaskSide], b[kMaskSide];
  car_mask_rows(i, a);
  car_mask_rows(j, b);
  int r = 0, c = 0;
  return last_overlap(a, b, dx, dy, &r, &c);
}

void car_collide_all() {
  const int n = Race.state.car_count;
  for (int i = 0; i < n; ++i) {
    RaceCar& c = Race.cars[i];
    // Damping runs before the new contacts are added, so a fresh push keeps its full strength for
    // this step.
    c.push_vx = static_cast<float>(c.push_vx / kPushDamping);
    c.push_vy = static_cast<float>(c.push_vy / kPushDamping);
    c.spin = static_cast<float>(c.spin / kSpinDamping);
  }
  // The masks of the cars that have another car within reach, as bits.
  uint64_t rows[kRaceCars][kMaskSide];
  // Rows are filled only for cars flagged here, so the pair loop must test both flags before
  // reading them.
  bool near[kRaceCars] = {};
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (std::fabs(Race.cars[j].x - Race.cars[i].x) < kApart + 1 && std::fabs(Race.cars[j].y - Race.cars[i].y) < kApart + 1)
        near[i] = near[j] = true;
  for (int i = 0; i < n; ++i)
    if (near[i]) car_mask_rows(i, rows[i]);
  // Two flagged cars may each be near a third and not each other, so collide_pair measures the
  // distance again, from positions that earlier pairs may have shifted.
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (near[i] && near[j]) collide_pair(i, j, rows);
}

void car_contact_bookkeeping() {
  const int n = Race.state.car_count;
  for (int i = 0; i < n; ++i) {
    RaceCar& c = Race.cars[i];
    // Counting down before adding makes a contact from zero read 2 at once, and one held on a
    // single axis climb 2, 3, 4. Adding first would show 1 on the first step.
    if (c.wall_timer > 0) --c.wall_timer;
    if (c.contact_timer > 0) --c.contact_timer;
    if (c.wall_hit == 1) c.wall_timer += 2;
    // Only the blocked axis goes back, so the car can still slide along the other.
    if (c.blocked_x == 1) {
      c.x = c.prev_x;
      c.contact_timer += 2;
    }
    if (c.blocked_y == 1) {
      c.y = c.prev_y;
      c.contact_timer += 2;
    }
    // Stored after the put-back, so the next step measures its motion from where the car really
    // stands.
    c.prev_y = c.y;
    c.prev_heading = c.heading;
    c.prev_x = c.x;
    // One test for both timers, so a wall and a car met in the same step cost damage once.
    if ((c.wall_timer == kContactOnset || c.contact_timer == kContactOnset) && !c.finished) {
      RaceCarParams& p = Race.params[i];
      hurt(p, push_damage(kArmourScale - p.armour, c));
    }
  }
  crash_sound();
}
