// Drawing a track picture and its terrain map: the ground of its setting, then
// the road with its markings, kerbs, verges and barriers over it.
#pragma once
#include "tools/datagen/track_design.h"
#include "tools/datagen/track_field.h"

namespace track {

// Arc position of the start line, and of the grid places behind it.
double start_arc(const Design& d, const CentreLine& line);

// The setting's ground everywhere (track_ground.cpp).
void paint_ground(TrackCanvas& c, const Design& d);
// Road, markings, kerbs, verges and barriers (track_paint.cpp); `grid` holds
// the grid places as (arc, side) pairs to paint their boxes.
void paint_road(TrackCanvas& c, const Design& d, const CentreLine& line, const Field& f,
                const std::vector<std::pair<double, double>>& grid);

}  // namespace track
