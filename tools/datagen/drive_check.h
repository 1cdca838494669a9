// A computer driver lapping a generated track, by the game's own driving and
// steering rules (one car alone, no weapons): the generator's proof that its
// tracks can be driven, and the measure it tunes the sector speeds by.
#pragma once
#include <string>
#include <vector>

#include "tools/datagen/track_canvas.h"
#include "tools/datagen/track_maps.h"

namespace track {

// A car as the race would build it: top speed (with the catch-up's largest
// boost where it applies), steering rate in degrees a step, slide and size.
struct DriveConfig {
  const char* what;
  double top_speed, steer_deg, grip, size;
  int model;
};
// The cars every track must carry, the fastest first.
const std::vector<DriveConfig>& drive_configs();

// Cells (4 x 4 pixels) from which a car's mask can reach a wall: only there
// does the drive test the mask against the terrain.
std::vector<uint8_t> cells_near_walls(const TrackCanvas& canvas);

struct DriveWorld {
  const TrackCanvas& canvas;  // terrain classes
  const CellMaps& maps;
  const DriveTables& tables;
  int zones;
  const std::vector<uint8_t>& near_walls;  // from cells_near_walls
};

struct DriveResult {
  bool finished = false;
  int steps = 0;
  int laps = 0;
  int wall_steps = 0;          // steps that touched a wall
  int stuck = 0;               // times the car had to be freed from a wall
  std::vector<int> wall_by_sector;  // wall steps by the sector they happened in
  std::string failure;
};

// Drives `laps` laps from a grid place; `avoiding` keeps the driver on its
// overtaking line (with turbo) the whole way.
DriveResult drive_laps(const DriveWorld& w, const DriveConfig& car, double x, double y, int heading_step,
                       int laps, bool avoiding);

}  // namespace track
