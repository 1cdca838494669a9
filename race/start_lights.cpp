/*
 * Advances the start sequence from the race's step counter: each frame, startlights_update
 * compares it with the thresholds in lights, draws the matching picture and moves start_state from
 * 0 to 1 at the second light and from 1 to 2 at GO. Those state changes make the beeps, the
 * network waits and give_go run once, though their step windows last many frames. lights_offset
 * carries the slide from frame to frame.
 */
#include "race/start_lights.h"

#include <algorithm>

#include "core/timer.h"
#include "net/transport.h"
#include "race/race_buffers.h"
#include "race/race_net.h"
#include "race/race_net_sync.h"
#include "race/race_sound.h"
#include "race/race_world.h"

namespace {

constexpr int kLightsWidth = 80, kLightsHeight = 60;
constexpr int kLightsColumn = 336;  // the right edge of the 320 screen columns
constexpr int kEngineStartSample = 3, kBeepSample = 44;
constexpr uint32_t kLightBeepPitch = 0x20000, kGoBeepPitch = 0x28000;

void draw_lights(int frame, int32_t offset) {
  const uint8_t* src = Race.buffers.start_lights;
  if (!src || !Race.buffers.back_buffer) return;
  src += frame * kLightsWidth * kLightsHeight;
  const int column = kLightsColumn + std::clamp<int32_t>(offset, 0, lights::kSlide);
  for (int r = 0; r < kLightsHeight; ++r) {
    uint8_t* dst = race_back_row(r) + column;
    for (int c = 0; c < kLightsWidth; ++c)
      if (uint8_t v = src[r * kLightsWidth + c]) dst[c] = v;
  }
}

// GO: every node starts its race clock and its control ring together.
void give_go() {
  RaceState& s = Race.state;
  if (race_is_networked()) {
    // The barrier empties the queues as it starts; the queues are not emptied
    // after it, as a player that left it first is streaming already.
    race_net_start_barrier(1);
    s.net_active = 1;
  }
  // Zeroed after the barrier, so that time spent waiting there does not count as race time.
  s.send_clock = 0;
  s.last_clock = 0;
  tick_counter_set(kCounterRaceClock, 0);
  tick_counter_set(kCounterStepsLeft, 0);
  tick_counter_set(kCounterSamples, 0);
  RaceCar& local = Race.cars[s.local_car];
  local.ring_read = local.ring_write = 0;
  race_play(race_slot::kCrash, kBeepSample, kGoBeepPitch);
}

}  // namespace

// Only the low 16 bits count: 3 gives 98304, which is 1.5, while 40000 is taken as -25536. The
// product stays within 2^30 in size and cannot overflow.
int32_t ticks_to_step(int32_t ticks) { return static_cast<int32_t>(static_cast<int16_t>(ticks)) * 32768; }

void startlights_update() {
  RaceState& s = Race.state;
  const int32_t steps = tick_counter_get(kCounterSteps);
  if (steps > lights::kFirstLight && steps <= lights::kSecondLight) {
    if (!s.lights_sound_done) {
      race_play(race_slot::kCue, kEngineStartSample, kRaceCuePitch);
      s.lights_sound_done = 1;
    }
    s.lights_offset = std::max(s.lights_offset - s.frame_delta, 0);
    draw_lights(0, s.lights_offset);
  }
  if (steps > lights::kGo) {
    if (s.start_state == 1) give_go();
    // The test adds one frame_delta but the step adds two, so the offset can pass 80 for a frame:
    // 78 with a delta of 2 becomes 82, which draw_lights clamps to 80.
    s.lights_offset =
        s.lights_offset + s.frame_delta > lights::kSlide ? lights::kSlide : s.lights_offset + 2 * s.frame_delta;
    draw_lights(2, s.lights_offset);
    s.start_state = 2;
  }
  if (steps > lights::kSecondLight && steps <= lights::kGo) {
    if (s.start_state == 0) {
      if (race_is_networked()) {
        if (NetMode == kNetModeIpx)
          race_net_exchange_start();
        else
          race_net_start_barrier(2);
      }
      race_play(race_slot::kCrash, kBeepSample, kLightBeepPitch);
    }
    s.start_state = 1;
    draw_lights(1, 0);
  }
}
