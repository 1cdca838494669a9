// Masked sprite copies into the race back buffer (value 0 is see-through),
// and the small numeric helpers of the race drawing.
#pragma once
#include <cstdint>

// An n x n sprite with its top-left at back-buffer column x, row y. A row whose
// start (row * 512 + column) is 0 or below is skipped and drawing stops at
// row 200; there is no clipping at the sides, where the 96 columns of margin
// beside the screen columns take what hangs over.
void gfx_blit_square_masked(int32_t x, int32_t y, const uint8_t* sprite, int n);
// An 8 x 8 sprite at back-buffer column x, row y of a 512-byte-wide buffer
// (row 0 at `buffer`); the caller keeps it inside the screen.
void gfx_blit_8x8_masked(uint8_t* buffer, int32_t x, int32_t y, const uint8_t* sprite);

// a <= b <= c on doubles; a < b < c on integers.
inline bool in_range_incl(double a, double b, double c) { return a <= b && b <= c; }
inline bool in_range_excl(int64_t a, int64_t b, int64_t c) { return a < b && b < c; }
// x less its truncation toward zero.
double math_frac(double x);
// The truncation of x when its fraction is below 0.5, else that of x + 1: a
// positive value goes to the nearest integer (halves upward), a negative one
// is truncated toward zero.
int32_t math_round(double x);
