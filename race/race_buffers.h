// The race's work buffers: sizes, allocation at race start (once the track's
// size is known) and release at its end, all in the tracked heap.
#pragma once
#include <cstdint>

#include "race/race_types.h"

// RaceBackBuffer: rows of 512 bytes, row 0 one row into the block (drawing may
// spill a row above and below), the 320 screen columns from column 96 on.
inline constexpr int kBackBufferPitch = 512;
inline constexpr int kBackBufferLead = 512;
inline constexpr int kBackBufferRows = 200;
inline constexpr uint32_t kBackBufferBytes = 103424;
inline constexpr int kBackBufferScreenColumn = 96;

// The car colour ramps: car i owns palette entries 15 + 10 i .. 24 + 10 i.
inline constexpr int kCarRampFirst = race_art::kBodyFirst;
inline constexpr int kCarRampEntries = race_art::kBodyStride;

inline constexpr int kTrigEntries = 3601;
inline constexpr int kTrigFilled = 3600;

void race_alloc_buffers();
// Frees every buffer, the cosine and sine tables included; safe to call twice.
void race_free_buffers();
// Allocates (when the buffers have not) and fills the cosine and sine tables:
// entry i = 1024 x cos / sin of 0.0175 i, truncated.
void race_build_trig_tables();
// Where the frame of `heading_step` of car `car` starts in the car sheets.
int32_t race_sprite_offset(int car, int32_t heading_step);
// Row `row` (0..199) of RaceBackBuffer.
uint8_t* race_back_row(int row);
