// In-place byte scramblers of the save slots and the sound modules.
#pragma once
#include <cstdint>

inline constexpr int kSaveBlockBytes = 2179;

// Rotate an 8-bit value by n (0 to 7; 0 leaves it unchanged).
uint8_t rol8(uint8_t v, unsigned n);
uint8_t ror8(uint8_t v, unsigned n);

// Descrambles a sound-module image in place; a null image or length 0 does
// nothing. Returns the length.
uint32_t snd_descramble_module(uint8_t* image, uint32_t length);

// Save slots: byte 0 is the key, bytes 1 to 2178 are scrambled with it.
void save_unscramble(uint8_t* image);
void save_scramble(uint8_t* image);
// save_scramble with a chosen key (reduced to the key bound like a drawn one).
void save_scramble_with_key(uint8_t* image, unsigned key);
