// The local car's controls: the per-tick sampler that turns the race keys
// into ControlBits.
#pragma once
#include <cstdint>

// Indices into ControlKeys.
namespace race_action {
inline constexpr int kAccelerate = 0, kBrake = 1, kLeft = 2, kRight = 3, kTurbo = 4, kGun = 5, kMine = 6, kHorn = 7;
}

// The per-tick callback of the whole race: one sample of the local car's
// controls into its input ring.
void race_sample_controls();
// The ControlBits the keys give now (the mine key's state is cleared when it
// is read, one mine per press).
int32_t race_read_control_keys();
// True when the key of a scan code is down; codes outside 0..255 (from a
// damaged configuration) are never down.
bool race_key_down(int32_t code);
