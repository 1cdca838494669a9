#include "race/horns.h"

#include <cmath>

#include "core/timer.h"
#include "race/race_sound.h"
#include "race/race_world.h"
#include "race/start_lights.h"
#include "sound/sound.h"

namespace {

constexpr int kFirstHornSlot = 11;
constexpr int kSmallHornSample = 33, kBigHornSample = 34;
constexpr int kSmallHornModels = 2;  // models 0 and 1 have the small horn
// Each car's horn a semitone or so apart, so that they can be told apart.
constexpr uint32_t kHornPitch = 0x21000, kHornPitchStep = 0x1000;
constexpr int32_t kNearVolume = 0x9500, kVolumePerPixel = 88;

// A horn pressed in any of this frame's steps; the pair is removed from each.
bool take_horn(RaceCar& car, int steps) {
  bool pressed = false;
  for (int k = 0; k < steps && k < kStepControls; ++k) {
    if ((car.controls[k] & ctl::kHorn) != ctl::kHorn) continue;
    car.controls[k] &= ~ctl::kHorn;
    pressed = true;
  }
  return pressed;
}

void start_horn(int car) {
  const RaceState& s = Race.state;
  const int sample = Race.params[car].model < kSmallHornModels ? kSmallHornSample : kBigHornSample;
  const uint32_t pitch = kHornPitch + static_cast<uint32_t>(car) * kHornPitchStep;
  int32_t volume = static_cast<int32_t>(kGainOne);
  if (car != s.local_car) {
    const RaceCar& me = Race.cars[s.local_car];
    const RaceCar& other = Race.cars[car];
    const double dx = static_cast<int32_t>(other.x - me.x), dy = static_cast<int32_t>(other.y - me.y);
    volume = kNearVolume - kVolumePerPixel * static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
    // Out of earshot: the horn counts as on, so it stays silent until pressed again.
    if (volume <= 0) return;
  }
  race_play(kFirstHornSlot + car, sample, pitch, static_cast<uint32_t>(volume));
}

}  // namespace

void race_update_horns() {
  // Until GO the horn pair stays in the controls.
  if (tick_counter_get(kCounterSteps) <= lights::kGo) return;
  const int steps = tick_counter_get(kCounterStepsLeft);
  for (int i = 0; i < Race.state.car_count; ++i) {
    RaceCar& car = Race.cars[i];
    const bool pressed = take_horn(car, steps);
    if (!pressed || car.finished) {
      if (car.horn_on == 1) {
        car.horn_on = 0;
        snd_effect_stop(kFirstHornSlot + i);
      }
    } else if (car.horn_on == 0) {
      car.horn_on = 1;
      start_horn(i);
    }
  }
}
