#include "tools/datagen/track_paint.h"

#include <algorithm>
#include <cmath>

namespace track {

using namespace race_pal;

double value_noise(double x, double y, double scale, uint32_t seed) {
  double fx = x / scale, fy = y / scale;
  int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  double tx = fx - ix, ty = fy - iy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  // Pictures are drawn row by row, so neighbouring calls with the same seed
  // mostly fall in the same lattice cell: keep its corners.
  struct Cell {
    int ix, iy;
    uint32_t seed;
    double a, b, c, e;
    bool valid;
  };
  thread_local Cell cache[64];
  Cell& k = cache[(seed * 7 + static_cast<uint32_t>(iy) * 13) & 63];
  if (!k.valid || k.ix != ix || k.iy != iy || k.seed != seed) {
    k = {ix, iy, seed, hash01(ix, iy, seed), hash01(ix + 1, iy, seed), hash01(ix, iy + 1, seed),
         hash01(ix + 1, iy + 1, seed), true};
  }
  return (k.a + (k.b - k.a) * tx) * (1 - ty) + (k.c + (k.e - k.c) * tx) * ty;
}

double fractal_noise(double x, double y, double scale, uint32_t seed) {
  return value_noise(x, y, scale, seed) * 0.65 + value_noise(x, y, scale / 3.1, seed + 17) * 0.35;
}

double start_arc(const Design& d, const CentreLine& line) {
  double a = line.straight_start(d.start_corner), b = line.straight_end(d.start_corner);
  return line.wrap(a + (b - a) * d.start_fraction);
}

namespace {

// How tightly the line bends near arc position s (largest curvature within 30 px).
double bend_near(const CentreLine& line, double s) {
  double k = 0;
  for (double t = -30; t <= 30; t += 10) k = std::max(k, std::fabs(line.at(s + t).curv));
  return k;
}

uint8_t verge_pixel(const Design& d, int x, int y, double dist, uint8_t& cls) {
  double n = fractal_noise(x, y, 22, d.seed + 5);
  double fine = hash01(x, y, d.seed + 6);
  int stripe = static_cast<int>(dist / 9) & 1;
  switch (d.verge_kind) {
    case Verge::kGrass:
      cls = kGrass;
      return terrain(kGroundA, 3 + stripe + (n > 0.62) - (fine < 0.1));
    case Verge::kPavement: {
      // Slabs across and along the pavement.
      cls = kRough;
      bool joint = std::fmod(dist - d.half_width, 11.0) < 1.0;
      return terrain(kConcrete, joint ? 4 : 5 + (fine < 0.1) - (n < 0.25));
    }
    case Verge::kSand:
      cls = kDeep;
      return terrain(kGroundA, 3 + (n > 0.55) + (fine > 0.85) - (fine < 0.08));
    case Verge::kSnow:
      cls = kSnow;
      return terrain(kGroundA, 5 + (n > 0.5) + (fine > 0.9) - (dist < d.half_width + 4));
    case Verge::kGravel:
      cls = kRough;
      return terrain(kGroundC, 3 + static_cast<int>(fine * 3.0) - (n < 0.3));
    case Verge::kDirt:
      cls = kDeep;
      return terrain(kGroundC, 2 + (n > 0.5) + (fine > 0.8) - (fine < 0.1));
  }
  cls = kGrass;
  return terrain(kGroundA, 3);
}

// The barrier line: `t` runs 0..1 across its thickness from the road side, `s` along it.
uint8_t barrier_pixel(const Design& d, int x, int y, double t, double s, uint8_t& cls) {
  // `s` here is the length along the barrier itself, not along the centre line.
  double fine = hash01(x, y, d.seed + 9);
  switch (d.barrier) {
    case Barrier::kTyres: {
      cls = kWallTyres;
      // Stacks of tyres: rings of 7 px along the line, alternately painted.
      double along = std::fmod(s, 7.0) - 3.5, across = (t - 0.5) * d.barrier_width;
      double r = std::hypot(along, across);
      int ring = static_cast<int>(std::floor(s / 7.0));
      if (r < 1.5) return grey(0);
      if (r < 3.6) return (ring % 6 == 0) ? terrain(kKerb, 4 - (along > 0)) : grey(1 + (along < 0) + (across < 0));
      return grey(0);
    }
    case Barrier::kConcrete: {
      // A concrete wall: bright top edge, grey face, dark foot and joints, a
      // red and white band every few metres.
      cls = kWallHard;
      bool joint = std::fmod(s, 32.0) < 1.3;
      if (t < 0.18) return grey(10);
      if (t > 0.78) return grey(1);
      if (joint) return grey(3);
      if (t < 0.45) return (static_cast<int>(s / 16) & 1) ? terrain(kKerb, 5) : grey(9);
      return terrain(kBarrier, 4 - (fine < 0.2));
    }
    case Barrier::kHedge:
      cls = kWallWood;
      return terrain(kFoliage, 2 + static_cast<int>(fractal_noise(x, y, 4, d.seed + 11) * 4) - (t > 0.75) + (t < 0.3));
    case Barrier::kRock: {
      // Boulders along the road: lumps lit from the upper left, dark cracks between them.
      cls = kWallHard;
      double n = value_noise(x, y, 5, d.seed + 12), m = value_noise(x + 3, y + 3, 5, d.seed + 12);
      if (std::fabs(n - 0.5) < 0.04) return terrain(kBarrier, 0);
      int shade = 3 + static_cast<int>((n - m) * 12) + (t < 0.3) - (t > 0.75);
      return terrain(kBarrier, shade + (fine > 0.9));
    }
    case Barrier::kFence:
      cls = kWallMetal;
      if (t < 0.3 || t > 0.7) return grey(std::fmod(s, 12.0) < 2 ? 2 : 7);
      return grey(std::fmod(s, 12.0) < 2 ? 3 : 5);
    case Barrier::kGuardRail:
      cls = kWallMetal;
      if (std::fmod(s, 16.0) < 3 && t > 0.4) return grey(2);
      return grey(t < 0.5 ? 9 : 6);
    case Barrier::kSnowBank: {
      // A bank of ploughed snow, shaded blue on its far side, with red and
      // white marker poles along its crest.
      cls = kWallHard;
      double pole = std::fmod(s, 36.0);
      if (pole < 2.2 && t > 0.3 && t < 0.7) return pole < 1.1 ? terrain(kKerb, 5) : grey(10);
      if (t > 0.72) return terrain(kGroundB, 3 + (fine > 0.8));
      return terrain(kGroundA, 7 - static_cast<int>(t * 4) - (fine < 0.12));
    }
    case Barrier::kLogs:
      cls = kWallWood;
      return terrain(kWood, 2 + static_cast<int>((1 - std::fabs(t - 0.5) * 2) * 4) - (std::fmod(s, 20.0) < 1.5) * 2);
  }
  cls = kWallHard;
  return grey(5);
}

// An effect surface over the asphalt; false where the patch's ragged edge leaves the road bare.
bool patch_pixel(const Design& d, const Patch& p, int x, int y, double along, double u, uint8_t& col) {
  double edge = std::min({along, 1 - along, (u - p.u0) / (p.u1 - p.u0), (p.u1 - u) / (p.u1 - p.u0)});
  double n = value_noise(x, y, 5, d.seed + 80), fine = hash01(x, y, d.seed + 81);
  if (p.terrain != kBoost && edge < 0.35 * n) return false;
  switch (p.terrain) {
    case kPuddle: col = terrain(kWater, edge < 0.12 ? 5 : 2 + (fine > 0.9) * 3 + (n > 0.6)); break;
    case kOil: col = fine > 0.96 ? grey(4) : (n > 0.7 ? grey(1) : grey(0)); break;
    case kIce: col = terrain(kWater, 5 + (fine > 0.85) + (std::fmod(x * 0.7 + y, 9.0) < 1.2)); break;
    case kRubble: col = terrain(kGroundC, 2 + static_cast<int>(fine * 4) - (n < 0.3)); break;
    case kRough: col = terrain(kGroundA, 3 + (std::sin((x + y * 0.4) / 3.0) > 0.5) + (fine > 0.9)); break;
    case kBoost: {
      // Chevrons pointing along the drive; `along` runs 0..1 over the patch.
      double v = std::fmod(along * 40 - std::fabs(u - (p.u0 + p.u1) / 2) * 0.12 + 40, 3.0);
      col = v < 1.4 ? terrain(kAccent2, 6 + (v < 0.6)) : grey(1);
      break;
    }
    default: return false;
  }
  return true;
}

}  // namespace

// Length along a line offset `u` to the side of the centre line, by whole arc
// positions: stripes and blocks keep their size on the outside of a bend.
class OffsetLength {
 public:
  OffsetLength(const CentreLine& line, double u) : len_(static_cast<size_t>(line.length()) + 2) {
    double acc = 0;
    for (size_t i = 0; i < len_.size(); ++i) {
      len_[i] = acc;
      acc += std::max(0.05, 1 + line.at(static_cast<double>(i)).curv * u);
    }
  }
  double at(double s) const {
    size_t i = std::min(len_.size() - 2, static_cast<size_t>(s));
    return len_[i] + (len_[i + 1] - len_[i]) * (s - static_cast<double>(i));
  }

 private:
  std::vector<double> len_;
};

void paint_road(TrackCanvas& c, const Design& d, const CentreLine& line, const Field& f,
                const std::vector<std::pair<double, double>>& grid) {
  const double hw = d.half_width, wa = wall_at(d), wb = corridor(d);
  const double s_line = start_arc(d, line);
  const double kerb = 5;
  std::vector<double> bends(static_cast<size_t>(line.length()) + 2);
  for (size_t i = 0; i < bends.size(); ++i) bends[i] = bend_near(line, static_cast<double>(i));
  // Left of the driving direction lies on the outside of a right-hand bend (curvature < 0).
  const OffsetLength kerb_len[2] = {OffsetLength(line, -(hw - kerb / 2)), OffsetLength(line, hw - kerb / 2)};
  const double mid = wa + d.barrier_width / 2;
  const OffsetLength wall_len[2] = {OffsetLength(line, -mid), OffsetLength(line, mid)};
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) {
      double dist = f.dist(x, y);
      if (dist >= wb) continue;
      double other = f.other(x, y);
      double u = f.side(x, y), s = f.arc(x, y);
      double rel = line.delta(s_line, s);  // arc from the start line
      bool crossing = other < wa;
      if (dist < hw || other < hw) {
        // Asphalt.
        double n = fractal_noise(x, y, 34, d.seed + 1);
        double fine = hash01(x, y, d.seed + 2);
        // Worn asphalt: broad, faint patches and a fine grain.
        int shade = 2 + (n > 0.7) - (n < 0.18) + (fine > 0.95) - (fine < 0.04);
        uint8_t col = terrain(kAsphalt, shade), cls = kRoad;
        if (!crossing) {
          double edge = hw - dist;
          bool bend = bends[static_cast<size_t>(s)] > 1.0 / 260;
          if (edge < kerb && bend) {
            int block = static_cast<int>(std::floor(kerb_len[u > 0].at(s) / 9.0)) & 1;
            col = block ? terrain(kKerb, 5 - (edge < 1)) : grey(10 - (edge < 1));
            cls = kPaintLine;
          } else if (edge >= 3 && edge < 5 && !bend) {
            col = grey(9);
          } else if (std::fabs(u) < 1.2 && std::fmod(s + 4000.0, 30.0) < 15 && std::fabs(rel) > 60) {
            col = grey(9);
          }
          // Start line: two rows of chequers across the road, just before the line.
          if (rel >= -8 && rel < 0 && edge >= 1) {
            int q = (static_cast<int>(std::floor((rel + 8) / 4)) + static_cast<int>(std::floor((u + 64) / 4))) & 1;
            col = q ? grey(10) : grey(0);
            cls = kPaintLine;
          }
          // Grid places: a line across in front of each car with a short tick on either side.
          for (const auto& [gs, gu] : grid) {
            double ds = line.delta(gs, s), du = std::fabs(u - gu);
            bool front = ds >= 22 && ds < 24 && du < 13;
            bool tick = du >= 11 && du < 13 && ds > 12 && ds < 24;
            if (front || tick) col = grey(9);
          }
          const double lap_share = line.wrap(s - s_line) / line.length();
          for (const Patch& p : d.patches) {
            if (lap_share < p.s0 || lap_share >= p.s1 || u < p.u0 || u >= p.u1) continue;
            uint8_t pc;
            if (patch_pixel(d, p, x, y, (lap_share - p.s0) / (p.s1 - p.s0), u, pc)) col = pc, cls = p.terrain;
          }
        }
        c.set(x, y, col, cls);
      } else if (dist < wa || other < wa) {
        uint8_t cls;
        uint8_t col = verge_pixel(d, x, y, dist, cls);
        c.set(x, y, col, cls);
      } else {
        uint8_t cls;
        uint8_t col = barrier_pixel(d, x, y, (dist - wa) / d.barrier_width, wall_len[u > 0].at(s), cls);
        c.set(x, y, col, cls);
      }
    }
  }
}

}  // namespace track
