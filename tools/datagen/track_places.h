// Where things stand on a track: the four grid places behind the start line,
// the sixteen bonus slots on the road and the twenty pedestrians beside it.
#pragma once
#include <vector>

#include "format/track.h"
#include "tools/datagen/track_design.h"
#include "tools/datagen/track_field.h"

namespace track {

// A point given by arc position and side offset from the centre line.
struct RoadPoint {
  double s, u;
};

// The grid: two cars a row, side by side and staggered, the pole car's centre
// kPoleBehindLine behind the start line. A lane's cars stand a row pitch
// apart, so that the fastest car leaving a place behind cannot reach the
// slowest one ahead in its lane within the first second, when both drive
// straight on (about 75 px closer, on top of a car's length of 40).
inline constexpr double kPoleBehindLine = 28, kGridStagger = 22, kGridRowPitch = 122;
// From the start line to the tail of the last car.
inline constexpr double kGridDepth = kPoleBehindLine + kGridStagger + kGridRowPitch + 20;

// Grid places as points on the road; car i stands on place i.
std::vector<RoadPoint> grid_points(const Design& d, const CentreLine& line);

// Heading step (0..95) of a car driving along the line at arc position s.
int heading_step_at(const CentreLine& line, double s);

// Fills the grid, slot and pedestrian places of `info`.
void place_things(const Design& d, const CentreLine& line, const Field& f, track_format::TrackInfo& info);

}  // namespace track
