#include "tools/datagen/track_places.h"

#include <cmath>
#include <stdexcept>

#include "tools/datagen/track_paint.h"

namespace track {

namespace {

constexpr double kPi = 3.14159265359;

void point_xy(const CentreLine& line, RoadPoint p, double& x, double& y) {
  PathPoint c = line.at(p.s);
  x = c.x - c.ty * p.u;  // right of the driving direction is (-ty, tx)
  y = c.y + c.tx * p.u;
}

// Whether a pickup or pedestrian at arc s would sit on the grid or the start.
bool near_start(const CentreLine& line, double s_line, double s) {
  double rel = line.delta(s_line, s);
  return rel > -(kGridDepth + 20) && rel < 60;
}

// Whether a point lies on or beside one of the road's effect surfaces.
bool on_patch(const Design& d, const CentreLine& line, double s_line, double s, double u) {
  double share = line.wrap(s - s_line) / line.length(), margin = 20 / line.length();
  for (const Patch& p : d.patches)
    if (share > p.s0 - margin && share < p.s1 + margin && u > p.u0 - 12 && u < p.u1 + 12) return true;
  return false;
}

}  // namespace

std::vector<RoadPoint> grid_points(const Design& d, const CentreLine& line) {
  double s = start_arc(d, line) - kPoleBehindLine;
  double u = std::min(14.0, d.half_width - 14);
  return {{s, -u}, {s - kGridStagger, u}, {s - kGridRowPitch, -u}, {s - kGridStagger - kGridRowPitch, u}};
}

int heading_step_at(const CentreLine& line, double s) {
  PathPoint p = line.at(s);
  // A car drives toward heading + 180: the direction angle a points to (sin a, 0.833333 cos a).
  double a = std::atan2(p.tx, p.ty / 0.833333) * 180 / kPi;
  double heading = std::fmod(a - 180 + 720, 360);
  return static_cast<int>(std::lround(heading / 3.75)) % track_format::kHeadingSteps;
}

void place_things(const Design& d, const CentreLine& line, const Field& f, track_format::TrackInfo& info) {
  namespace tf = track_format;
  info.width = d.width;
  info.height = d.height;
  std::vector<RoadPoint> grid = grid_points(d, line);
  for (int i = 0; i < tf::kGridPlaces; ++i) {
    double x, y;
    point_xy(line, grid[i], x, y);
    info.grid[i] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                    static_cast<uint32_t>(heading_step_at(line, grid[i].s))};
  }
  const double s_line = start_arc(d, line), len = line.length();
  raster::Rng rng(d.seed * 7 + 3);
  // Bonus slots: spread around the lap, across the road, off the grid and the crossing.
  const double spread[3] = {-0.45, 0.0, 0.45};
  int placed = 0;
  for (int k = 0; placed < tf::kInfoSlots && k < 400; ++k) {
    double s = line.wrap(s_line + 180 + (len - 320) * ((placed * 7) % tf::kInfoSlots + 0.5) / tf::kInfoSlots +
                         k * 13);
    double u = spread[(placed + k) % 3] * (d.half_width - 8) + rng.range(-3, 3);
    double x, y;
    point_xy(line, {s, u}, x, y);
    int xi = static_cast<int>(x), yi = static_cast<int>(y);
    if (near_start(line, s_line, s) || f.other(xi, yi) < wall_at(d) + 24 || on_patch(d, line, s_line, s, u)) continue;
    if (xi < 8 || yi < 8 || xi > d.width - 9 || yi > d.height - 9) continue;
    info.slots[placed++] = {static_cast<uint32_t>(xi), static_cast<uint32_t>(yi)};
  }
  if (placed < tf::kInfoSlots) throw std::runtime_error(d.name + ": no room for the bonus slots");
  // Pedestrians on the verges, both sides, spread around the lap.
  // Clear of the barrier even where the verge bends (the sprite square reaches 11.3 px).
  double mid = d.half_width + std::min(d.verge / 2, d.verge - 12.0);
  placed = 0;
  for (int k = 0; placed < tf::kPedestrians && k < 400; ++k) {
    double s = line.wrap(s_line + 150 + (len - 260) * (placed + 0.3) / tf::kPedestrians + k * 17);
    double side = (placed % 2) ? 1 : -1;
    double x, y;
    point_xy(line, {s, side * mid}, x, y);
    int left = static_cast<int>(x) - 8, top = static_cast<int>(y) - 8;
    if (near_start(line, s_line, s) || f.other(left + 8, top + 8) < wall_at(d) + 30) continue;
    if (left < 1 || top < 1 || left + 16 >= d.width || top + 16 >= d.height) continue;
    uint32_t type = static_cast<uint32_t>(placed % tf::kPedestrianTypes);
    uint32_t facing = static_cast<uint32_t>(rng.range(0, tf::kPedestrianFacings - 1));
    info.pedestrians[placed++] = {static_cast<uint32_t>(left), static_cast<uint32_t>(top), type, facing};
  }
  if (placed < tf::kPedestrians) throw std::runtime_error(d.name + ": no room for the pedestrians");
}

}  // namespace track
