// Mines: dropping, setting off, and the explosions.
#include <algorithm>
#include <cmath>

#include "core/clib.h"
#include "core/timer.h"
#include "format/race_art.h"
#include "race/blit.h"
#include "race/car_mask.h"
#include "race/race_buffers.h"
#include "race/race_geometry.h"
#include "race/race_sound.h"
#include "race/race_world.h"
#include "race/track_stamp.h"
#include "race/weapons.h"

namespace {

namespace art = race_art;
// A mine's state is -1 while it waits, 0 to 4 while its explosion plays and 5 for the crater
// frame; beyond that the record is removed.
constexpr int32_t kLive = -1;
constexpr int32_t kCraterFrame = 5;
constexpr int32_t kFrameTicks = 5;
constexpr double kDropDistance = 2.3;  // car sizes behind the centre
constexpr int32_t kMineHalf = art::kMine.width / 2;
constexpr int32_t kBlastHalf = art::kExplosion.width / 2;
constexpr int32_t kApart = 8;  // no mine is dropped this close to another on both axes
constexpr int kDropSample = 18, kBlastSample = 23;
constexpr uint32_t kMinePitch = 0x21000;

// The shared counter is the list's length. Clamping it keeps the loops inside Race.mines whatever
// it holds.
int mine_count() { return std::clamp(tick_counter_get(kCounterMines), 0, kMineRecords); }

// The local car is heard at a fixed volume, another car by its distance; when that gives volume 0
// no sound is started.
void mine_sound(int car, int sample) {
  if (car == Race.state.local_car) {
    race_play(race_slot::kPickup, sample, kMinePitch, kRaceLocalVolume);
  } else if (const uint32_t v = race_far_volume(kGainOne, std::trunc(race_distance_to_local(car)))) {
    race_play(race_slot::kPickup, sample, kMinePitch, v);
  }
}

// The controls hold one entry for each step of a frame. A step outside the array counts as no keys
// pressed.
int32_t step_controls(const RaceCar& c) {
  const int k = tick_counter_get(kCounterStepInFrame);
  return k >= 0 && k < kStepControls ? c.controls[k] : 0;
}

void drop_mine(int car) {
  RaceCar& c = Race.cars[car];
  RaceCarParams& p = Race.params[car];
  // Set before the checks below, so an attempt refused for a full list or a near mine still has to
  // wait out the cooldown. The car keeps the mine, as the count is lowered only at the end.
  c.mine_cooldown = kMineDropCooldown;
  const double h = c.heading, reach = kDropDistance * p.size;
  const int32_t ox = math_round_position(race_sin_deg(h) * reach);
  const int32_t oy = math_round_position(race_cos_deg(h) * kRaceYScale * reach);
  // tx and ty are the picture's top-left corner in whole pixels. The centre is worked out from
  // them, not from the car, so the stored position agrees exactly with the stamped picture.
  const int32_t tx = static_cast<int32_t>(static_cast<double>(c.x) - kMineHalf + ox);
  const int32_t ty = static_cast<int32_t>(static_cast<double>(c.y) - kMineHalf + oy);
  const int32_t cx = tx + kMineHalf, cy = ty + kMineHalf;
  const int n = mine_count();
  // A full list takes no more mines (it cannot fill while cars carry eight at most).
  if (n >= kMineRecords) return;
  for (int m = 0; m < n; ++m)
    if (std::abs(Race.mines[m].x - cx) < kApart && std::abs(Race.mines[m].y - cy) < kApart) return;
  mine_sound(car, kDropSample);
  MineRecord& r = Race.mines[n];
  r.x = cx;
  r.y = cy;
  r.state = kLive;
  tick_counter_set(kCounterMines, n + 1);
  // The mine becomes part of the track picture, which is why fx_draw_mine_explosions has nothing
  // to draw for a live one.
  track_stamp_masked(tx, ty, Race.buffers.mine_sprite, art::kMine.width, art::kMine.height);
  --p.mines;
}

void set_off(int car, MineRecord& m) {
  RaceCar& c = Race.cars[car];
  RaceCarParams& p = Race.params[car];
  const size_t crater = static_cast<size_t>(kCraterFrame) * art::kExplosion.width * art::kExplosion.height;
  // The crater goes into the track at once, over the mine's picture. The explosion frames are
  // drawn above it, and it stays when the record is gone.
  track_stamp_masked(m.x - kBlastHalf, m.y - kBlastHalf, Race.buffers.mine_explosion + crater, art::kExplosion.width,
                     art::kExplosion.height);
  m.state = 0;
  // Armour of 1024 takes no damage and 512 takes half. Health stops at 0, and a car that has
  // finished loses none.
  if (!c.finished) p.health = std::max(p.health - (1024 - p.armour) * kMineDamageFactor, 0);
  // Each push changes by -0.5, 0 or 0.5, each coordinate by -5 to 5, and the spin becomes -10 to
  // 11.
  c.push_vx = static_cast<float>(c.push_vx + (clib_rand() % 3 - 1) * 0.5);
  c.push_vy = static_cast<float>(c.push_vy + (clib_rand() % 3 - 1) * 0.5);
  c.x = static_cast<float>(c.x + (clib_rand() % 11 - 5));
  c.y = static_cast<float>(c.y + (clib_rand() % 11 - 5));
  c.spin = static_cast<float>(clib_rand() % 22 - 10);
  // Leaves -0.7 of the speed: a car at 100 is thrown back at -70.
  c.speed = static_cast<float>(c.speed - 1.7 * c.speed);
  mine_sound(car, kBlastSample);
}

}  // namespace

// Handles the current car for one step: its cooldown and mine key first, then the mines under it.
// The caller must have set current_car and the step counters.
void weapon_mines_update() {
  const int car = Race.state.current_car;
  RaceCar& c = Race.cars[car];
  const RaceCarParams& p = Race.params[car];
  // Counted down before the test below, so a cooldown of 1 already allows a drop in this step.
  if (c.mine_cooldown > 0) --c.mine_cooldown;
  const int32_t ctl = step_controls(c);
  if (p.health > 0 && !c.finished && (ctl & ctl::kMine) && !(ctl & ctl::kBrake) && p.mines > 0 &&
      tick_counter_get(kCounterSteps) > kWeaponsAfterSteps && c.mine_cooldown == 0)
    drop_mine(car);
  // The car that dropped a mine isn't exempt, and neither are wrecked or finished cars. Once hit,
  // a mine is no longer live, so it can't go off twice.
  for (int m = 0; m < mine_count(); ++m) {
    MineRecord& r = Race.mines[m];
    if (r.state == kLive &&
        car_mask_hit(car, static_cast<int64_t>(c.x) - r.x, static_cast<int64_t>(c.y) - r.y))
      set_off(car, r);
  }
}

void fx_draw_mine_explosions() {
  const RaceView& v = Race.view;
  for (int m = 0; m < mine_count(); ++m) {
    const MineRecord& r = Race.mines[m];
    // The crater frame is skipped because set_off has already stamped it into the track.
    if (r.state == kLive || r.state < 0 || r.state >= kCraterFrame) continue;
    const int64_t sx = int64_t{v.panel_width} + r.x - v.scroll_x, sy = int64_t{r.y} - v.scroll_y;
    // An explosion that isn't wholly inside the 320 x 200 screen is left out, not clipped.
    if (sx < kBlastHalf || sx + kBlastHalf >= 320 || sy < kBlastHalf || sy + kBlastHalf >= 200) continue;
    const size_t frame = static_cast<size_t>(r.state) * art::kExplosion.width * art::kExplosion.height;
    gfx_blit_square_masked(static_cast<int32_t>(kBackBufferScreenColumn + sx - kBlastHalf),
                           static_cast<int32_t>(sy - kBlastHalf), Race.buffers.mine_explosion + frame,
                           art::kExplosion.width);
  }
}

// Moves the explosions on by the timer, at most one frame a call however long the gap, and frees
// the records of finished ones.
void mines_advance_explosions() {
  const int32_t now = timer_counter();
  int n = mine_count();
  for (int m = 0; m < n;) {
    MineRecord& r = Race.mines[m];
    if (r.state == kLive) {
      ++m;
      continue;
    }
    // Compared in 64 bits so that adding the frame time can't overflow.
    if (static_cast<int64_t>(now) >= int64_t{r.frame_time} + kFrameTicks) {
      ++r.state;
      r.frame_time = now;
    }
    if (r.state > kCraterFrame) {
      // Spent: the later records move down, and this place is looked at again.
      std::copy(Race.mines + m + 1, Race.mines + n, Race.mines + m);
      // The local count and the shared counter are lowered together; m stays put because the next
      // record has moved into its place.
      --n;
      tick_counter_set(kCounterMines, n);
      continue;
    }
    ++m;
  }
}
