// What a circuit is made of: its centre line, road, verges and barriers, the
// look of its surroundings, and the effect surfaces laid on the road. The ten
// designs are in track_designs.cpp; everything else is worked out from them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datagen/race_palette.h"
#include "tools/datagen/track_canvas.h"
#include "tools/datagen/track_path.h"

namespace track {

// The surroundings a track is set in.
enum class Theme { kSuburb, kCity, kComplex, kMountain, kCanyon, kOasis, kStadium, kWasteland, kJungle, kArena };

enum class Ground { kGrass, kSand, kSnow, kConcrete, kDirt, kJungle };
enum class Verge { kGrass, kPavement, kSand, kSnow, kGravel, kDirt };
enum class Barrier { kTyres, kConcrete, kHedge, kRock, kFence, kGuardRail, kSnowBank, kLogs };

// A stretch of road with an effect surface: lap range, side range and terrain class.
struct Patch {
  double s0, s1;  // fractions of the lap from the start line, in the driving direction
  double u0, u1;  // offsets across the road, > 0 right of the driving direction
  Terrain terrain;
};

struct Design {
  std::string name;  // "TR1"
  int width, height;
  uint32_t seed;
  Theme theme;
  race_pal::Look look;
  std::vector<GuideCorner> corners;
  double half_width;     // road half width
  double verge;          // verge width beyond the road edge
  double barrier_width;  // thickness of the barrier line
  Ground ground;
  Verge verge_kind;
  Barrier barrier;
  // The start line lies on the straight into corner `start_corner`, at this
  // fraction of its length; the grid stands behind it.
  int start_corner;
  double start_fraction;
  std::vector<Patch> patches;
  bool crossing = false;  // the line crosses itself (figure of eight)
};

std::vector<Design> all_designs();

// Derived geometry that every later step shares.
inline double wall_at(const Design& d) { return d.half_width + d.verge; }
inline double corridor(const Design& d) { return wall_at(d) + d.barrier_width; }

}  // namespace track
