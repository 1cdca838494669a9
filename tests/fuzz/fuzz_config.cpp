// Fuzzes the configuration loader with arbitrary file contents.
// Long run (clang build with -DVRUMM_FUZZ=ON -DVRUMM_SANITIZE=ON):
//   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVRUMM_FUZZ=ON -DVRUMM_SANITIZE=ON
//   ninja -C build-fuzz fuzz_config && (cd /tmp && /path/to/build-fuzz/tests/fuzz_config -max_total_time=600 -max_len=6000)
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t n = size > 6000 ? 6000 : static_cast<uint32_t>(size);
  cfg_read_image(data, n);
  // The input again as a whole file, zero-padded or cut to the full size, so
  // every run reaches the field decoding.
  static uint8_t whole[kConfigFileBytes];
  std::memset(whole, 0, sizeof whole);
  std::memcpy(whole, data, n < kConfigFileBytes ? n : kConfigFileBytes);
  cfg_read_image(whole, kConfigFileBytes);
  // Every string field must end inside its field, whatever the file held.
  size_t total = std::strlen(SerialSettings.dial) + std::strlen(SerialSettings.init);
  for (const auto& car : TrackRecordTable)
    for (const auto& r : car) total += std::strlen(r.holder);
  for (const auto& row : HallOfFame) total += std::strlen(row.name);
  // The safe accessors stay in range for any value read.
  for (int i = 0; i < kControlKeyCount; ++i) total += cfg_control_key(i);
  for (int i = 0; i < kGamepadButtonCount; ++i)
    if (cfg_gamepad_button(i) >= kGamepadInputs) __builtin_trap();
  if (cfg_difficulty() < 0 || cfg_difficulty() > 2) __builtin_trap();
  // A full image built back from the records loads again.
  uint8_t image[kConfigFileBytes];
  uint8_t header[7] = {};
  cfg_build_image(image, header, static_cast<uint8_t>(total));
  cfg_read_image(image, kConfigFileBytes);
  return 0;
}
