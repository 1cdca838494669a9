#include "race/car_mask.h"

#include <cstring>

#include "format/race_art.h"
#include "race/race_physics.h"

static_assert(kMaskSide == race_art::kCarSide);

bool car_mask_solid(int car, int64_t column, int64_t row) {
  if (column < 0 || row < 0 || column >= kMaskSide || row >= kMaskSide) return false;
  const uint8_t* frame = car_frame_pixels(car);
  return frame && frame[row * kMaskSide + column] > race_art::kSolidAbove;
}

bool car_mask_hit(int car, int64_t ex, int64_t ey) {
  return ex > -kMaskHalf && ex < kMaskHalf && ey > -kMaskHalf && ey < kMaskHalf &&
         car_mask_solid(car, kMaskHalf + ex, kMaskHalf + ey);
}

namespace {

// Bit k set when byte k of the eight is above 3, without a branch per pixel.
uint64_t solid_bits8(const uint8_t* p) {
  constexpr uint64_t kHigh = 0x8080808080808080ull, kLow7 = 0x7F7F7F7F7F7F7F7Full;
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  v &= ~0x0303030303030303ull;           // a byte above 3 keeps a bit
  const uint64_t nz = (((v & kLow7) + kLow7) | v) & kHigh;  // its high bit: the byte is non-zero
  return ((nz >> 7) * 0x0102040810204080ull) >> 56;      // gather the eight flags, byte k to bit k
}

}  // namespace

void car_mask_rows(int car, uint64_t rows[kMaskSide]) {
  const uint8_t* frame = car_frame_pixels(car);
  for (int r = 0; r < kMaskSide; ++r) {
    uint64_t bits = 0;
    if (frame)
      for (int k = 0; k < kMaskSide / 8; ++k) bits |= solid_bits8(frame + r * kMaskSide + 8 * k) << (8 * k);
    rows[r] = bits;
  }
}
