/*
 * Scrambles byte buffers in place, shifting each byte by a position-dependent amount modulo 256
 * and then rotating it right by its index modulo a constant.
 */
#include "format/scramble.h"

#include "format/constants.h"

namespace scramble_format {

void scramble_module(uint8_t* image, size_t length) {
  if (!image) return;
  for (size_t p = 0; p < length; ++p) {
    uint8_t offset = static_cast<uint8_t>(fmtc::kModuleOffsetBase + fmtc::kModuleOffsetStep * p);
    image[p] = rotr(static_cast<uint8_t>(image[p] + offset), static_cast<unsigned>(p % fmtc::kModuleRotModulus));
  }
}

void scramble_save_body(uint8_t* image, size_t length) {
  if (!image || length == 0) return;
  // Byte 0 is the key for the rest and stays unchanged, so it can be read back from the image.
  uint8_t key = image[0];
  for (size_t p = 1; p < length; ++p) {
    uint8_t v = static_cast<uint8_t>(image[p] + fmtc::kSaveStep * p - key);
    image[p] = rotr(v, static_cast<unsigned>(p % fmtc::kSaveRotModulus));
  }
}

void scramble_config_body(uint8_t* body, size_t length, uint8_t key) {
  if (!body) return;
  for (size_t j = 0; j < length; ++j) {
    body[j] = rotr(static_cast<uint8_t>(body[j] - key), static_cast<unsigned>(j % fmtc::kCfgRotModulus));
    // The key advances after each byte, so the first byte uses the caller's value as given.
    key = static_cast<uint8_t>(key + fmtc::kCfgKeyStep);
  }
}

}  // namespace scramble_format
