// The save-slot image: 2179 bytes, little-endian, field by field. Byte 0 is the
// scramble key, then the player's row, weapons, difficulty, a 15-byte name and
// the 20 driver records of 108 bytes each. Encoding and decoding touch no file;
// a decoded image is checked whole before anything takes its values.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/scramble.h"
#include "records/roster.h"

inline constexpr int kSaveNameBytes = 15;
inline constexpr int kSaveNameOffset = 4;
inline constexpr int kSaveRecordsOffset = 19;
inline constexpr int kSaveRecordBytes = 108;
static_assert(kSaveRecordsOffset + kRosterSize * kSaveRecordBytes == kSaveBlockBytes);

struct SaveGame {
  int32_t player_index;
  int32_t weapons_on;
  int32_t difficulty;
  char name[kSaveNameBytes + 1];  // always terminated here; 15 characters fill the file's field
  DriverRecord rows[kRosterSize];
};

// The running career under a save name (cut to 15 characters).
SaveGame save_capture(const char* name);
// The plain image (key byte 0 left 0, unwritten bytes 0).
void save_encode(const SaveGame& game, uint8_t image[kSaveBlockBytes]);
// Reads a plain image of `size` bytes into `out`. False, with `out` untouched, when
// the size is not exactly a save's or any field is out of its range.
bool save_decode(const uint8_t* image, size_t size, SaveGame* out);
// Makes a decoded game the running career and re-derives the market stock from
// the goods the player already holds for the next race.
void save_restore(const SaveGame& game);

// The name as a slot caption: up to its terminator, other bytes than 32..126 shown as '?'.
void save_caption_of(const char (&name)[kSaveNameBytes + 1], char (&caption)[kSaveNameBytes + 1]);
