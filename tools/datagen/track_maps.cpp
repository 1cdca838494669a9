#include "tools/datagen/track_maps.h"

#include <algorithm>
#include <cmath>

#include "tools/datagen/drive_check.h"
#include "tools/datagen/track_paint.h"

namespace track {

int Zones::at(const CentreLine& line, double s) const {
  double rel = line.wrap(s - s_line);
  if (rel >= line.length() - last_depth) return count;
  return std::min(count - 1, 1 + static_cast<int>(rel / step));
}

Zones plan_zones(const Design& d, const CentreLine& line) {
  Zones z;
  z.s_line = start_arc(d, line);
  double span = line.length() - z.last_depth;
  z.count = std::clamp(static_cast<int>(std::lround(span / 96.0)) + 1, 8, track_format::kMaxCheckpoints);
  z.step = span / (z.count - 1);
  return z;
}

CellMaps build_cell_maps(const Design& d, const CentreLine& line, const Field& f, const Zones& z) {
  CellMaps m;
  m.cw = d.width >> track_format::kCellShift;
  m.ch = d.height >> track_format::kCellShift;
  m.checkpoints.assign(static_cast<size_t>(m.cw) * m.ch, 0);
  m.edges.assign(m.checkpoints.size(), track_format::kEdgeMiddle);
  const double span = d.half_width + 2;
  for (int cy = 0; cy < m.ch; ++cy) {
    for (int cx = 0; cx < m.cw; ++cx) {
      int x = cx * 4 + 2, y = cy * 4 + 2;
      double dist = f.dist(x, y);
      if (dist >= kFar) continue;
      size_t i = static_cast<size_t>(cy) * m.cw + cx;
      double s = f.arc(x, y), u = f.side(x, y);
      m.checkpoints[i] = static_cast<uint8_t>(z.at(line, s));
      if (f.other(x, y) < d.half_width + 14 && dist < d.half_width + 14) continue;  // a crossing: hold the line
      // In a bend the middle value moves toward the inside, so a driver whose
      // probes reach into the bend turns in early instead of running wide.
      double k = 0;
      for (double t = 0; t <= 40; t += 10) k += line.at(s + t).curv / 5;
      double shift = std::clamp(324 * k, -0.5 * d.half_width, 0.5 * d.half_width);
      double v = 8 + 8 * (u + shift) / span;
      m.edges[i] = static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 16));
    }
  }
  return m;
}

DriveTables plan_drive_tables(const CentreLine& line, const Zones& z) {
  DriveTables t{};
  for (int s = 0; s < track_format::kSectors; ++s) {
    t.speed[s] = 0.7f;
    t.steer[s] = 1.0f;
    t.avoid[s] = track_format::kEdgeMiddle;
  }
  // The fastest safe speed at every pixel of the line, for the most demanding
  // car: limited by how fast it can turn, then by how far ahead it must start
  // coasting (it loses 2 % of its speed a step without throttle).
  const int n = static_cast<int>(line.length());
  std::vector<double> cap(n);
  for (int i = 0; i < n; ++i) {
    double k = std::fabs(line.at(i).curv);
    double f = 1.0;
    for (const DriveConfig& c : drive_configs()) {
      double omega = c.steer_deg * 3.14159265359 / 180 * 1.1;
      if (k > 1e-6) f = std::min(f, 0.82 * omega / k / c.top_speed);
    }
    cap[i] = f;
  }
  // Coasting lowers the speed by about 0.02 pixels a step for each pixel driven;
  // in fractions of the fastest car's top speed.
  const double drop = 0.02 / drive_configs().front().top_speed;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = n - 1; i >= 0; --i) cap[i] = std::min(cap[i], cap[(i + 1) % n] + drop);
  }
  for (int k = 1; k <= z.count; ++k) t.speed[k] = 1.0f;
  for (int i = 0; i < n; ++i) {
    int k = z.at(line, i);
    t.speed[k] = std::min(t.speed[k], static_cast<float>(std::max(0.45, cap[i])));
    double bend = std::fabs(line.at(i + 30).curv);
    t.steer[k] = std::max(t.steer[k], static_cast<float>(1.0 + 0.3 * std::min(1.0, bend * 70)));
  }
  // Overtake on the inside of the next bend: a target of 5 holds the right
  // half of the road, 11 the left half.
  for (int k = 1; k <= z.count; ++k) {
    double s0 = z.s_line + (k - 1) * z.step, turn = 0;
    for (double a = 0; a < 400; a += 8) turn += line.at(s0 + a).curv * 8;
    t.avoid[k] = std::fabs(turn) < 0.3 ? 8 : turn > 0 ? 11 : 5;
  }
  return t;
}

}  // namespace track
