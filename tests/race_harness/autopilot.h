// A stand-in driver for the race harness until the game's computer drivers
// exist: it aims each car at the middle of the checkpoint zone after its next
// one and keeps its speed to what it can turn at. Test-only, deterministic.
#pragma once
#include <cstdint>

namespace race_rig {

// Zone middles of the loaded track; once per race, after loading.
void autopilot_prepare();
// The ControlBits the stand-in driver gives car `car` now.
int32_t autopilot_controls(int car);

}  // namespace race_rig
