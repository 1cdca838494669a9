// A car's current 40 x 40 sprite frame as its collision mask: a pixel above 3
// is solid. Single pixels for the probes of guns, mines, pickups, pedestrians
// and the computer drivers; whole rows as bits for the car-to-car scan.
#pragma once
#include <cstdint>

inline constexpr int kMaskSide = 40;
inline constexpr int kMaskHalf = kMaskSide / 2;

// Whether car `car`'s frame is solid at (column, row); false outside the frame.
bool car_mask_solid(int car, int64_t column, int64_t row);
// The race's test of an offset against a car's mask: the mask pixel at
// (20 + ex, 20 + ey), counted only when |ex| and |ey| are below 20. Most
// callers pass the car's centre less the point, which mirrors the point
// through the centre.
bool car_mask_hit(int car, int64_t ex, int64_t ey);
// The frame's rows as bits: bit c of rows[r] is column c of row r.
void car_mask_rows(int car, uint64_t rows[kMaskSide]);
