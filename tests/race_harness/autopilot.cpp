#include "autopilot.h"

#include <cmath>
#include <vector>

#include "race/race_geometry.h"
#include "race/race_world.h"

namespace race_rig {

namespace {

struct Point {
  double x = 0, y = 0;
};
// Middle of each checkpoint zone, zone 1 first: a closed path around the track.
std::vector<Point> g_path;

// Heading difference brought into (-180, 180].
double turn_between(double from, double to) {
  double d = std::fmod(to - from, 360.0);
  if (d <= -180) d += 360;
  if (d > 180) d -= 360;
  return d;
}

// The heading that drives from a toward b (a car drives toward heading + 180,
// that is along (-sin h, -0.833333 cos h)).
double heading_toward(const Point& a, const Point& b) {
  return std::atan2(-(b.x - a.x), -(b.y - a.y) / kRaceYScale) * 180.0 / kRacePi;
}

const Point& path_at(int i) {
  const int n = static_cast<int>(g_path.size());
  return g_path[((i % n) + n) % n];
}

// The point `ahead` pixels along the path from the car's place on the leg
// from the zone it passed last to the one it must reach next.
Point along_path(const RaceCar& c, int next, double ahead) {
  const Point& a = path_at(next - 1);
  const Point& b = path_at(next);
  const double lx = b.x - a.x, ly = b.y - a.y;
  const double len2 = lx * lx + ly * ly;
  double t = len2 > 0 ? ((c.x - a.x) * lx + (c.y - a.y) * ly) / len2 : 1;
  t = std::fmin(std::fmax(t, 0.0), 1.0);
  Point p{a.x + t * lx, a.y + t * ly};
  int i = next;
  for (int guard = 0; guard < static_cast<int>(g_path.size()); ++guard) {
    const Point& q = path_at(i);
    const double d = std::hypot(q.x - p.x, q.y - p.y);
    if (d >= ahead) return Point{p.x + (q.x - p.x) * ahead / d, p.y + (q.y - p.y) * ahead / d};
    ahead -= d;
    p = q;
    ++i;
  }
  return p;
}

// Whether the point `dist` px from the car at `angle` from its heading is off
// the plain road surface.
bool off_road(const RaceCar& c, double angle, double dist) {
  const double a = (c.heading + angle) * kRacePi / 180.0;
  const int x = static_cast<int>(c.x + dist * std::sin(a));
  const int y = static_cast<int>(c.y + dist * std::cos(a) * kRaceYScale);
  const auto& t = Race.track;
  if (x < 0 || y < 0 || x >= t.width || y >= t.height) return true;
  return (Race.buffers.terrain_map[y * t.width + x] & 15) != 15;
}

}  // namespace

void autopilot_prepare() {
  const auto& t = Race.track;
  const int n = t.checkpoints;
  std::vector<double> sx(n + 1), sy(n + 1), count(n + 1);
  for (int cy = 0; cy < t.map_height; ++cy) {
    for (int cx = 0; cx < t.map_width; ++cx) {
      const int z = Race.buffers.checkpoint_map[cy * t.map_width + cx];
      if (z < 1 || z > n) continue;
      // The road itself, not its kerbs and verges.
      if ((Race.buffers.terrain_map[(cy * 4 + 2) * t.width + cx * 4 + 2] & 15) != 15) continue;
      sx[z] += cx * 4 + 2;
      sy[z] += cy * 4 + 2;
      count[z] += 1;
    }
  }
  g_path.clear();
  for (int z = 1; z <= n; ++z)
    if (count[z] > 0) g_path.push_back(Point{sx[z] / count[z], sy[z] / count[z]});
}

int32_t autopilot_controls(int car) {
  if (g_path.size() < 3) return 0;
  const RaceCar& c = Race.cars[car];
  const double top = Race.params[car].top_speed;
  // Zone k (1..N) is path point k - 1; the next zone to reach is checkpoint + 1.
  const int next = c.checkpoint % static_cast<int>(g_path.size());
  const Point here{c.x, c.y};
  const Point aim = along_path(c, next, 36 + 10 * std::fabs(c.speed));
  const double turn = turn_between(c.heading, heading_toward(here, aim));
  // How much the road turns over the next stretch decides the speed.
  const Point far = along_path(c, next, 110);
  const double bend = std::fabs(turn_between(c.heading, heading_toward(here, far)));
  int32_t bits = 0;
  // A wall or verge close ahead on one side turns the car away from it.
  const bool off_left = off_road(c, 205, 30), off_right = off_road(c, 155, 30);
  if (off_left && !off_right)
    bits |= ctl::kRight;
  else if (off_right && !off_left)
    bits |= ctl::kLeft;
  else if (turn > 2)
    bits |= ctl::kLeft;
  else if (turn < -2)
    bits |= ctl::kRight;
  const double want = bend > 70 ? 0.4 : bend > 40 ? 0.55 : bend > 20 ? 0.7 : 1.0;
  if (c.speed > (want + 0.15) * top)
    bits |= ctl::kBrake;
  else if (c.speed < want * top)
    bits |= ctl::kAccelerate;
  return bits;
}

}  // namespace race_rig
