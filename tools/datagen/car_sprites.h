// The car sheets of "ENGINE.BPA": 96 frames of 40 x 40, frame k seen at heading
// step k, drawn from a top view of each model.
#pragma once
#include "tools/datagen/datagen.h"

// The sheet of a model (0..6), with or without the spiked bumper; built once.
const Bytes& car_sheet(int model, bool spiked);

// A model seen from above, pointing right, `scale` pixels a model pixel, in a
// `width` x `height` picture (body in the recoloured range 15..24).
Bytes car_portrait(int model, int width, int height, double scale);
