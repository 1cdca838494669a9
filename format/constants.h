// Every format constant that the game's data files leave to us, in one place.
// The game's readers and the data generator's writers both take them from here;
// changing one orphans every file written with the old value.
#pragma once
#include <cstdint>

namespace fmtc {

// BPA archives: stored entry-name byte k + (base + step * k) gives the plain byte.
inline constexpr uint8_t kBpaNameBase = 0xA0;
inline constexpr uint8_t kBpaNameStep = 0x0B;

// BPK pictures: every decoded byte is rotated right by this count before it is stored.
inline constexpr unsigned kBpkRotation = 3;

}  // namespace fmtc
