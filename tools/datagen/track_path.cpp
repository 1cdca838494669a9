/*
 * Turns a closed polygon of guide corners into a circuit that can be asked for position, tangent
 * and curvature at an arc length. The constructor first rounds the corners into arcs, then strings
 * straights and arcs together in driving order while adding up their lengths. Arc length 0 is
 * where the last corner's arc ends and the straight into corner 0 begins. Lookups wrap their
 * argument, so positions before 0 or past a full lap are valid.
 */
#include "tools/datagen/track_path.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace track {

namespace {

struct V {
  double x, y;
};
V sub(V a, V b) { return {a.x - b.x, a.y - b.y}; }
double len(V a) { return std::hypot(a.x, a.y); }
V unit(V a) {
  double l = len(a);
  return {a.x / l, a.y / l};
}
double cross(V a, V b) { return a.x * b.y - a.y * b.x; }
double dot(V a, V b) { return a.x * b.x + a.y * b.y; }

}  // namespace

CentreLine::CentreLine(const std::vector<GuideCorner>& corners) {
  const size_t n = corners.size();
  if (n < 3) throw std::invalid_argument("centre line: fewer than three corners");
  struct Fillet {
    V a, e, c;
    double r, sweep;
  };
  // An arc starts and ends r * tan(|phi| / 2) from its corner, phi being the turn angle: a
  // right-angled turn of radius 50 takes 50 px off both neighbouring straights.
  std::vector<Fillet> f(n);
  for (size_t i = 0; i < n; ++i) {
    V p{corners[i].x, corners[i].y};
    V prev{corners[(i + n - 1) % n].x, corners[(i + n - 1) % n].y};
    V next{corners[(i + 1) % n].x, corners[(i + 1) % n].y};
    V din = unit(sub(p, prev)), dout = unit(sub(next, p));
    double phi = std::atan2(cross(din, dout), dot(din, dout));
    double r = corners[i].radius;
    double t = r * std::tan(std::fabs(phi) / 2);
    V a{p.x - din.x * t, p.y - din.y * t};
    V e{p.x + dout.x * t, p.y + dout.y * t};
    V nrm = phi > 0 ? V{-din.y, din.x} : V{din.y, -din.x};
    f[i] = {a, e, {a.x + nrm.x * r, a.y + nrm.y * r}, r, phi};
  }
  straight_s0_.resize(n);
  straight_s1_.resize(n);
  double s = 0;
  for (size_t i = 0; i < n; ++i) {
    const Fillet& prev = f[(i + n - 1) % n];
    const Fillet& cur = f[i];
    V d = sub(cur.a, prev.e);
    double l = len(d);
    V pc{corners[(i + n - 1) % n].x, corners[(i + n - 1) % n].y};
    V cc{corners[i].x, corners[i].y};
    // A straight that runs against its guide edge means the two arcs took more than the whole
    // edge. The length test lets arcs that just touch pass despite rounding.
    if (dot(d, sub(cc, pc)) < 0 && l > 1e-6)
      throw std::invalid_argument("centre line: corners " + std::to_string(i) + " overlap");
    straight_s0_[i] = s;
    if (l > 1e-9) {
      V u = unit(d);
      pieces_.push_back({s, l, false, prev.e.x, prev.e.y, u.x, u.y, 0, 0, 0, 0});
      s += l;
    }
    straight_s1_[i] = s;
    double al = cur.r * std::fabs(cur.sweep);
    if (al > 1e-9) {
      V u = unit(sub({corners[i].x, corners[i].y}, cur.a));
      pieces_.push_back({s, al, true, cur.a.x, cur.a.y, u.x, u.y, cur.c.x, cur.c.y, cur.r, cur.sweep});
      s += al;
    }
  }
  length_ = s;
}

double CentreLine::wrap(double s) const {
  double w = std::fmod(s, length_);
  return w < 0 ? w + length_ : w;
}

// On a lap of 1000, going from 950 to 30 gives 80, and from 30 to 950 gives 920 - 1000 = -80.
double CentreLine::delta(double a, double b) const {
  double d = wrap(b - a);
  return d > length_ / 2 ? d - length_ : d;
}

double CentreLine::straight_start(int k) const { return straight_s0_.at(k); }
double CentreLine::straight_end(int k) const { return straight_s1_.at(k); }

PathPoint CentreLine::at(double s) const {
  s = wrap(s);
  // Pieces are stored by rising s0, so the one before the first that starts after s contains it.
  auto it = std::upper_bound(pieces_.begin(), pieces_.end(), s, [](double v, const Piece& p) { return v < p.s0; });
  const Piece& p = *(it == pieces_.begin() ? it : it - 1);
  double t = std::clamp(s - p.s0, 0.0, p.len);
  if (!p.arc) return {p.x0 + p.dx * t, p.y0 + p.dy * t, p.dx, p.dy, 0.0};
  double ang = p.sweep * t / p.len;
  double rx = p.x0 - p.cx, ry = p.y0 - p.cy;
  double c = std::cos(ang), sn = std::sin(ang);
  double qx = rx * c - ry * sn, qy = rx * sn + ry * c;
  double tx = p.dx * c - p.dy * sn, ty = p.dx * sn + p.dy * c;
  // A clockwise sweep on screen (y down) is a right-hand bend.
  return {p.cx + qx, p.cy + qy, tx, ty, (p.sweep > 0 ? -1.0 : 1.0) / p.radius};
}

}  // namespace track
