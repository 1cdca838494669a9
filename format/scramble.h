// Writer side of the byte scramblers: produces what the game's descramblers read.
#pragma once
#include <cstddef>
#include <cstdint>

#include "format/bits.h"

namespace scramble_format {

inline uint8_t rotl(uint8_t v, unsigned n) { return rotl8_byte(v, n); }
inline uint8_t rotr(uint8_t v, unsigned n) { return rotr8_byte(v, n); }

// Scrambles a plain sound module in place so that the game's module
// descrambler restores it byte for byte.
void scramble_module(uint8_t* image, size_t length);

// Scrambles bytes 1.. of a save image with the key already stored in byte 0.
void scramble_save_body(uint8_t* image, size_t length);

// Scrambles a configuration body that starts at file offset 8, keyed by `key`.
void scramble_config_body(uint8_t* body, size_t length, uint8_t key);

}  // namespace scramble_format
