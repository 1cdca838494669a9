/*
 * Follows each car through numbered checkpoint zones and turns that into laps, places and
 * finishes. Each step advances the checkpoints, trades places, counts laps and then compares the
 * local car with its rivals. Places are traded before laps are counted because counting a lap
 * clears the checkpoint that the trade compares. A separate pass then puts wrecked cars behind the
 * running ones. Places change by swapping pairs, which keeps them distinct, and only the wreck
 * list assigns them outright.
 */
#include "race/race_progress.h"

#include <cstring>

#include "race/car_params.h"
#include "race/car_wheels.h"
#include "race/race_sound.h"
#include "race/race_world.h"
#include "records/career_state.h"

namespace {

constexpr int32_t kLapMessageTicks = 210;
constexpr int32_t kFinishedMessageTicks = 9999;

int lap_hundredths(int32_t min, int32_t sec, int32_t hund) { return min * 6000 + sec * 100 + hund; }

bool final_race_track() { return RaceSetupIn.track_name[2] == '0'; }

void cue(int sample) { race_play(race_slot::kCue, sample, kRaceCuePitch); }

// The local car has completed a lap: best lap, record and the lap display.
void local_lap_done(const RaceCar& c) {
  RaceState& s = Race.state;
  RaceTimes& t = RaceTimesIo;
  // The lap count is already raised here, so with 3 laps this is true as the car goes from 2 to 3.
  if (c.lap == RaceSetupIn.laps) {
    cue(lap_sound::kLastLap);
    s.lap_sound_countdown = lap_sound::kCountdown;
  }
  const int lap = lap_hundredths(t.lap_min, t.lap_sec, t.lap_hund);
  const int best = lap_hundredths(t.best_min, t.best_sec, t.best_hund);
  const int record = lap_hundredths(t.record_min, t.record_sec, t.record_hund);
  if (lap < best || best == 0) {
    t.best_min = t.lap_min;
    t.best_sec = t.lap_sec;
    t.best_hund = t.lap_hund;
  }
  if (lap < record || record == 0) {
    // On the lap that starts the last one the countdown plays the record cue.
    if (!final_race_track() && s.lap_sound_countdown <= 0) cue(lap_sound::kRecord);
    t.record_min = t.lap_min;
    t.record_sec = t.lap_sec;
    t.record_hund = t.lap_hund;
  } else {
    // Without a new record the countdown is cancelled, so its record cue does not play.
    s.lap_sound_countdown = 0;
  }
  t.last_lap_ticks = t.lap_ticks;
  t.message_ticks = kLapMessageTicks;
  t.lap_min = t.lap_sec = t.lap_hund = t.lap_ticks = 0;
}

void finish_car(int i) {
  RaceCar& c = Race.cars[i];
  c.finished = 1;
  Race.params[i].top_speed = 0.0f;
}

// With 3 laps, a car on lap 3 goes to 4, finishes and is set back to 3. The flag set by the first
// finish is read in the same loop, so a later car at its line in that step finishes too.
void count_laps() {
  RaceState& s = Race.state;
  const int n = Race.track.checkpoints;
  for (int i = 0; i < s.car_count; ++i) {
    s.current_car = i;
    RaceCar& c = Race.cars[i];
    if (c.checkpoint != n) continue;
    if (s.somebody_finished) {
      // Once the race has a winner every car finishes at its next line.
      finish_car(i);
    } else {
      ++c.lap;
      if (i == s.local_car) local_lap_done(c);
    }
    c.checkpoint = 0;
    if (c.lap > RaceSetupIn.laps) {
      finish_car(i);
      c.lap = static_cast<uint8_t>(RaceSetupIn.laps);
      if (i == s.local_car) {
        c.warp_timer = 0;
        RaceTimesIo.message_ticks = kFinishedMessageTicks;
      }
      s.somebody_finished = 1;
      if (std::strcmp(RaceEntries[i].name, kArmouredDriver) == 0 && c.position == 1) cue(lap_sound::kSpecialWins);
    }
  }
}

void swap_positions(RaceCar& a, RaceCar& b) {
  const uint8_t p = a.position;
  a.position = b.position;
  b.position = p;
}

// The local player hears when a car is more than a lap ahead of them.
void lapped_warning() {
  const RaceState& s = Race.state;
  if (race_is_networked() || Race.params[0].model == kFinalOpponentModel) return;
  const int n = Race.track.checkpoints;
  int best = 0;
  for (int i = 0; i < s.car_count; ++i) {
    if (i == s.local_car) continue;
    const int p = Race.cars[i].lap * n + Race.cars[i].checkpoint;
    if (p > best) best = p;
  }
  const RaceCar& me = Race.cars[s.local_car];
  // Progress is counted in zones. With 4 zones, lap 2 and checkpoint 1, the limit is 3 * 4 + 1 =
  // 13, and a rival on lap 3 at checkpoint 2 has 14. A tie changes nothing, and the flag keeps the
  // cue from repeating every step.
  const int q = (me.lap + 1) * n + me.checkpoint;
  int32_t& lapped = CareerEventFlags.lapped;
  if (best > q && !lapped) {
    lapped = 1;
    cue(lap_sound::kLapped);
  } else if (best < q && lapped) {
    lapped = 0;
  }
}

}  // namespace

int checkpoint_zone_at(double x, double y) {
  const int64_t column = static_cast<int64_t>(x) >> 2, row = static_cast<int64_t>(y) >> 2;
  const auto& t = Race.track;
  if (!Race.buffers.checkpoint_map || column < 0 || row < 0 || column >= t.map_width || row >= t.map_height) return 0;
  return Race.buffers.checkpoint_map[row * t.map_width + column];
}

void race_update_progress() {
  const RaceState& s = Race.state;
  const int n = Race.track.checkpoints;
  for (int i = 0; i < s.car_count; ++i) {
    RaceCar& c = Race.cars[i];
    const float* front = &c.wheels[4 * kWheelFrontRight];
    const float* rear = &c.wheels[4 * kWheelRearLeft];
    // Only the next zone in order counts, touched by either of these two wheels.
    if (checkpoint_zone_at(front[0], front[1]) == c.checkpoint + 1 ||
        checkpoint_zone_at(rear[0], rear[1]) == c.checkpoint + 1)
      ++c.checkpoint;
    // Reaching the finish zone without every zone before it restarts the lap's count.
    if (checkpoint_zone_at(c.x, c.y) == n && c.checkpoint < n) c.checkpoint = 0;
  }
  // A finished car cannot be overtaken here, and equal checkpoints leave the order alone.
  for (int a = 0; a < s.car_count; ++a) {
    for (int b = 0; b < s.car_count; ++b) {
      RaceCar &ca = Race.cars[a], &cb = Race.cars[b];
      if (a == b || cb.finished) continue;
      if (ca.checkpoint > cb.checkpoint && ca.lap >= cb.lap && ca.position > cb.position) swap_positions(ca, cb);
    }
  }
  count_laps();
  lapped_warning();
}

void race_order_wrecked_cars() {
  RaceState& s = Race.state;
  const int n = s.car_count;
  // Each running car trades with the wrecks ahead of it, so the wrecks end up holding the last
  // places and the numbering below only reorders them among themselves.
  for (int a = 0; a < n; ++a) {
    for (int b = 0; b < n; ++b) {
      if (a == b) continue;
      RaceCar &ca = Race.cars[a], &cb = Race.cars[b];
      if (cb.position < ca.position && Race.params[a].health > 0 && Race.params[b].health < 1) swap_positions(ca, cb);
    }
  }
  for (int j = 0; j < n; ++j) {
    int at = -1;
    for (int m = 0; m < s.wreck_count; ++m)
      if (s.wreck_order[m] == j) at = m;
    const int32_t health = Race.params[j].health;
    if (health <= 0 && at < 0 && s.wreck_count < kRaceCars) {
      s.wreck_order[s.wreck_count++] = j;
    } else if (health > 0 && at >= 0) {
      // A car with health again leaves the list, and later wrecks move up to close the gap.
      for (int m = at; m + 1 < s.wreck_count; ++m) s.wreck_order[m] = s.wreck_order[m + 1];
      s.wreck_order[--s.wreck_count] = -1;
    }
  }
  // The earliest wreck comes last: of 4 cars, the first wrecked gets place 4 and the second place
  // 3.
  for (int m = 0; m < s.wreck_count; ++m) {
    const int car = s.wreck_order[m];
    if (car >= 0 && car < kRaceCars) Race.cars[car].position = static_cast<uint8_t>(n - m);
  }
}

void race_demote_aborting_player() {
  const RaceState& s = Race.state;
  RaceCar& me = Race.cars[s.local_car];
  if (me.finished) return;
  // Swapping with each unfinished car behind leaves the local car last among the unfinished.
  for (int i = 0; i < s.car_count; ++i) {
    if (i == s.local_car || Race.cars[i].finished) continue;
    if (me.position < Race.cars[i].position) swap_positions(me, Race.cars[i]);
  }
}
