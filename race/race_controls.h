// The local car's controls: the per-tick sampler that turns the race keys
// into ControlBits, and the keys the race loop reads itself.
#pragma once
#include <cstdint>

// PC set-1 scan codes the race reads.
namespace race_key {
inline constexpr int kEsc = 1, kTab = 15, kP = 25;
inline constexpr int kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF12 = 88;
inline constexpr int kUp = 200, kDown = 208, kLeft = 203, kRight = 205;
// The arrows' twins on the keypad.
inline constexpr int kUpPad = 72, kDownPad = 80, kLeftPad = 75, kRightPad = 77;
}  // namespace race_key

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
