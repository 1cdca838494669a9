// Furnishing each setting: flat things drawn into the picture (bushes, rocks,
// pools, cacti, wrecks...) and raised things handed to the builder (houses,
// towers, trees). Everything stands beyond the barriers.
#include <algorithm>
#include <cmath>
#include <map>

#include "format/race_art.h"
#include "tools/datagen/car_sprites.h"
#include "tools/datagen/race_palette.h"
#include "tools/datagen/track_scenery.h"

namespace track {

using namespace race_pal;

namespace {


constexpr double kPi = 3.14159265359;

// The ground position and crown radius are in pixels. A smaller top gives a longer shadow: Grove
// shifts it by (256 - top) / 4, so a top of 200 throws it 14 pixels and 256 would throw none.
struct Tree {
  double x, y, r;
  int top;
};

// A point `dist` beyond the barrier, beside arc position s, on `side` (-1 left, +1 right).
void beside(const CentreLine& line, const Design& d, double s, int side, double dist, double& x, double& y,
            double& angle) {
  // The offset runs along (-ty, tx), the tangent turned a quarter turn. Rows grow downward, so on
  // a stretch heading along +x, side +1 lands below the line, at p.y + corridor + dist. The angle
  // handed back is the direction of travel, which callers use to turn things parallel to the road.
  PathPoint p = line.at(s);
  double u = side * (corridor(d) + dist);
  x = p.x - p.ty * u;
  y = p.y + p.tx * u;
  angle = std::atan2(p.ty, p.tx);
}

// Ground shadow of a round thing, darkened into the picture.
void blob_shadow(TrackCanvas& c, double x, double y, double r, double off) {
  // The table is built on the first call and kept. Pixels go through it one call at a time, so
  // ground under two overlapping shadows is remapped twice. The terrain class is left alone: a
  // shadow changes how the ground looks and not how it drives.
  static const Bytes table = shadow_table();
  for (int yy = static_cast<int>(y - r + off); yy <= static_cast<int>(y + r + off); ++yy)
    for (int xx = static_cast<int>(x - r + off); xx <= static_cast<int>(x + r + off); ++xx)
      if (std::hypot(xx + 0.5 - x - off, yy + 0.5 - y - off) < r) c.remap(xx, yy, table);
}

// A lumpy lit dome: bushes and flat tree tops.
void dome(TrackCanvas& c, double x, double y, double r, int ramp, uint32_t seed, uint8_t cls) {
  for (int yy = static_cast<int>(y - r - 2); yy <= static_cast<int>(y + r + 2); ++yy)
    for (int xx = static_cast<int>(x - r - 2); xx <= static_cast<int>(x + r + 2); ++xx) {
      // The half pixel measures from pixel centres, which keeps small shapes symmetrical about x,
      // y.
      double dx = xx + 0.5 - x, dy = yy + 0.5 - y;
      // The rim starts at 0.85 r and noise pushes it out by up to 0.35 r, which breaks up the
      // circle into lumps.
      double lump = value_noise(xx, yy, 3.5, seed) * 0.35 * r;
      double rr = std::hypot(dx, dy);
      if (rr > r * 0.85 + lump) continue;
      // The box reaches past r + 1, where the term under the root turns negative; the max keeps it
      // at zero there instead of giving NaN.
      double nz = std::sqrt(std::max(0.0, 1 - (rr / (r + 1)) * (rr / (r + 1))));
      // Light comes from the upper left, matching shadows that fall to the lower right. At the
      // centre the slope term is 0 and lit is 0.4, so the shade is 2 + 1.6 plus noise below 2,
      // giving 3 to 5.
      double lit = (-dx - dy) / (r * 1.6) + nz * 0.4;
      int shade = static_cast<int>(2 + lit * 4 + value_noise(xx, yy, 2.2, seed + 1) * 2);
      c.set(xx, yy, terrain(ramp, shade), cls);
    }
}

void rock(TrackCanvas& c, double x, double y, double r, uint32_t seed, int ramp) {
  blob_shadow(c, x, y, r, r * 0.35);
  for (int yy = static_cast<int>(y - r * 1.3); yy <= static_cast<int>(y + r * 1.3); ++yy)
    for (int xx = static_cast<int>(x - r * 1.3); xx <= static_cast<int>(x + r * 1.3); ++xx) {
      double dx = xx + 0.5 - x, dy = yy + 0.5 - y;
      double a = std::atan2(dy, dx);
      // The outline depends on the direction from the centre, not on the pixel, so each ray has
      // one edge and the rock comes out as a single solid piece. The edge lies between 0.75 r and
      // 1.1 r, inside the 1.3 r box. Adding 10 keeps the noise coordinate positive for angles down
      // to -pi.
      double edge = r * (0.75 + 0.35 * value_noise(a * 3 + 10, 0, 1, seed));
      double rr = std::hypot(dx, dy);
      if (rr > edge) continue;
      double facet = value_noise(xx, yy, 4, seed + 3);
      double lit = (-dx - dy) / (edge * 1.5);
      c.set(xx, yy, terrain(ramp, static_cast<int>(3 + lit * 3 + facet * 2)), kWallHard);
    }
}

void puddle(TrackCanvas& c, double x, double y, double r, uint32_t seed, int ramp, uint8_t cls) {
  for (int yy = static_cast<int>(y - r); yy <= static_cast<int>(y + r); ++yy)
    for (int xx = static_cast<int>(x - r * 1.4); xx <= static_cast<int>(x + r * 1.4); ++xx) {
      // Dividing dx by 1.4 stretches the pool sideways. The noisy edge never passes r in this
      // squeezed space, so a box of 1.4 r by r holds it whole.
      double dx = (xx + 0.5 - x) / 1.4, dy = yy + 0.5 - y;
      double e = r * (0.7 + 0.3 * value_noise(xx, yy, r * 0.6 + 1, seed));
      double rr = std::hypot(dx, dy);
      if (rr > e) continue;
      // The outer 1.5 pixels form a bright rim of shade 6. Inside, the base is 3, about 7 in 100
      // pixels sparkle with 3 more, and the upper part gains 1, so the shade peaks at 7.
      int shade = rr > e - 1.5 ? 6 : 3 + (hash01(xx, yy, seed) > 0.93) * 3 + (dy < -e * 0.4);
      c.set(xx, yy, terrain(ramp, shade), cls);
    }
}

void cactus(TrackCanvas& c, double x, double y, uint32_t seed) {
  blob_shadow(c, x + 2, y + 2, 3.5, 1);
  // An arm is a disc of radius w swept along a line in steps of a twentieth. The trunk is 12
  // pixels long, so its discs sit 0.6 pixels apart and leave no gaps; a much longer arm would need
  // finer steps.
  auto arm = [&](double x0, double y0, double x1, double y1, double w) {
    for (double t = 0; t <= 1; t += 0.05) {
      double px = x0 + (x1 - x0) * t, py = y0 + (y1 - y0) * t;
      for (int yy = static_cast<int>(py - w); yy <= static_cast<int>(py + w); ++yy)
        for (int xx = static_cast<int>(px - w); xx <= static_cast<int>(px + w); ++xx) {
          double dx = xx + 0.5 - px, dy = yy + 0.5 - py;
          if (dx * dx + dy * dy > w * w) continue;
          // The half facing the light gets shade 5 and the other half 3, dropping to 2 where dx +
          // dy exceeds w at the far rim.
          c.set(xx, yy, terrain(kFoliage, 3 + (dx + dy < 0) * 2 - (dx + dy > w)), kWallWood);
        }
    }
  };
  // Half a turn is enough for the trunk, since a line through the centre looks the same after the
  // other half.
  double a = hash01(1, 2, seed) * kPi;
  arm(x - 6 * std::cos(a), y - 6 * std::sin(a), x + 6 * std::cos(a), y + 6 * std::sin(a), 2.2);
  // The two short arms leave at right angles to the trunk on opposite sides, one from the centre
  // and one from 3 pixels along it.
  arm(x, y, x + 4 * std::sin(a), y - 4 * std::cos(a), 1.6);
  arm(x - 3 * std::cos(a), y - 3 * std::sin(a), x - 3 * std::cos(a) - 4 * std::sin(a),
      y - 3 * std::sin(a) + 4 * std::cos(a), 1.6);
  // This highlight sets the colour alone, so the pixel keeps the wood wall class the arms gave it.
  c.set(static_cast<int>(x), static_cast<int>(y), terrain(kFoliage, 7));
}

// A negative cls paints colour only and keeps the terrain already there. A rim of 0 means no rim,
// so colour 0 cannot be used as one.
void rect_fill(TrackCanvas& c, double x, double y, double w, double h, double angle, uint8_t colour, int cls,
               uint8_t rim = 0) {
  double ca = std::cos(angle), sa = std::sin(angle), r = std::hypot(w, h) / 2 + 1;
  for (int yy = static_cast<int>(y - r); yy <= static_cast<int>(y + r); ++yy)
    for (int xx = static_cast<int>(x - r); xx <= static_cast<int>(x + r); ++xx) {
      double dx = xx + 0.5 - x, dy = yy + 0.5 - y;
      // Each pixel is turned back into the rectangle's own axes, where the test is a plain
      // comparison with half the sides. Visiting every pixel of the bounding square this way
      // leaves no holes, whatever the angle.
      double lx = dx * ca + dy * sa, ly = -dx * sa + dy * ca;
      if (std::fabs(lx) > w / 2 || std::fabs(ly) > h / 2) continue;
      bool edge = std::fabs(lx) > w / 2 - 1.2 || std::fabs(ly) > h / 2 - 1.2;
      uint8_t col = rim && edge ? rim : colour;
      if (cls >= 0) c.set(xx, yy, col, static_cast<uint8_t>(cls));
      else c.set(xx, yy, col);
    }
}

void barrel(TrackCanvas& c, double x, double y, int ramp) {
  blob_shadow(c, x + 1.5, y + 1.5, 3, 0);
  for (int yy = static_cast<int>(y - 3); yy <= static_cast<int>(y + 3); ++yy)
    for (int xx = static_cast<int>(x - 3); xx <= static_cast<int>(x + 3); ++xx) {
      double dx = xx + 0.5 - x, dy = yy + 0.5 - y, r = std::hypot(dx, dy);
      if (r > 3) continue;
      c.set(xx, yy, r > 2.2 ? terrain(ramp, 2) : terrain(ramp, 4 + (dx + dy < 0) * 2), kWallMetal);
    }
}

// A sprite colour as the track picture may use it: the panel's range
// (64..127) moved to the track's own kerb and paint ramps.
uint8_t track_colour(uint8_t v) {
  // The two named ramps must be tested before the general panel range, which would otherwise turn
  // their colours grey. The place within a ramp is kept, so kRed + 3 becomes step 3 of the kerb
  // ramp. Colours outside the panel range pass through unchanged.
  if (v >= kRed && v < kRed + 8) return terrain(kKerb, v - kRed);
  if (v >= kAmber && v < kAmber + 8) return terrain(kPaint, v - kAmber);
  if (v >= race_art::kPanelFirst && v <= race_art::kPanelLast) return grey(5);
  return v;
}

// A car frame stamped into the picture as a wall, its shadow darkening the
// ground; `colour(v, x, y)` turns each sprite colour into a track colour (the
// car ramps are rebuilt at race start and cannot be used).
template <typename Colour>
void stamp_car(TrackCanvas& c, const Bytes& sheet, int frame, double x, double y, Colour colour) {
  static const Bytes shade = shadow_table();
  // A sheet holds frames of 40 by 40 bytes back to back, hence 1600 per frame. The frame number is
  // not checked here, so callers must keep it within the sheet.
  const uint8_t* m = sheet.data() + frame * 1600;
  for (int r = 0; r < 40; ++r)
    for (int k = 0; k < 40; ++k) {
      uint8_t v = m[r * 40 + k];
      int xx = static_cast<int>(x) - 20 + k, yy = static_cast<int>(y) - 20 + r;
      // Value 0 is transparent and 1 to 3 are the sprite's shadow, which darkens the ground
      // without making it solid. The rest becomes metal wall.
      if (v == 0) continue;
      if (v <= 3) c.remap(xx, yy, shade);
      else c.set(xx, yy, colour(v, xx, yy), kWallMetal);
    }
}

bool body(uint8_t v) { return v >= race_art::kBodyFirst && v <= race_art::kBodyLast; }

// A wrecked car: rust and soot where the paint was, greys elsewhere.
void wreck(TrackCanvas& c, const Bytes& sheet, int frame, double x, double y) {
  stamp_car(c, sheet, frame, x, y, [](uint8_t v, int xx, int yy) {
    // Values below 4 never reach this function because stamp_car deals with them, so v - 4 cannot
    // go negative. A value of 10 gives grey 3, and bright parts are capped at grey 6.
    if (!body(v)) return grey(std::min(6, (v - 4) / 2));
    // The hash is taken from the picture position, so the rust pattern differs between wrecks that
    // share a frame, yet repeats on each run. About 45 in 100 paint pixels turn to rust and the
    // others to soot.
    return hash01(xx, yy, 77) > 0.55 ? terrain(kWood, 1 + (v - 15) / 3) : grey(1 + (v - 15) / 4);
  });
}

// A parked car, its paint moved to one of the track's ramps.
void parked(TrackCanvas& c, const Bytes& sheet, int frame, double x, double y, int paint) {
  static const int ramps[4] = {kRoof, kWater, kAccent1, kAccent2};
  stamp_car(c, sheet, frame, x, y, [paint](uint8_t v, int, int) {
    // The paint steps are squeezed into a track ramp: 15 gives 0, 19 gives 3 and 24 gives 7.
    // Masking with 3 keeps the index within the four ramps.
    return body(v) ? terrain(ramps[paint & 3], (v - 15) * 7 / 9) : track_colour(v);
  });
}

// Trees collected by place, then built as one mesh per neighbourhood.
class Grove {
 public:
  // Adding a tree draws nothing. The caller claims its place in Spots and later calls build once,
  // after all trees are known.
  void add(Tree t) { trees_.push_back(t); }
  void build(Builder& b, int kind) {
    // An ordered map visits the neighbourhoods in the same sequence each time, so meshes are
    // added, and any shortage of room is met, in a repeatable order.
    std::map<std::pair<int, int>, std::vector<Tree>> cells;
    // Cells are 110 pixels square: a tree at (250, 90) goes to cell (2, 0).
    for (const Tree& t : trees_) cells[{static_cast<int>(t.x / 110), static_cast<int>(t.y / 110)}].push_back(t);
    for (auto& [key, list] : cells) {
      size_t i = 0;
      while (i < list.size()) {
        // Room is asked for before each mesh. When there is none, the rest of this cell is painted
        // into the picture as flat domes, so the trees still show and still block the car.
        if (!b.room()) {
          for (; i < list.size(); ++i) flat(b, list[i], kind);
          break;
        }
        double cx = 0, cy = 0;
        // Corners a tree takes: pines 7, round trees 8, palms 13; a mesh holds 75.
        const size_t per = kind == 2 ? 5 : 7;
        // The group size keeps a mesh under its 75 corners: 7 round trees take 56, 7 pines 49 and
        // 5 palms 65, while a sixth palm would make 78. The last group of a cell takes what is
        // left.
        size_t n = std::min(per, list.size() - i);
        // The mesh is centred on the average position of its trees. Dividing each term by n builds
        // the average directly in the sum.
        for (size_t k = 0; k < n; ++k) cx += list[i + k].x / n, cy += list[i + k].y / n;
        MeshBuilder m(static_cast<int>(cx), static_cast<int>(cy));
        for (size_t k = 0; k < n; ++k) {
          const Tree& t = list[i + k];
          if (kind != 2) blob_shadow(b.c, t.x, t.y, t.r * 0.9, (256 - t.top) / 4.0);
          // The trunk goes into the picture after the tree's own shadow, so that shadow does not
          // darken it. It is also what makes a raised tree solid here: its pixels are set to wood
          // wall.
          trunk(b.c, t.x, t.y);
          // Kind 1 is a pine and 2 a palm; all others are round trees, with kind 3 setting the
          // last flag. The palm's seed comes from its position, so building draws nothing from the
          // random generator.
          if (kind == 1) b.pine(m, t.x, t.y, t.r, t.top);
          else if (kind == 2) b.palm(m, t.x, t.y, t.r, t.top, static_cast<uint32_t>(t.x * 3 + t.y));
          else b.round_tree(m, t.x, t.y, t.r, t.top, kind == 3);
        }
        b.add(m);
        i += n;
      }
    }
  }

 private:
  static void trunk(TrackCanvas& c, double x, double y) {
    for (int yy = static_cast<int>(y - 2); yy <= static_cast<int>(y + 2); ++yy)
      for (int xx = static_cast<int>(x - 2); xx <= static_cast<int>(x + 2); ++xx)
        if (std::hypot(xx + 0.5 - x, yy + 0.5 - y) < 2.2) c.set(xx, yy, terrain(kWood, 2 + (xx < x)), kWallWood);
  }
  static void flat(Builder& b, const Tree& t, int kind) {
    blob_shadow(b.c, t.x, t.y, t.r * 0.9, 4);
    dome(b.c, t.x, t.y, t.r * 0.9, kFoliage, static_cast<uint32_t>(t.x + t.y * 13 + kind), kWallWood);
  }
  std::vector<Tree> trees_;
};

// Random places near the track: beside a random point of the line, `near` to
// `far` beyond the barrier.
template <typename Fn>
void along(const Design& d, const CentreLine& line, raster::Rng& rng, int tries, double near, double far, Fn fn) {
  // The count is of attempts, not of things placed. A point beside one stretch may lie on or near
  // another stretch, so callers test the spot with Spots before using it.
  for (int i = 0; i < tries; ++i) {
    double s = rng.range(0, static_cast<int>(line.length()) - 1);
    int side = rng.range(0, 1) ? 1 : -1;
    double x, y, a;
    beside(line, d, s, side, near + (far - near) * (rng.range(0, 1000) / 1000.0), x, y, a);
    fn(x, y, a);
  }
}
template <typename Fn>
void anywhere(const Design& d, raster::Rng& rng, int tries, Fn fn) {
  for (int i = 0; i < tries; ++i) {
    // The two coordinates are drawn in separate statements because C++ does not fix the order in
    // which function arguments are evaluated. Drawing both inside the call could give different
    // layouts from different compilers. Several random values below are stored first for the same
    // reason.
    const double y = rng.range(0, d.height - 1) + 0.5;
    const double x = rng.range(0, d.width - 1) + 0.5;
    fn(x, y);
  }
}

// --- Settings ---------------------------------------------------------------------

void suburb(Builder& b, Spots& sp, const CentreLine& line, raster::Rng& rng) {
  const Design& d = b.d;
  // A row of houses along the outside of the circuit, each in its garden.
  for (double s = 40; s < line.length(); s += 115) {
    for (int side : {-1, 1}) {
      double x, y, a;
      beside(line, d, s, side, 48, x, y, a);
      double w = rng.range(40, 54), h = rng.range(30, 38);
      if (!sp.free(x, y, std::hypot(w, h) / 2 + 4, 30)) continue;
      sp.take(x, y, std::hypot(w, h) / 2 + 14);
      // The garden: a hedge round a mown lawn, a path and a flower bed.
      rect_fill(b.c, x, y, w + 30, h + 28, a, terrain(kFoliage, 2), kWallWood);
      // The lawn is 4 pixels smaller than the hedge each way, so painting it on top leaves a solid
      // hedge 2 pixels wide all round.
      rect_fill(b.c, x, y, w + 26, h + 24, a, terrain(kGroundA, 4), kGrass);
      // The path runs from 1 to 15 pixels beyond the house wall, across the hedge at 12 to 14. It
      // passes -1 and so only changes the picture: the hedge under it still stops a car.
      rect_fill(b.c, x - std::sin(a) * (h / 2 + 8), y + std::cos(a) * (h / 2 + 8), 6, 14, a + 1.5708,
                terrain(kConcrete, 5), -1);
      rect_fill(b.c, x - std::cos(a) * (w / 2 + 8), y - std::sin(a) * (w / 2 + 8), 8, h * 0.6, a,
                terrain(kAccent1, static_cast<int>(hash01(static_cast<int>(x), 1, 3) * 6)), -1, terrain(kGroundC, 3));
      // The pool lies at the end of the house opposite the flower bed, so the two cannot overlap.
      // It has a terrain class of its own and slows the car.
      if (rng.range(0, 2) == 0) {
        double px = x + std::cos(a) * (w / 2 + 8), py = y + std::sin(a) * (w / 2 + 8);
        rect_fill(b.c, px, py, 12, 18, a, terrain(kWater, 5), kPuddle, terrain(kConcrete, 6));
      }
      b.house(x, y, w, h, a, 226, 204 + rng.range(-4, 4), kRoof);
    }
  }
  Grove grove;
  along(d, line, rng, 900, 4, 170, [&](double x, double y, double) {
    double r = rng.range(9, 14);
    // The comma joins both actions under the if: a tree is added exactly when its place is
    // claimed. Trees go before bushes and so get first choice of the ground.
    if (sp.free(x, y, r, 4)) sp.take(x, y, r), grove.add({x, y, r, 200 + rng.range(-8, 10)});
  });
  anywhere(d, rng, 1500, [&](double x, double y) {
    double r = rng.range(5, 9);
    if (!sp.free(x, y, r, 6)) return;
    sp.take(x, y, r);
    blob_shadow(b.c, x, y, r, 3);
    // The seed is drawn before the call because the ramp argument draws as well, and the order of
    // the two must stay fixed.
    const uint32_t seed = rng.next();
    dome(b.c, x, y, r, rng.range(0, 3) ? kFoliage : kAccent1, seed, kWallWood);
  });
  grove.build(b, 0);
}


// Streets of a city grid across the ground beyond the barriers, every
// `pitch` pixels, where no building stands.
void street_grid(TrackCanvas& c, const Spots& sp, const Design& d, int pitch, int width) {
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      // Shifting by half a pitch puts the streets between multiples of the pitch. With a pitch of
      // 190 and a width of 26, the first covers x = 95 to 120. The parked cars in city repeat this
      // arithmetic, so the two must change together.
      int gx = (x + pitch / 2) % pitch, gy = (y + pitch / 2) % pitch;
      bool vert = gx < width, horiz = gy < width;
      if (!vert && !horiz) continue;
      // Ground that has been claimed is skipped, which is why the streets are drawn after the
      // buildings and parks have taken their places.
      if (sp.beyond(x, y) < 3 || !sp.free(x, y, 0, -1e9)) continue;
      // Despite its name, this is the position across the street, from 0 at one kerb to width - 1
      // at the other.
      int along = vert ? gx : gy;
      bool edge = along < 2 || along >= width - 2;
      // The centre line is one pixel wide, 10 on and 10 off, and stops at crossings.
      bool dash = !(vert && horiz) && std::abs(along - width / 2) < 1 && ((vert ? y : x) % 20) < 10;
      // Zebra stripes fill the 8 pixels just past a crossing. Dividing the position across the
      // street by 3 and taking alternate values makes stripes 3 pixels wide.
      bool zebra = (vert && horiz) ? false : ((vert ? gy : gx) >= width && (vert ? gy : gx) < width + 8 && (along / 3) % 2 == 0);
      uint8_t col = edge ? terrain(kConcrete, 5)
                    : (dash || zebra) ? terrain(kPaint, 6)
                                      : terrain(kAsphalt, 2 + (hash01(x, y, d.seed) > 0.92));
      c.set(x, y, col);
    }
}

void city(Builder& b, Spots& sp, const CentreLine& line, raster::Rng& rng) {
  const Design& d = b.d;
  const int pitch = 190, street = 26;
  // Blocks lining the circuit: square to the streets where the circuit runs
  // with them (their roofs carry a texture), turned with it in the chicane.
  for (double s = 30; s < line.length(); s += 80) {
    for (int side : {-1, 1}) {
      // The largest block that fits between the barrier and whatever stands there.
      double x = 0, y = 0, a = 0, w = rng.range(56, 92), h = rng.range(50, 84);
      bool fits = false;
      for (int tries = 0; tries < 4 && !fits; ++tries, w *= 0.78, h *= 0.78) {
        // The centre stands half a diagonal plus a gap beyond the barrier, so even a turned block
        // keeps its corners clear of it on a straight.
        beside(line, d, s, side, std::hypot(w, h) / 2 + rng.range(8, 16), x, y, a);
        fits = sp.free(x, y, std::hypot(w, h) / 2, 6);
      }
      if (!fits || !b.room()) continue;
      sp.take(x, y, std::hypot(w, h) / 2 + 6);
      // Within about 14 degrees of an axis the block counts as square and becomes a tower, which
      // takes no angle. Anything more slanted becomes a house turned by a.
      bool square = std::fabs(std::cos(a)) > 0.97 || std::fabs(std::sin(a)) > 0.97;
      int top = rng.range(150, 206);
      if (square) b.tower(x, y, w, h, top, rng.range(0, 5) == 0 ? 2 : rng.range(0, 3) == 0 ? 4 : rng.range(0, 1) ? 3 : 0);
      else b.house(x, y, w, h, a, top, 0, kRoof);
    }
  }
  // Farther blocks: more towers, and small parks among them.
  struct Lot {
    double x, y, dist;
  };
  std::vector<Lot> lots;
  for (int by = 0; by * pitch < d.height + pitch; ++by)
    for (int bx = 0; bx * pitch < d.width + pitch; ++bx)
      for (int q = 0; q < 4; ++q) {
        // The low bit of q picks the side in x and the next bit the side in y, giving four lots
        // per block. With a pitch of 190 they lie about 53 pixels after and 42 before each
        // multiple of it.
        double x = bx * pitch + (q & 1 ? pitch * 0.27 : -pitch * 0.23) + 2;
        double y = by * pitch + (q & 2 ? pitch * 0.27 : -pitch * 0.23) + 2;
        lots.push_back({x, y, sp.beyond(x, y)});
      }
  // The nearest lots come first, so the builder's limited room is spent on towers close to the
  // road and the far lots become parks once it runs out.
  std::sort(lots.begin(), lots.end(), [](const Lot& a, const Lot& c) { return a.dist < c.dist; });
  Grove park;
  for (const Lot& lot : lots) {
    double w = rng.range(50, 72), h = rng.range(50, 72);
    if (!sp.free(lot.x, lot.y, std::hypot(w, h) / 2, 8)) continue;
    sp.take(lot.x, lot.y, std::hypot(w, h) / 2 + 4);
    // Room is tested first, so no random value is drawn when the builder is full. Changing the
    // order would alter everything placed afterwards.
    if (b.room() && rng.range(0, 4) != 0) {
      const int roof_kind = rng.range(0, 5) == 0 ? 2 : rng.range(0, 2) == 0 ? 4 : 0;
      b.tower(lot.x, lot.y, w, h, rng.range(150, 205), roof_kind);
    } else {
      rect_fill(b.c, lot.x, lot.y, w + 10, h + 10, 0, terrain(kGroundC, 3), -1, terrain(kConcrete, 5));
      // The values in a braced list are evaluated from left to right, so these draws keep a fixed
      // order although they share one statement.
      for (int k = 0; k < 4; ++k)
        park.add({lot.x + rng.range(-20, 20), lot.y + rng.range(-20, 20), static_cast<double>(rng.range(8, 12)), 205});
    }
  }
  // The order matters on both sides: buildings and parks must already be claimed so the streets
  // avoid them, and the cars must come later, or the streets would leave their claimed places
  // unpaved.
  street_grid(b.c, sp, d, pitch, street);
  // Parked cars along the kerbs of the side streets, their paint taken from the track's own colours.
  const Bytes* sheets[3] = {&car_sheet(2, false), &car_sheet(1, false), &car_sheet(0, false)};
  for (int k = 0; k < 900; ++k) {
    int bx = rng.range(0, d.width / pitch), by = rng.range(0, d.height / pitch);
    bool vert = rng.range(0, 1);
    double along = rng.range(30, pitch - 30), off = street / 2.0 - 6;
    // The street's near kerb plus half its width is the centre, and the car stands 7 pixels to
    // either side. For bx = 2 the street starts at 285, so a car stands at x = 291 or 305.
    double x = bx * pitch - pitch / 2.0 + (vert ? street / 2.0 + (rng.range(0, 1) ? off : -off) : along);
    double y = by * pitch - pitch / 2.0 + (vert ? along : street / 2.0 + (rng.range(0, 1) ? off : -off));
    if (!sp.free(x, y, 16, 4)) continue;
    sp.take(x, y, 16);
    const int paint = rng.range(0, 3);
    parked(b.c, *sheets[rng.range(0, 2)], vert ? 0 : 24, x, y, paint);
  }
  park.build(b, 0);
}

void complex_(Builder& b, Spots& sp, const CentreLine& line, raster::Rng& rng) {
  const Design& d = b.d;
  // Glowing channels and pads, domes and towers with landing pads and solar roofs.
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      if (sp.beyond(x, y) < 6) continue;
      int gx = x % 160, gy = y % 160;
      // Channels 8 pixels wide run through the middle of each 160 pixel tile, with a bright mark 2
      // pixels long in every 8. They are colour only and do not change the driving.
      if ((gx >= 76 && gx < 84) || (gy >= 76 && gy < 84)) b.c.set(x, y, terrain(kGroundB, 3 + ((gx + gy) % 8 < 2) * 3));
    }
  Grove planters;
  along(d, line, rng, 400, 30, 220, [&](double x, double y, double) {
    double r = rng.range(26, 40);
    if (!sp.free(x, y, r + 6, 16) || !b.room()) return;
    sp.take(x, y, r + 10);
    int kind = rng.range(0, 2);
    if (kind == 0) {
      std::vector<P3> oct;
      // Starting an eighth of pi round turns the octagon so that flat sides, not corners, face
      // along the axes.
      for (int k = 0; k < 8; ++k) oct.push_back({r * std::cos(k * kPi / 4 + kPi / 8), r * std::sin(k * kPi / 4 + kPi / 8), 0});
      b.prism(x, y, oct, rng.range(170, 210), track_format::kFaceLit);
    } else {
      // A square of side 1.5 r has a half diagonal of about 1.06 r, which stays inside the r + 6
      // that was tested.
      b.tower(x, y, r * 1.5, r * 1.5, rng.range(160, 210), kind == 1 ? 2 : 3);
    }
  });
  along(d, line, rng, 500, 4, 120, [&](double x, double y, double) {
    if (!sp.free(x, y, 10, 4)) return;
    sp.take(x, y, 10);
    rect_fill(b.c, x, y, 18, 18, 0, terrain(kConcrete, 6), -1, terrain(kGroundB, 5));
    planters.add({x, y, 8, 214});
  });
  planters.build(b, 0);
}

void mountain(Builder& b, Spots& sp, const CentreLine& line, raster::Rng& rng) {
  const Design& d = b.d;
  // Cabins with snow on their roofs, pine woods, rocks through the snow.
  for (int i = 0; i < 10; ++i) {
    double x, y, a;
    const int side = rng.range(0, 1) ? 1 : -1;
    beside(line, d, rng.range(0, static_cast<int>(line.length())), side, 40, x, y, a);
    if (!sp.free(x, y, 30, 24)) continue;
    sp.take(x, y, 34);
    b.house(x, y, 44, 30, a, 232, 206, kGroundA);
  }
  Grove pines;
  along(d, line, rng, 1400, 2, 200, [&](double x, double y, double) {
    double r = rng.range(10, 14);
    if (sp.free(x, y, r, 3)) sp.take(x, y, r), pines.add({x, y, r, 210 + rng.range(-6, 6)});
  });
  anywhere(d, rng, 900, [&](double x, double y) {
    double r = rng.range(6, 16);
    // Rocks come after the pines have claimed their places, so they fill the gaps between the
    // trees.
    if (sp.free(x, y, r, 4)) sp.take(x, y, r), rock(b.c, x, y, r, rng.next(), kGroundC);
  });
  pines.build(b, 1);
}

void canyon(Builder& b, Spots& sp, const CentreLine& line, raster::Rng& rng) {
  const Design& d = b.d;
  // Mesas of red rock, boulders, cacti and dry scrub.
  along(d, line, rng, 300, 30, 260, [&](double x, double y, double) {
    double r = rng.range(28, 56);
    if (!sp.free(x, y, r, 20) || !b.room()) return;
    sp.take(x, y, r + 8);
    std::vector<P3> plan;
    int n = 7;
    for (int k = 0; k < n; ++k) {
      // Each corner lies between 0.78 r and r from the centre, so the mesa never leaves the circle
      // that was tested. The hash uses the corner number and x, which makes the shape repeatable
      // without further random draws.
      double a = 2 * kPi * k / n, rr = r * (0.78 + 0.22 * hash01(k, 3, static_cast<uint32_t>(x)));
      plan.push_back({rr * std::cos(a), rr * std::sin(a), 0});
    }
    b.prism(x, y, plan, rng.range(176, 212), track_format::kFaceSpeckled);
  });
  anywhere(d, rng, 1400, [&](double x, double y) {
    int kind = rng.range(0, 9);
    // The radius depends on the kind, so the kind must be drawn before the spot is tested. Rocks
    // and cacti are solid, while the dry scrub is classed as grass and can be driven through.
    double r = kind < 3 ? rng.range(6, 14) : 7;
    if (!sp.free(x, y, r, 4)) return;
    sp.take(x, y, r);
    if (kind < 3) rock(b.c, x, y, r, rng.next(), kGroundC);
    else if (kind < 6) cactus(b.c, x, y, rng.next());
    else blob_shadow(b.c, x, y, 4, 2), dome(b.c, x, y, 4.5, kFoliage, rng.next(), kGrass);
  });
}

void oasis(Builder& b, Spots& sp, const CentreLine& line, raster::Rng& rng) {
  const Design& d = b.d;
  // The lake in the middle of the circuit, reeds and palms round it, tents.
  double cx = d.width * 0.5, cy = d.height * 0.5;
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      double dx = (x - cx) / 300.0, dy = (y - cy) / 190.0;
      // Noise scales the distance by 0.85 to 1.15 and so bends the shore. At 0.8 of the ellipse's
      // radius the result runs from 0.68, deep water, to 0.92, the start of the bright shallows.
      double r = std::hypot(dx, dy) * (0.85 + 0.3 * value_noise(x, y, 60, d.seed + 90));
      if (sp.beyond(x, y) < 10 || r > 1.25) continue;
      // The lake is a hard wall and not a puddle, so a car is stopped at the water's edge. The
      // shore beyond r = 1 is grass.
      if (r < 0.92) b.c.set(x, y, terrain(kWater, 2 + (r < 0.7) * -1 + (hash01(x, y, d.seed) > 0.97) * 4), kWallHard);
      else if (r < 1.0) b.c.set(x, y, terrain(kWater, 5 + (hash01(x, y, d.seed + 1) > 0.6)), kWallHard);
      else b.c.set(x, y, terrain(kGroundC, 2 + static_cast<int>(hash01(x, y, d.seed + 2) * 3)), kGrass);
    }
  Grove palms;
  along(d, line, rng, 900, 4, 150, [&](double x, double y, double) {
    if (sp.free(x, y, 12, 3)) sp.take(x, y, 12), palms.add({x, y, 14, 196 + rng.range(-8, 8)});
  });
  for (int i = 0; i < 14; ++i) {
    double x, y, a;
    const double out = 30 + rng.range(0, 60);
    const int side = rng.range(0, 1) ? 1 : -1;
    beside(line, d, rng.range(0, static_cast<int>(line.length())), side, out, x, y, a);
    if (!sp.free(x, y, 16, 12)) continue;
    sp.take(x, y, 18);
    const int ramp = rng.range(0, 1) ? kRoof : kAccent1;
    b.tent(x, y, rng.range(10, 14), 214, ramp);
  }
  anywhere(d, rng, 900, [&](double x, double y) {
    if (!sp.free(x, y, 6, 4)) return;
    sp.take(x, y, 6);
    if (rng.range(0, 3)) blob_shadow(b.c, x, y, 4, 2), dome(b.c, x, y, 4, kFoliage, rng.next(), kGrass);
    else rock(b.c, x, y, 5, rng.next(), kGroundB);
  });
  palms.build(b, 2);
}

void stadium(Builder& b, Spots& sp, const CentreLine& line, raster::Rng& rng) {
  const Design& d = b.d;
  // Mown stripes in the middle, stands with the crowd around the outside, floodlights.
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x)
      if (sp.beyond(x, y) > 2 && ((x / 24) & 1)) b.c.set(x, y, terrain(kGroundA, 4 + (hash01(x, y, 5) > 0.9)));
  // The infield: a centre circle and a chequered band across it.
  const double cx = d.width / 2.0, cy = d.height / 2.0;
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      if (sp.beyond(x, y) < 12) continue;
      // Stretching y by 1.2 flattens the circle to 90 pixels across and 75 down from its centre.
      double r = std::hypot(x - cx, (y - cy) * 1.2);
      if (std::fabs(r - 90) < 3 || r < 6) b.c.set(x, y, terrain(kPaint, 6));
      // Adding 10 keeps the row offset positive. Integer division rounds toward zero, so without
      // it the rows on both sides of the centre would fall into one square and the chequer would
      // lose its second row.
      if (std::fabs(y - cy) < 10 && std::fabs(x - cx) > 100 && std::fabs(x - cx) < 300)
        b.c.set(x, y, ((x / 10 + (y - static_cast<int>(cy) + 10) / 10) & 1) ? terrain(kPaint, 7) : grey(0));
    }
  for (double s = 0; s < line.length(); s += 150) {
    for (int side : {-1, 1}) {
      double x, y, a;
      beside(line, d, s, side, 34, x, y, a);
      bool flat = std::fabs(std::cos(a)) > 0.92 || std::fabs(std::sin(a)) > 0.92;
      if (!flat) continue;
      // Stands are drawn square to the axes, so bends are skipped and the long side of 120 follows
      // the road. Any angle that passed the test above falls clearly on one side of 0.9.
      double w = std::fabs(std::cos(a)) > 0.9 ? 120 : 40, h = std::fabs(std::cos(a)) > 0.9 ? 40 : 120;
      // The test uses the short half, 20 pixels, because the long side runs beside the barrier.
      // The claim then covers the long half, 60, to keep later things off its ends.
      if (!sp.free(x, y, std::min(w, h) / 2, 14)) continue;
      sp.take(x, y, std::max(w, h) / 2);
      b.tower(x, y, w, h, 214, 6);
    }
  }
  anywhere(d, rng, 200, [&](double x, double y) {
    // Masts stay within 120 pixels of the barrier, and each claims 40 pixels, far more than its
    // size, which spaces them out.
    if (!sp.free(x, y, 8, 40) || sp.beyond(x, y) > 120) return;
    sp.take(x, y, 40);
    b.tower(x, y, 10, 10, 150, 0);
  });
  Grove trees;
  anywhere(d, rng, 700, [&](double x, double y) {
    if (sp.free(x, y, 10, 20)) sp.take(x, y, 10), trees.add({x, y, 10, 206});
  });
  trees.build(b, 0);
}

void wasteland(Builder& b, Spots& sp, const CentreLine& line, raster::Rng& rng) {
  const Design& d = b.d;
  // Shells of buildings, craters, wrecks, toxic pools and drums.
  along(d, line, rng, 260, 24, 220, [&](double x, double y, double a) {
    double w = rng.range(40, 70), h = rng.range(30, 50);
    if (!sp.free(x, y, std::hypot(w, h) / 2, 16) || !b.room()) return;
    sp.take(x, y, std::hypot(w, h) / 2 + 6);
    (void)a;
    b.tower(x, y, w, h, rng.range(200, 230), 7);
  });
  const Bytes* sheets[3] = {&car_sheet(0, false), &car_sheet(2, false), &car_sheet(3, false)};
  anywhere(d, rng, 1600, [&](double x, double y) {
    int kind = rng.range(0, 11);
    // The radius follows what will be drawn: a pool of radius 10 is stretched to 14 sideways, so
    // it asks for 16.
    double r = kind < 2 ? 22 : kind < 4 ? rng.range(10, 18) : kind < 6 ? 16 : 5;
    if (!sp.free(x, y, r, 4)) return;
    sp.take(x, y, r);
    if (kind < 2) {
      const int frame = rng.range(0, 95);
      wreck(b.c, *sheets[rng.range(0, 2)], frame, x, y);
    } else if (kind < 4) {
      for (int yy = static_cast<int>(y - r); yy <= static_cast<int>(y + r); ++yy)
        for (int xx = static_cast<int>(x - r); xx <= static_cast<int>(x + r); ++xx) {
          double q = std::hypot(xx + 0.5 - x, yy + 0.5 - y) / r;
          if (q > 1) continue;
          // A raised pale rim, a darker slope and a black floor suggest depth. The crater is paint
          // only and keeps the ground's own terrain.
          int shade = q > 0.8 ? 4 : q > 0.6 ? 1 : 0;
          b.c.set(xx, yy, terrain(kGroundB, shade + (hash01(xx, yy, 4) > 0.8)));
        }
    } else if (kind < 6) puddle(b.c, x, y, 10, rng.next(), kWater, kPuddle);
    else if (kind < 9) barrel(b.c, x, y, rng.range(0, 1) ? kBarrier : kWater);
    else rock(b.c, x, y, 5, rng.next(), kGroundC);
  });
}

void jungle(Builder& b, Spots& sp, const CentreLine& line, raster::Rng& rng) {
  const Design& d = b.d;
  // A brown river through the forest, dense speckled trees near the road, undergrowth everywhere.
  for (int y = 0; y < d.height; ++y) {
    // The middle of the river is worked out row by row: a sine swings it 120 pixels either way
    // about every 817 rows, and noise adds up to 60 more.
    double cx = d.width * 0.55 + std::sin(y / 130.0) * 120 + value_noise(0, y, 80, d.seed) * 60;
    for (int x = static_cast<int>(cx - 40); x < cx + 40; ++x) {
      if (sp.beyond(x, y) < 8) continue;
      double q = std::fabs(x - cx) / 30;
      if (q > 1.2) continue;
      // Water reaches 30 pixels from the middle and the bank 36, inside the 40 scanned. Both are
      // hard wall, so the river cannot be driven into.
      b.c.set(x, y, q > 1 ? terrain(kGroundC, 2) : terrain(kWater, 3 + (hash01(x, y, 7) > 0.95) * 2 - (q < 0.5)), kWallHard);
    }
  }
  Grove trees;
  along(d, line, rng, 2200, 0, 160, [&](double x, double y, double) {
    double r = rng.range(10, 16);
    // Claiming 0.8 of the radius lets neighbouring crowns overlap and close into a canopy. The
    // undergrowth below does the same with 0.7.
    if (sp.free(x, y, r * 0.8, 2)) sp.take(x, y, r * 0.8), trees.add({x, y, r, 196 + rng.range(-10, 10)});
  });
  anywhere(d, rng, 5000, [&](double x, double y) {
    double r = rng.range(5, 11);
    if (sp.free(x, y, r * 0.7, 3)) sp.take(x, y, r * 0.7), blob_shadow(b.c, x, y, r, 3),
        dome(b.c, x, y, r, kFoliage, rng.next(), kWallWood);
  });
  trees.build(b, 3);
}

void arena(Builder& b, Spots& sp, const CentreLine& line, raster::Rng& rng) {
  const Design& d = b.d;
  // Steel plates, hazard stripes, painted bays, container stacks and floodlight masts.
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      // The distance beyond the barrier picks the pattern: hazard stripes from 2 to 8 pixels, then
      // the plate seams, then the bays. The tests run in that order, so a seam wins over a bay.
      // All of it is colour only.
      double out = sp.beyond(x, y);
      if (out > 2 && out < 8) b.c.set(x, y, ((x + y) / 6) & 1 ? terrain(kAccent2, 5) : grey(0));
      else if (out >= 8 && ((x % 96) < 2 || (y % 160) < 2)) b.c.set(x, y, terrain(kAccent2, 3));
      else if (out >= 8 && (x % 96) > 40 && (x % 96) < 56 && (y % 160) > 60 && (y % 160) < 100)
        b.c.set(x, y, ((x % 96) - 40 + (y % 160)) % 8 < 4 ? terrain(kAccent2, 4) : terrain(kGroundA, 1));
    }
  along(d, line, rng, 300, 20, 240, [&](double x, double y, double) {
    bool wide = rng.range(0, 1);
    double w = wide ? 56 : 22, h = wide ? 22 : 56;
    if (!sp.free(x, y, std::hypot(w, h) / 2, 12) || !b.room()) return;
    sp.take(x, y, std::hypot(w, h) / 2 + 4);
    b.tower(x, y, w, h, rng.range(208, 228), 5);
  });
  anywhere(d, rng, 120, [&](double x, double y) {
    if (!sp.free(x, y, 8, 30) || sp.beyond(x, y) > 100) return;
    // The wide claim keeps masts apart, and the drums and oil that follow also stay out of it.
    sp.take(x, y, 30);
    b.tower(x, y, 10, 10, 140, 0);
  });
  anywhere(d, rng, 1500, [&](double x, double y) {
    if (!sp.free(x, y, 5, 4)) return;
    sp.take(x, y, 5);
    if (rng.range(0, 2)) barrel(b.c, x, y, rng.range(0, 1) ? kGroundB : kAccent2);
    else puddle(b.c, x, y, 6, rng.next(), kGroundC, kOil);
  });
}
}  // namespace

// The setting draws into the picture and adds meshes through b, while spots records the ground
// taken so later things avoid it.
void furnish(Builder& b, Spots& spots, const CentreLine& line, const Field&) {
  // One generator, seeded from the design, feeds the whole setting, so a design gives the same
  // furniture each time. Adding, removing or moving a single draw changes everything placed after
  // it.
  raster::Rng rng(b.d.seed * 31 + 7);
  switch (b.d.theme) {
    case Theme::kSuburb: suburb(b, spots, line, rng); break;
    case Theme::kCity: city(b, spots, line, rng); break;
    case Theme::kComplex: complex_(b, spots, line, rng); break;
    case Theme::kMountain: mountain(b, spots, line, rng); break;
    case Theme::kCanyon: canyon(b, spots, line, rng); break;
    case Theme::kOasis: oasis(b, spots, line, rng); break;
    case Theme::kStadium: stadium(b, spots, line, rng); break;
    case Theme::kWasteland: wasteland(b, spots, line, rng); break;
    case Theme::kJungle: jungle(b, spots, line, rng); break;
    case Theme::kArena: arena(b, spots, line, rng); break;
  }
}

}  // namespace track
