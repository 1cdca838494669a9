// The car sheets of "ENGINE.BPA": 96 frames of 40 x 40, frame k seen at heading
// step k, drawn from a top view of each model.
#pragma once
#include <vector>

#include "tools/datagen/datagen.h"

// The sheet of a model (0..6), with or without the spiked bumper; built once.
const Bytes& car_sheet(int model, bool spiked);

// A model seen from above, pointing right, `scale` pixels a model pixel, in a
// `width` x `height` picture (body in the recoloured range 15..24).
Bytes car_portrait(int model, int width, int height, double scale);

// The parts a car is made of, as car_view reports them.
enum class CarPart : uint8_t { None, Body, Trim, Stripe, Glass, Tyre, Chrome, Lamp, Tail, Grille, Steel, Accent, Spike, Dark };
struct CarPixel {
  CarPart part;
  float lit;  // light from the upper left of the picture, -1 .. 1, 0 for a flat top
};
// A model (0..6) turned to `heading` radians (0 pointing right, growing
// clockwise on the screen) and seen from above with its depth squashed by
// `squash`, `scale` pixels a model pixel, centred in a `width` x `height`
// picture: every pixel's part (None where the car covers less than half of it)
// and its light. Other palettes than the race's colour it their own way.
std::vector<CarPixel> car_view(int model, double heading, int width, int height, double scale, double squash);
