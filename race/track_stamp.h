// Writes into the track picture that outlive the frame: mines, craters and
// pickups stamped onto it, the backgrounds saved from under pickups, and the
// tyre marks remapped into it. Every write is clipped to the picture, so a
// stamp near an edge loses what hangs over instead of landing in another row
// or outside the buffer; a save and its restore clip the same rectangle.
#pragma once
#include <cstdint>

// The non-zero pixels of a w x h sprite with its top-left at (left, top).
void track_stamp_masked(int64_t left, int64_t top, const uint8_t* sprite, int w, int h);
// The w x h pixels at (left, top) into `out`, rows top to bottom; a pixel
// outside the picture is saved as 0.
void track_save_rect(int64_t left, int64_t top, int w, int h, uint8_t* out);
// What track_save_rect saved there goes back; pixels outside the picture stay untouched.
void track_restore_rect(int64_t left, int64_t top, int w, int h, const uint8_t* saved);
// The pixel at (x, y) becomes table[pixel], when it lies inside the picture.
void track_remap_pixel(int64_t x, int64_t y, const uint8_t table[256]);
