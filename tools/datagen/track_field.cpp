#include "tools/datagen/track_field.h"

#include <algorithm>
#include <cmath>

namespace track {

namespace {

struct Segment {
  double x0, y0, x1, y1, s0, s1;
};

// Chords of the centre line, each within a fifth of a pixel of the curve:
// short in the bends, long on the straights.
std::vector<Segment> chords(const CentreLine& line) {
  std::vector<Segment> out;
  const double len = line.length();
  double s0 = 0;
  while (s0 < len) {
    double k = 0;
    for (double t = 0; t <= 32; t += 4) k = std::max(k, std::fabs(line.at(s0 + t).curv));
    double step = k > 1e-9 ? std::clamp(std::sqrt(1.6 / k), 4.0, 32.0) : 32.0;
    double s1 = std::min(len, s0 + step);
    PathPoint a = line.at(s0), b = line.at(s1);
    out.push_back({a.x, a.y, b.x, b.y, s0, s1});
    s0 = s1;
  }
  return out;
}

// The columns of row `py` (relative to the chord's start) within `radius` of
// the chord: the row's cut through the capsule around it.
bool row_span(double dx, double dy, double py, double radius, double& lo, double& hi) {
  lo = 1e9;
  hi = -1e9;
  auto disc = [&](double cx, double cy) {
    double h = radius * radius - (py - cy) * (py - cy);
    if (h < 0) return;
    double w = std::sqrt(h);
    lo = std::min(lo, cx - w);
    hi = std::max(hi, cx + w);
  };
  disc(0, 0);
  disc(dx, dy);
  // The band between the ends: |n . p| <= radius and 0 <= d . p <= |d|^2.
  double l = std::hypot(dx, dy);
  double nx = -dy / l, ny = dx / l;
  double a = -1e9, b = 1e9;
  auto clip = [&](double cx, double c0, double c1) {  // c0 <= cx * x + const <= c1
    if (std::fabs(cx) < 1e-12) {
      if (c0 > 0 || c1 < 0) a = 1, b = 0;
      return;
    }
    double x0 = c0 / cx, x1 = c1 / cx;
    if (x0 > x1) std::swap(x0, x1);
    a = std::max(a, x0);
    b = std::min(b, x1);
  };
  clip(nx, -radius - ny * py, radius - ny * py);
  clip(dx, -dy * py, l * l - dy * py);
  if (a <= b) lo = std::min(lo, a), hi = std::max(hi, b);
  return lo <= hi;
}

template <typename Visit>
void stamp(const Segment& g, double radius, int w, int h, Visit visit) {
  int y0 = std::max(0, static_cast<int>(std::floor(std::min(g.y0, g.y1) - radius)));
  int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max(g.y0, g.y1) + radius)));
  double dx = g.x1 - g.x0, dy = g.y1 - g.y0;
  double l2 = dx * dx + dy * dy;
  double l = std::sqrt(l2);
  double nx = -dy / l, ny = dx / l;  // right of the driving direction (y down)
  double r2 = radius * radius;
  for (int y = y0; y <= y1; ++y) {
    double py = y + 0.5 - g.y0;
    double lo, hi;
    if (!row_span(dx, dy, py, radius, lo, hi)) continue;
    int x0 = std::max(0, static_cast<int>(std::floor(lo + g.x0 - 0.5)));
    int x1 = std::min(w - 1, static_cast<int>(std::ceil(hi + g.x0 - 0.5)));
    for (int x = x0; x <= x1; ++x) {
      double px = x + 0.5 - g.x0;
      double t = std::clamp((px * dx + py * dy) / l2, 0.0, 1.0);
      double ex = px - t * dx, ey = py - t * dy;
      double d2 = ex * ex + ey * ey;
      if (d2 > r2) continue;
      visit(x, y, std::sqrt(d2), ex * nx + ey * ny, g.s0 + t * (g.s1 - g.s0));
    }
  }
}

}  // namespace

Field::Field(const CentreLine& line, int width, int height, double radius, double apart)
    : w_(width), h_(height) {
  size_t n = static_cast<size_t>(w_) * h_;
  d_.assign(n, kFar);
  u_.assign(n, 0.0f);
  s_.assign(n, 0.0f);
  d2_.assign(n, kFar);
  std::vector<Segment> segs = chords(line);
  for (const Segment& g : segs) {
    stamp(g, radius, w_, h_, [&](int x, int y, double d, double u, double s) {
      size_t i = idx(x, y);
      if (d < d_[i]) {
        d_[i] = static_cast<float>(d);
        u_[i] = static_cast<float>(u);
        s_[i] = static_cast<float>(s);
      }
    });
  }
  const double len = line.length();
  for (const Segment& g : segs) {
    stamp(g, radius, w_, h_, [&](int x, int y, double d, double, double s) {
      size_t i = idx(x, y);
      if (d >= d2_[i]) return;
      double gap = std::fabs(s - s_[i]);
      if (std::min(gap, len - gap) > apart) d2_[i] = static_cast<float>(d);
    });
  }
}

}  // namespace track
