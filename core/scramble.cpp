/*
 * Scrambles and descrambles buffers in place; descrambling rotates a byte by an amount set by its
 * position, then shifts it by an offset that also follows the position and, in save slots, the key
 * in byte 0.
 */
#include "core/scramble.h"

#include "core/clib.h"
#include "format/constants.h"
#include "format/scramble.h"

uint8_t rol8(uint8_t v, unsigned n) { return scramble_format::rotl(v, n); }
uint8_t ror8(uint8_t v, unsigned n) { return scramble_format::rotr(v, n); }

uint32_t snd_descramble_module(uint8_t* image, uint32_t length) {
  if (!image || length == 0) return length;
  for (uint32_t p = 0; p < length; ++p) {
    uint8_t offset = static_cast<uint8_t>(fmtc::kModuleOffsetBase + fmtc::kModuleOffsetStep * p);
    image[p] = static_cast<uint8_t>(rol8(image[p], p % fmtc::kModuleRotModulus) - offset);
  }
  return length;
}

void save_unscramble(uint8_t* image) {
  if (!image) return;
  uint8_t key = image[0];
  // The rotation must come before the addition, and the cast keeps the sum modulo 256.
  for (uint32_t p = 1; p < kSaveBlockBytes; ++p)
    image[p] = static_cast<uint8_t>(rol8(image[p], p % fmtc::kSaveRotModulus) + key - fmtc::kSaveStep * p);
}

void save_scramble_with_key(uint8_t* image, unsigned key) {
  if (!image) return;
  // The body scrambler is passed no key, so byte 0 must hold it before the call.
  image[0] = static_cast<uint8_t>(key % fmtc::kSaveKeyBound);
  scramble_format::scramble_save_body(image, kSaveBlockBytes);
}

void save_scramble(uint8_t* image) { save_scramble_with_key(image, static_cast<unsigned>(clib_rand())); }
