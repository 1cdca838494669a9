// PCX screenshots: the 128-byte header, the run-length row encoder, the
// widened palette, and the choice of the next free "HS-PICnn.PCX".
#pragma once
#include <cstdint>

inline constexpr int kPcxHeaderBytes = 128;

struct PcxHeader {
  uint8_t bytes[kPcxHeaderBytes];
};

void pcx_header_init(PcxHeader* header);
// The header as both screenshots write it, for a width x height 8-bit picture.
void pcx_header_fill(PcxHeader* header, int width, int height);

// The first free name of "HS-PIC00.PCX" to "HS-PIC98.PCX", else the 99 name.
void pcx_choose_name(char out[13]);

// Writes the current 640x480 DrawTarget as the next free screenshot.
void pcx_save_screenshot();
// Writes a whole PCX file of an 8-bit picture with the current screen palette.
// A failed write leaves any old file of that name as it was; returns whether it was written.
bool pcx_write_picture(const char* name, const uint8_t* pixels, int width, int height, int pitch);

// Writers into the one screenshot being written (they write nothing outside pcx_write_picture).
int pcx_write_row(const uint8_t* row, int length);
int pcx_rle_encode_row(const uint8_t* row, int length);
int pcx_write_run(uint8_t value, int count);
void pcx_palette_entry(uint8_t out[3], int index);
