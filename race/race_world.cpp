/*
 * Owns the one race instance, the caller's hand-over records and the options, and runs the steps
 * that touch every car. A race begins by zeroing Race, then the reset gives the view, mines and
 * counters their starting values, and the car records are built once grid places and parameters
 * are in. Each simulation step takes all cars through one phase before the next phase begins. The
 * car routines that take no argument find their car in Race.state.current_car. The options lie
 * outside Race, so clearing it leaves them alone.
 */
#include "race/race_world.h"

#include <cstring>
#include <type_traits>

#include "core/timer.h"
#include "net/transport.h"
#include "race/ai_driver.h"
#include "race/car_collisions.h"
#include "race/pedestrians.h"
#include "race/pickups.h"
#include "race/race_buffers.h"
#include "race/race_physics.h"
#include "race/race_sound.h"
#include "race/weapons.h"

RaceEntry RaceEntries[kRaceCars];
RaceSetup RaceSetupIn;
RaceTimes RaceTimesIo;
RaceWorld Race;

static_assert(std::is_trivially_copyable_v<RaceWorld>, "the race is cleared bytewise");

namespace {

constexpr int kOptions = 5;
int32_t g_options[kOptions] = {1, 1, 1, 1, 1};

constexpr int32_t kLightsStartOffset = 80;

}  // namespace

void race_world_clear() {
  // Must come before the memset, which wipes the buffer pointers held in Race.buffers.
  race_free_buffers();
  std::memset(static_cast<void*>(&Race), 0, sizeof Race);
}

bool race_is_networked() { return MpConnected != 0; }

void raceopt_set(int n, int32_t value) {
  if (n >= 1 && n <= kOptions) g_options[n - 1] = value;
}
int32_t raceopt_get(int n) { return n >= 1 && n <= kOptions ? g_options[n - 1] : 0; }
void raceopt_on(int n) { raceopt_set(n, 1); }
void raceopt_off(int n) { raceopt_set(n, 0); }
void raceopt_toggle(int n) { raceopt_set(n, raceopt_get(n) == 0 ? 1 : 0); }
void raceopt_reset_for_tests() {
  for (int32_t& o : g_options) o = 1;
}

void race_for_each_car(RaceCarStep step) {
  for (int i = 0; i < Race.state.car_count; ++i) step(i);
}

void race_cb_ai_drive(int car) {
  Race.state.current_car = car;
  // In a network game no car is driven by the computer; otherwise every car but the local one is.
  if (!race_is_networked() && car != Race.state.local_car) ai_drive_car(car);
}
void race_cb_physics(int car) {
  Race.state.current_car = car;
  car_update_physics();
}
void race_cb_mines(int car) {
  Race.state.current_car = car;
  weapon_mines_update();
}
void race_cb_pedestrians(int car) {
  Race.state.current_car = car;
  ped_hit_by_car();
}
void race_cb_pickups(int car) {
  Race.state.current_car = car;
  pickup_collect();
}
void race_cb_gun(int car) {
  Race.state.current_car = car;
  weapon_fire_gun();
}

void race_simulate_cars() {
  const int n = Race.state.car_count;
  race_for_each_car(race_cb_ai_drive);
  // Cleared only after the drivers have run, so last step's wall hits are still there for them.
  // All cars are cleared before the first one moves.
  for (int i = 0; i < n; ++i) Race.cars[i].wall_hit = 0;
  race_for_each_car(race_cb_physics);
  // Physics still ran with the blocked values of the step before; the collision pass starts from
  // zero.
  for (int i = 0; i < n; ++i) Race.cars[i].blocked_x = Race.cars[i].blocked_y = 0;
  car_collide_all();
  race_for_each_car(race_cb_mines);
  if (!race_is_networked()) race_for_each_car(race_cb_pedestrians);
  race_for_each_car(race_cb_pickups);
  race_for_each_car(race_cb_gun);
}

void race_reset_state() {
  RaceState& s = Race.state;
  RaceView& v = Race.view;
  s.leave_state = 0;
  v.scroll_x = v.scroll_y = 0;
  Race.camera = RaceCamera{};
  v.view_width = kViewPanelWidth;
  v.view_height = kViewHeight;
  v.half_width = v.view_width >> 1;
  v.half_height = v.view_height >> 1;
  // 320 - 256 leaves 64 columns for the panel, and the view centre is at 128, 100.
  v.panel_width = kViewFullWidth - v.view_width;
  tick_counter_set(kCounterMines, 0);
  for (MineRecord& m : Race.mines) {
    // A zeroed record would read as explosion frame 0, so clearing Race is not enough here.
    m.state = -1;
    m.frame_time = 0;
  }
  s.wreck_count = 0;
  // 0 is a valid car index, so -1 marks a free place.
  for (int32_t& w : s.wreck_order) w = -1;
  for (int32_t& w : s.panel_warning) w = 0;
  for (int32_t& c : s.cheat_refill) c = 0;
  s.end_counter = 0;
  s.somebody_finished = 0;
  s.frame_count = 0;
  s.start_state = 0;
  s.lap_sound_countdown = 0;
  s.lights_sound_done = 0;
  tick_counter_set(kCounterSteps, 0);
  // Just the running clocks restart; best and record times keep what the caller handed over.
  RaceTimesIo.message_ticks = RaceTimesIo.lap_ticks = RaceTimesIo.last_lap_ticks = RaceTimesIo.race_ticks = 0;
  s.engine_pitch = kEngineIdlePitch;
  tick_counter_set(kCounterStepsLeft, 0);
}

void race_init_car_objects() {
  for (int i = 0; i < kRaceCars; ++i) {
    RaceCar& c = Race.cars[i];
    const RaceCarParams& p = Race.params[i];
    // Only the grid place survives; everything else of the record starts at 0.
    const float x = c.x, y = c.y;
    const int32_t step = c.heading_step;
    c = RaceCar{};
    c.x = c.prev_x = x;
    c.y = c.prev_y = y;
    c.heading_step = step;
    // Step 24, for example, gives 90 degrees. The previous pose equals the current one, so the
    // first step sees no movement.
    c.heading = c.prev_heading = kDegreesPerStep * static_cast<float>(step);
    c.sprite_offset = race_sprite_offset(i, step);
    c.lap = 1;
    c.position = static_cast<uint8_t>(i + 1);
    // The final opponent's model in entry 0 gets no ramp, so the palette entries at that place
    // stay as they are.
    if (!(i == 0 && p.model == kFinalOpponentModel))
      pal_build_shade_ramp(kCarRampFirst + kCarRampEntries * i, p.colour_r, p.colour_g, p.colour_b);
    c.engine_pitch_range = 15000 + 5000 * RaceEntries[i].engine_level;
    c.steer_rate = p.steer;
  }
}

void startlights_reset() {
  Race.state.lights_offset = kLightsStartOffset;
  Race.state.finish_anim_offset = kLightsStartOffset;
  Race.state.finish_anim_frame = 0;
}

void pal_build_shade_ramp(int first, int red, int green, int blue) {
  const int c[3] = {red, green, blue};
  for (int e = 0; e < 5; ++e) {
    for (int k = 0; k < 3; ++k) {
      // For a component of 40 the shades run from 4 (e = 0) to 32 (e = 4), cut to whole numbers.
      // The tints run from 40, the colour itself, to 58, and for 6-bit input they do not pass 63.
      const double shade = (0.1 + 0.18 * e) * c[k];
      const double tint = 12.6 * e + (1.0 - 0.2 * e) * c[k];
      const int lo = first + e, hi = first + 5 + e;
      if (lo >= 0 && lo < 256) Race.palette[lo * 3 + k] = static_cast<uint8_t>(static_cast<int>(shade));
      if (hi >= 0 && hi < 256) Race.palette[hi * 3 + k] = static_cast<uint8_t>(static_cast<int>(tint));
    }
  }
}

void race_set_first_race() { RaceSetupIn.first_race = 1; }
