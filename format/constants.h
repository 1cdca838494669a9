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

namespace fmtc {

// Sound modules in "MUSICS.BPA": plain = rol8(stored, p % mod) - (base + mul * p).
inline constexpr unsigned kModuleRotModulus = 5;
inline constexpr uint8_t kModuleOffsetBase = 0x3B;
inline constexpr uint8_t kModuleOffsetStep = 0x6D;

// Save slots: key byte = rand % bound, then plain = rol8(stored, p % mod) + key - mul * p.
inline constexpr unsigned kSaveRotModulus = 6;
inline constexpr uint8_t kSaveStep = 0x35;
inline constexpr unsigned kSaveKeyBound = 251;

// Configuration body: the key moves by this step after every byte; rotation p % mod.
inline constexpr uint8_t kCfgKeyStep = 0x17;
inline constexpr unsigned kCfgRotModulus = 7;

}  // namespace fmtc
