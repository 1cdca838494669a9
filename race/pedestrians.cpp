/*
 * Animates the pedestrians, turns them according to where the local car is, and makes them splats
 * when a car runs them over. ped_hit_by_car tests the current car against the living ones, marks
 * those hit as dead and damages and throws the car. ped_animate_draw then advances the frames by
 * the timer and draws those in view. The two meet in Race.peds, where a hit sets `dead` and
 * restarts `frame`, and the drawing turns that into the splat's pictures.
 */
#include "race/pedestrians.h"

#include <algorithm>
#include <cmath>

#include "core/clib.h"
#include "core/timer.h"
#include "format/race_art.h"
#include "race/blit.h"
#include "race/car_mask.h"
#include "race/race_buffers.h"
#include "race/race_sound.h"
#include "race/race_world.h"
#include "race/tyre_marks.h"

namespace {

namespace art = race_art;
constexpr int kSide = art::kPedestrians.width;
constexpr int kHalf = kSide / 2;
constexpr int32_t kArmourScale = 1024, kHitDamageFactor = 3;
constexpr int32_t kFrameTicks = 5;
constexpr int32_t kLastSplatFrame = 7, kLastStepFrame = 2;
// Written as a float and widened to double, so it is the float nearest to -0.1; dropping the
// suffix would change the products slightly.
constexpr double kBounce = -0.1f;  // the speed a car keeps, reversed

// A zero in either coordinate marks an unused record, which is neither hit nor drawn.
bool placed(const Pedestrian& p) { return p.x != 0 && p.y != 0; }

// One of three samples is picked at random. The random number is drawn only when a sound is
// played, so a car too far away to hear leaves the sequence untouched.
void scream(int car) {
  if (car == Race.state.local_car) {
    race_play(race_slot::kScream, kScreamFirstSample + clib_rand() % 3, kScreamPitch, kRaceLocalVolume);
  } else if (const uint32_t v = race_far_volume(kGainOne, race_distance_to_local(car))) {
    race_play(race_slot::kScream, kScreamFirstSample + clib_rand() % 3, kScreamPitch, v);
  }
}

// Facing away from the local car, on a turned track with the sides swapped.
int32_t facing_from(const Pedestrian& p, int64_t car_x, int64_t car_y, int32_t facing) {
  // Level with the car on either axis there is no clear quadrant, so the old facing stays.
  if (p.x == car_x || p.y == car_y) return facing;
  const bool right = p.x > car_x, below = p.y > car_y;
  int32_t f = right ? (below ? 2 : 1) : (below ? 3 : 0);
  // Exchanges 0 with 2 and 1 with 3.
  if (Race.state.race_mirrored) f ^= 2;
  return f;
}

void animate(Pedestrian& p, int32_t now, int64_t car_x, int64_t car_y) {
  const bool due = int64_t{now} >= int64_t{p.anim_tick} + kFrameTicks;
  if (p.dead) {
    // A splat plays once and stays on its last frame; it is still drawn afterwards.
    if (due && p.frame < kLastSplatFrame) {
      ++p.frame;
      p.anim_tick = now;
    }
    return;
  }
  if (due) {
    // The frames run 0, 1, 2, 2, 1, 0, 0, 1: at either end one turn is spent on changing
    // direction, so the end frames show twice as long.
    if (p.walk_back == 0) {
      if (p.frame < kLastStepFrame)
        ++p.frame;
      else
        p.walk_back = 1;
    } else {
      if (p.frame > 0)
        --p.frame;
      else
        p.walk_back = 0;
    }
    p.anim_tick = now;
  }
  p.facing = facing_from(p, car_x, car_y, p.facing);
}

// A splat's picture set comes from whether x is odd, so it stays the same from frame to frame. The
// living are indexed by type, then facing, then step, each clamped to stay inside the sheet.
const uint8_t* picture(const Pedestrian& p) {
  const size_t frame_bytes = static_cast<size_t>(kSide) * kSide;
  if (p.dead)
    return Race.buffers.splats[p.x & 1] + std::clamp(p.frame, 0, kLastSplatFrame) * frame_bytes;
  const int frame = std::clamp(p.type, 0, 2) * art::kPedestrianTypeFrames +
                    std::clamp(p.facing, 0, 3) * art::kPedestrianStepFrames + std::clamp(p.frame, 0, kLastStepFrame);
  return Race.buffers.pedestrians + frame * frame_bytes;
}

}  // namespace

void ped_hit_by_car() {
  const int car = Race.state.current_car;
  RaceCar& c = Race.cars[car];
  RaceCarParams& params = Race.params[car];
  for (Pedestrian& p : Race.peds) {
    if (p.dead || !placed(p)) continue;
    // A pedestrian's position is its top-left corner, so half the side is added to compare
    // centres.
    const int64_t dx = static_cast<int64_t>(c.x) - (int64_t{p.x} + kHalf);
    const int64_t dy = static_cast<int64_t>(c.y) - (int64_t{p.y} + kHalf);
    if (!car_mask_hit(car, dx, dy)) continue;
    // The walking frame is reset so that the splat starts from its first picture.
    p.frame = 0;
    p.dead = 1;
    // Armour of 1024 takes no damage, 24 takes 3000. A car that has finished loses none.
    if (!c.finished) params.health -= kHitDamageFactor * (kArmourScale - params.armour);
    params.health = std::max(params.health, 0);
    // The car is moved by -3 to 3 pixels on each axis, and the rest of the loop tests it at its
    // new place. A second hit in the same call reverses the speed again: 100 becomes -10, then 1.
    c.x = static_cast<float>(c.x + (clib_rand() % 7 - 3));
    c.y = static_cast<float>(c.y + (clib_rand() % 7 - 3));
    c.speed = static_cast<float>(c.speed * kBounce);
    c.spin = static_cast<float>(clib_rand() % 10 - 5);
    c.ped_hit_timer = kBloodTrailSteps;
    scream(car);
  }
}

void ped_animate_draw() {
  const RaceCar& local = Race.cars[Race.state.local_car];
  const RaceView& v = Race.view;
  const int32_t now = timer_counter();
  const int64_t car_x = static_cast<int64_t>(local.x), car_y = static_cast<int64_t>(local.y);
  // Runs for everyone, in view or not, so that those scrolling in are already in step and facing
  // correctly.
  for (Pedestrian& p : Race.peds) animate(p, now, car_x, car_y);
  for (const Pedestrian& p : Race.peds) {
    if (!placed(p)) continue;
    // The margin of one side at the left and top lets a partly visible pedestrian be drawn.
    if (!(p.x > v.scroll_x - kSide && p.x < v.scroll_x + 320 && p.y > v.scroll_y - kSide && p.y < v.scroll_y + 200))
      continue;
    gfx_blit_square_masked(p.x - v.scroll_x + v.panel_width + kBackBufferScreenColumn, p.y - v.scroll_y, picture(p),
                           kSide);
  }
}
