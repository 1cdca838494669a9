// The local car's driver of the test harnesses: the keys that make the
// race's control sampler produce given control bits, and the game's own
// computer driver deciding those bits once per sample without touching the
// race (the car's steering rate, its step controls and the game's random
// sequence stay as they were), so the race depends on the keys alone.
#pragma once
#include <cstdint>

namespace race_rig {

void press_controls(int32_t bits);

class LocalComputerDriver {
 public:
  // The controls the computer driver wants for car `car` at the current sample.
  int32_t controls(int car);
  void reset() { sample_ = -1, bits_ = 0; }

 private:
  int32_t sample_ = -1;  // the sample last decided
  int32_t bits_ = 0;
};

}  // namespace race_rig
