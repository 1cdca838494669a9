/*
 * Sets key states from control bits, and obtains such bits by running the computer driver on the
 * live car, then restoring its control slot, steering rate and the random seed.
 */
#include "local_driver.h"

#include "core/clib.h"
#include "core/config.h"
#include "core/keyboard.h"
#include "core/timer.h"
#include "race/ai_driver.h"
#include "race/race_controls.h"
#include "race/race_world.h"

namespace race_rig {

void press_controls(int32_t bits) {
  namespace act = race_action;
  auto set = [](int action, bool down) {
    const int32_t code = ControlKeys[action];
    if (code >= 0 && code < 256) KeyState[code] = down ? 1 : 0;
  };
  // The horn needs all its bits set; brake and mine then stay up.
  const bool horn = (bits & ctl::kHorn) == ctl::kHorn;
  set(act::kAccelerate, bits & ctl::kAccelerate);
  set(act::kBrake, (bits & ctl::kBrake) && !horn);
  set(act::kLeft, bits & ctl::kLeft);
  set(act::kRight, bits & ctl::kRight);
  set(act::kTurbo, bits & ctl::kTurbo);
  set(act::kGun, bits & ctl::kGun);
  set(act::kMine, (bits & ctl::kMine) && !horn);
  set(act::kHorn, horn);
}

int32_t LocalComputerDriver::controls(int car) {
  const RaceState& s = Race.state;
  // Further calls within one sample return the stored bits.
  if (s.sampler_runs != sample_) {
    sample_ = s.sampler_runs;
    RaceCar& c = Race.cars[car];
    // The mask wraps the step counter correctly only while kStepControls is a power of two.
    int32_t& slot = c.controls[tick_counter_get(kCounterStepInFrame) & (kStepControls - 1)];
    const int32_t kept = slot;
    const float steer_rate = c.steer_rate;
    const uint32_t seed = RandSeed;
    ai_drive_car(car);
    RandSeed = seed;
    c.steer_rate = steer_rate;
    // The decision must be read before the slot's old value overwrites it.
    bits_ = slot;
    slot = kept;
  }
  return bits_;
}

}  // namespace race_rig
