/*
 * Drives a computer car by turning its surroundings into control bits for the current simulation
 * step. ai_drive_car first starts the avoid and reverse timers from what its probes find, then
 * clears the step's control word and adds steering, throttle, turbo, mine, gun and horn bits to
 * it. The timers live in the car's record and carry a decision over many steps. ai_catchup_speeds
 * works apart from this, setting the top speeds that the throttle decision reads.
 */
#include "race/ai_driver.h"

#include <algorithm>
#include <cmath>

#include "core/clib.h"
#include "core/timer.h"
#include "format/track.h"
#include "race/car_mask.h"
#include "race/race_geometry.h"
#include "race/race_progress.h"
#include "race/race_world.h"
#include "records/career_state.h"

// One row per opponent perf_row, 0 to 2. Each value is a fraction of the base top speed that
// ai_catchup_speeds adds or takes away.
const CatchUpRow kCatchUpTable[3] = {
    {0.07f, 0.12f, 0.12f, 0.19f},
    {0.11f, 0.20f, 0.06f, 0.12f},
    {0.18f, 0.32f, 0.03f, 0.06f},
};

namespace {

constexpr int64_t kNear = 20;  // "close" on each axis, in pixels
constexpr double kCarProbe = 35, kMineProbe = 25, kEdgeProbe = 40, kMineBehind = 55;
constexpr double kEdgeProbeAngle = 26;
constexpr int32_t kAvoidCar = 100, kAvoidMine = 60, kReverseSteps = 100;
constexpr int32_t kStuckWallTimer = 5, kShovedContactTimer = 3;
constexpr int32_t kMineCooldown = 350;
constexpr int32_t kHornAvoidStep = 70;
constexpr int32_t kEdgeFull = track_format::kEdgeMax;
constexpr int32_t kEdgeRightAbove = 9, kEdgeLeftBelow = 7;
constexpr int kHardClass = 2;
constexpr int kDifficulties = 3;

struct Point {
  int64_t x, y;
};

// The point `d` px from the car at `angle` degrees from its heading; unlike
// the physics the drivers do not squeeze y.
Point from_car(const RaceCar& c, double d, double angle) {
  // Angle 180 is the nose and 0 the tail: at heading 0, 35 px ahead is y - 35.
  const double a = static_cast<double>(c.heading) + angle;
  return {static_cast<int64_t>(c.x + d * race_sin_deg(a)), static_cast<int64_t>(c.y + d * race_cos_deg(a))};
}
Point ahead(const RaceCar& c, double d) { return from_car(c, d, 180); }

int32_t& step_controls(int car) {
  const int k = std::clamp(tick_counter_get(kCounterStepInFrame), 0, kStepControls - 1);
  return Race.cars[car].controls[k];
}

// Another car whose truncated position lies less than 20 px from p on both axes.
bool car_near(int car, const Point& p) {
  for (int o = 0; o < Race.state.car_count; ++o) {
    if (o == car) continue;
    const RaceCar& other = Race.cars[o];
    if (std::abs(static_cast<int64_t>(other.x) - p.x) < kNear && std::abs(static_cast<int64_t>(other.y) - p.y) < kNear)
      return true;
  }
  return false;
}

int edge_at(int32_t cx, int32_t cy) {
  const TrackHeader& t = Race.track;
  // Without a map the edge value is 0, which road_depth reads as full depth.
  if (!Race.buffers.edge_map || t.map_width <= 0 || t.map_height <= 0) return 0;
  cx = std::clamp(cx, 0, t.map_width - 1);
  cy = std::clamp(cy, 0, t.map_height - 1);
  return Race.buffers.edge_map[static_cast<int64_t>(cy) * t.map_width + cx];
}

// How far into the road (16 less the edge value) the point 40 px ahead at
// `side` degrees off the nose lies.
int32_t road_depth(const RaceCar& c, double side) {
  const Point p = from_car(c, kEdgeProbe, 180 + side);
  const auto clamp32 = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return kEdgeFull - edge_at(ai_map_coord(clamp32(p.x), Race.track.width - 1),
                             ai_map_coord(clamp32(p.y), Race.track.height - 1));
}

bool racing(int car) { return !Race.cars[car].finished && Race.params[car].health > 0; }

}  // namespace

// Limits a pixel coordinate to 0..max, then converts it to map cells of 4 pixels: 1000 with a max
// of 639 gives cell 159.
int32_t ai_map_coord(int32_t v, int32_t max) { return std::clamp(v, 0, std::max(max, 0)) >> 2; }

// Sets `bit` while warp_timer lies strictly inside one of a row of windows repeating every 60.
// With 560, 530, 60 these are 530 to 560, 470 to 500 and so on down to 50 to 80. The right-hand
// call fills the gaps, so 545 steers left, 515 right and 530 neither.
void ai_wobble_steer(int32_t a, int32_t b, int32_t c, int32_t bit, int car) {
  if (!racing(car)) return;
  const int32_t t = Race.cars[car].warp_timer;
  for (int32_t hi = a, lo = b; hi >= c; hi -= 60, lo -= 60)
    if (t > lo && t < hi) step_controls(car) |= bit;
}

void ai_probe_fire(int32_t d, int car) {
  if (car_near(car, ahead(Race.cars[car], d))) step_controls(car) |= ctl::kGun;
}

void ai_drive_car(int car) {
  RaceCar& c = Race.cars[car];
  const RaceCarParams& p = Race.params[car];
  const RaceState& s = Race.state;

  // A car in the way ahead, or a mine: take the avoiding line for a while.
  const Point front = ahead(c, kCarProbe);
  // An avoid timer already running is not restarted. Cars are tested before mines, so with both
  // ahead the car's 100 steps win over the mine's 60.
  for (int o = 0; o < s.car_count; ++o) {
    if (o == car) continue;
    const RaceCar& other = Race.cars[o];
    if (car_mask_hit(o, front.x - static_cast<int64_t>(other.x), front.y - static_cast<int64_t>(other.y)) &&
        c.ai_avoid_timer == 0 && !c.finished)
      c.ai_avoid_timer = kAvoidCar;
  }
  const Point mine_probe = ahead(c, kMineProbe);
  const int mines = std::clamp(tick_counter_get(kCounterMines), 0, kMineRecords);
  for (int m = 0; m < mines; ++m) {
    const MineRecord& r = Race.mines[m];
    if (std::abs(r.x - mine_probe.x) < kNear && std::abs(r.y - mine_probe.y) < kNear && c.ai_avoid_timer == 0 &&
        !c.finished)
      c.ai_avoid_timer = kAvoidMine;
  }
  // The reverse timer's effect in this function is to withhold the accelerator while it runs.
  if (c.ai_reverse_timer == 0 && c.wall_timer > kStuckWallTimer) c.ai_reverse_timer = kReverseSteps;
  if (c.ai_avoid_timer == 0 && c.contact_timer > kShovedContactTimer) c.ai_avoid_timer = kAvoidCar;

  int32_t& bits = step_controls(car);
  // Must come before the wobble calls, which write into this same word.
  bits = 0;
  ai_wobble_steer(560, 530, 60, ctl::kLeft, car);
  ai_wobble_steer(530, 500, 30, ctl::kRight, car);

  const int sector = checkpoint_zone_at(c.x, c.y);
  if (!(p.top_speed <= 0.0f && c.speed <= 0.5f)) {
    const int32_t left = road_depth(c, kEdgeProbeAngle), right = road_depth(c, -kEdgeProbeAngle);
    if (c.ai_avoid_timer != 0) {
      const int32_t target = Race.drive.avoid[sector];
      if (left > static_cast<int64_t>(target) + 1) bits |= ctl::kRight;
      if (right < static_cast<int64_t>(target) - 1) bits |= ctl::kLeft;
    } else {
      // Depths of at most 9 on the left and at least 7 on the right need no steering. An edge
      // value of 4 on the left gives depth 12, so the car steers right.
      if (left > kEdgeRightAbove) bits |= ctl::kRight;
      if (right < kEdgeLeftBelow) bits |= ctl::kLeft;
    }
  }
  // Shoved by a car: steer out of it on about every other step.
  const bool even = clib_rand() % 2 == 0;
  if (even && c.contact_timer > kShovedContactTimer && racing(car)) bits |= ctl::kRight;
  if (static_cast<double>(p.top_speed) * Race.drive.speed[sector] > c.speed && c.ai_reverse_timer == 0)
    bits |= ctl::kAccelerate;
  c.steer_rate = static_cast<float>(static_cast<double>(p.steer) * Race.drive.steer_work[sector]);
  if (c.ai_avoid_timer > 0) {
    bits |= ctl::kTurbo;
    --c.ai_avoid_timer;
  }
  if (c.ai_reverse_timer > 0) --c.ai_reverse_timer;

  // A car close behind gets a mine.
  if (car_near(car, from_car(c, kMineBehind, 0)) && c.ai_mine_cooldown == 0) {
    bits |= ctl::kMine;
    // Counted down once in this same call, so the next mine can follow 350 calls later.
    c.ai_mine_cooldown = kMineCooldown;
  }
  if (c.ai_mine_cooldown > 0) --c.ai_mine_cooldown;

  // Each probe reaches 20 px either way, so along an axis the three overlap and cover about 100 px
  // ahead.
  ai_probe_fire(20, car);
  ai_probe_fire(50, car);
  ai_probe_fire(80, car);

  // A car avoidance starts at 100 and passes 70 once, giving a one in five chance of a horn that
  // lasts until the timer runs out. A mine avoidance starts at 60 and never gets here.
  if (c.ai_avoid_timer == kHornAvoidStep && clib_rand() % 5 == 0) c.ai_horn = 1;
  if (c.ai_avoid_timer == 0) c.ai_horn = 0;
  if (c.ai_horn == 1) bits |= ctl::kHorn;
}

void ai_catchup_speeds() {
  const RaceState& s = Race.state;
  const int row = std::clamp(RaceEntries[s.local_car == 0 ? 1 : 0].perf_row, 0, kDifficulties - 1);
  const CatchUpRow& t = kCatchUpTable[row];
  const bool hard_race = SignupGrid.selected_class == kHardClass;
  // Counts checkpoints over the whole race, so neighbours compare correctly across a lap change:
  // with 10 per lap, lap 2 checkpoint 0 is 20, one ahead of lap 1 checkpoint 9.
  const auto progress = [](const RaceCar& c) { return int64_t{c.lap} * Race.track.checkpoints + c.checkpoint; };
  const int64_t player = progress(Race.cars[s.local_car]);
  for (int i = 0; i < s.car_count; ++i) {
    RaceCarParams& p = Race.params[i];
    double factor = 1.0;
    if (i != s.local_car && p.health > 0) {
      const int64_t own = progress(Race.cars[i]);
      if (own == player - 1) factor = 1.0 + t.behind1;
      if (own <= player - 2) factor = 1.0 + t.behind2;
      // In the hard class cars behind the player still gain speed, but those ahead are not slowed.
      if (!hard_race) {
        if (own == player + 1) factor = 1.0 - t.ahead1;
        if (own >= player + 2) factor = 1.0 - t.ahead2;
      }
    }
    // Worked out from the base speed each time, so repeated calls do not compound the factor.
    p.top_speed = static_cast<float>(p.base_top_speed * factor);
  }
}
