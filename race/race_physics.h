// One car's driving for one simulation step: controls into speed, turbo and
// steering, the motion vector with drift and slide, the seven probe points and
// the sprite mask against the terrain map, wall contact and the search that
// frees a stuck car, surface effects, and the move clamped to the map.
#pragma once
#include <cstdint>

// Terrain class of the map byte at linear position row * W + column; 15 (the
// plain surface) for any position outside the map.
int track_terrain_class(int64_t pos);
// Terrain class at a column and a row, each checked on its own, so a point
// left or right of the map never reads the neighbouring row.
int terrain_class_at(int64_t column, int64_t row);

// One physics step of car current_car.
void car_update_physics();
// Steering of car current_car: +1 left, -1 right.
void car_steer(int x);
// The steering shift built up by car_steer in the current physics step.
float car_steer_shift();

// The 40 x 40 frame a car shows now (its sprite offset kept inside the sheets);
// null before the sheets exist. A pixel above 3 is solid.
const uint8_t* car_frame_pixels(int car);

// The first wall pixel under a car's sprite mask laid with its top-left at
// (column, row): true and the pixel's class and position in the mask when found.
struct WallContact {
  int terrain_class;
  int column, row;  // 0..39 in the mask
};
bool car_mask_wall_contact(int car, int64_t left, int64_t top, WallContact* out);

// Tries of the unstick search before it gives up and leaves the car where it
// was (a car can be boxed in with no free place within its reach).
inline constexpr int kUnstickMaxTries = 1000;
