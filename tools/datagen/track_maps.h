// The maps and tables the race drives by: checkpoint zones along the drive
// (which are also the computer drivers' sectors), the edge map across the road,
// and the per-sector speed, steering and avoidance tables.
#pragma once
#include <cstdint>

#include "format/track.h"
#include "tools/datagen/track_design.h"
#include "tools/datagen/track_field.h"

namespace track {

struct Zones {
  int count = 0;       // N; zone N lies just before the start line
  double s_line = 0;   // arc position of the start line
  double last_depth = 16;  // depth of zone N along the drive
  double step = 0;     // depth of zones 1 .. N - 1
  // Zone (1..N) of arc position s.
  int at(const CentreLine& line, double s) const;
};
Zones plan_zones(const Design& d, const CentreLine& line);

struct CellMaps {
  int cw = 0, ch = 0;  // W >> 2, H >> 2
  Bytes checkpoints, edges;
  uint8_t checkpoint(int x, int y) const { return at(checkpoints, x >> 2, y >> 2); }
  uint8_t edge(int x, int y) const { return at(edges, x >> 2, y >> 2); }
  uint8_t at(const Bytes& m, int cx, int cy) const {
    return cx >= 0 && cy >= 0 && cx < cw && cy < ch ? m[static_cast<size_t>(cy) * cw + cx] : 0;
  }
};
CellMaps build_cell_maps(const Design& d, const CentreLine& line, const Field& f, const Zones& z);

struct DriveTables {
  float speed[track_format::kSectors];
  float steer[track_format::kSectors];
  int32_t avoid[track_format::kSectors];
};
// First tables from the shape of the line; the drive check refines the speeds.
DriveTables plan_drive_tables(const CentreLine& line, const Zones& z);

}  // namespace track
