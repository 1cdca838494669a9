/*
 * Builds raised scenery such as houses, towers, trees and tents as meshes, with roof textures and
 * ground shadows, gathered in one Scenery. build_scenery reserves the texture block, then hands
 * furnish a Builder, which writes to that Scenery and to the track canvas, and a Spots grid, which
 * tells where ground is still free. Depth 256 is the ground and smaller depths are higher up. The
 * tree methods only add faces to a mesh the caller passes in, while the building methods store a
 * mesh of their own and cast its shadow. Texture entries name their mesh by index, so the order of
 * storing matters.
 */
#include "tools/datagen/track_scenery.h"

#include <algorithm>
#include <cmath>

#include "tools/datagen/race_palette.h"

namespace track {

using namespace race_pal;

namespace {

constexpr double kPi = 3.14159265359;

// Light from the upper left and above, in (x, y, depth) with depth < 0 upward.
double lightness(P3 n) {
  // Dividing by the length lets callers pass normals of any size except zero. A flat roof, (0, 0,
  // -1), gives 0.7.
  double l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  return (-0.5 * n.x - 0.5 * n.y - 0.7 * n.z) / l;  // -1 .. 1
}
// Shades run from 0, dark, to 7, bright. A flat roof with base 3 and spread 3 gives 3 + 3 * 0.7 =
// 5.1, so shade 5.
int lit_shade(P3 n, int base, int spread) {
  return std::clamp(static_cast<int>(std::lround(base + spread * lightness(n))), 0, 7);
}

// Convex outline by the monotone chain method: sort by x, then y, walk forward for one side and
// back for the other. Turns of <= 0 are popped, so duplicates and points along a straight edge
// drop out. Needs at least one point; points all on one line leave fewer than three.
std::vector<P3> hull(std::vector<P3> p) {
  std::sort(p.begin(), p.end(), [](const P3& a, const P3& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](const P3& o, const P3& a, const P3& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  std::vector<P3> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // The limit t keeps the way back from popping points of the finished first side.
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  // The walk back ends on the starting point again, so the last entry is dropped.
  h.resize(k - 1);
  return h;
}

// A point is inside when it lies on the same side of all edges, which works for either winding.
// Points exactly on an edge count as inside. The corners must be in outline order and convex.
bool inside_convex(const std::vector<P3>& poly, double x, double y) {
  bool pos = false, neg = false;
  for (size_t i = 0; i < poly.size(); ++i) {
    const P3 &a = poly[i], &b = poly[(i + 1) % poly.size()];
    double c = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    pos |= c > 0;
    neg |= c < 0;
  }
  return !(pos && neg);
}

// Roof textures: texels of the track palette, 0 see-through.
void draw_roof(Bytes& block, size_t at, int w, int h, int kind, uint32_t seed) {
  // Fills w * h texels row by row from offset `at`; the caller makes sure that they fit in the
  // block.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t c;
      bool rim = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      bool rim2 = x == 1 || y == 1 || x == w - 2 || y == h - 2;
      double n = hash01(x, y, seed);
      switch (kind) {
        case 0: {  // gravel roof with vents and a skylight
          c = terrain(kConcrete, 2 + (n > 0.5) + (n > 0.9));
          // The roof is split into 5 by 4 cells and vents go where the cell numbers add up to a
          // multiple of 3. The remainders kept below, 3 to 6 across and 3 to 5 down, limit a vent
          // to 4 by 3 texels.
          int vx = (x * 5 / w), vy = (y * 4 / h);
          if (((vx + vy) % 3 == 0) && (x % (w / 5 + 1) > 2) && (y % (h / 4 + 1) > 2) && (x % (w / 5 + 1) < 7) &&
              (y % (h / 4 + 1) < 6))
            c = grey(6 + ((x + y) & 1));
          if (x > w / 3 && x < w * 2 / 3 && y > h / 3 && y < h / 2) c = terrain(kWater, 5 + ((x + y) % 3 == 0));
          break;
        }
        case 1:  // clay tiles
          // Each course is 4 texels high with a darker top row. Joints come every 6 texels and
          // shift by 2 per course, so every third course lines up again.
          c = terrain(kRoof, 3 + ((y % 4) == 0 ? -1 : 0) + ((x + (y / 4) * 2) % 6 == 0 ? -1 : 0) + (n > 0.85));
          break;
        case 2: {  // landing pad
          // The ring and the H scale with the shorter side. On a 50 by 50 roof the ring radius is
          // 19 and the posts stand 8.55 texels from the centre.
          double dx = x - w / 2.0, dy = y - h / 2.0, r = std::hypot(dx, dy), rr = std::min(w, h) * 0.38;
          c = terrain(kConcrete, 1 + (n > 0.6));
          if (std::fabs(r - rr) < 1.2) c = terrain(kPaint, 6);
          bool hbar = std::fabs(dy) < 1.5 && std::fabs(dx) < rr * 0.45;
          bool hpost = std::fabs(std::fabs(dx) - rr * 0.45) < 1.5 && std::fabs(dy) < rr * 0.6;
          if (hbar || hpost) c = terrain(kPaint, 7);
          break;
        }
        case 3:  // solar panels
          c = ((x % 9) == 0 || (y % 7) == 0) ? grey(7) : terrain(kWater, 1 + ((x + y) % 5 == 0));
          break;
        case 4: {  // garden roof
          double m = value_noise(x, y, 6, seed);
          c = m > 0.55 ? terrain(kFoliage, 3 + (n > 0.6)) : terrain(kGroundA, 3 + (n > 0.7));
          break;
        }
        case 5:  // corrugated steel
          c = terrain(kRoof, 2 + (x % 3 == 0) * 2 + (x % 3 == 1) + (n > 0.97));
          break;
        case 6: {  // a crowd on the terraces: heads and shirts in rows
          bool step = (y % 4) == 3;
          // Halving x and dividing y by 4 gives one hash to a patch 2 texels wide and one row
          // high, so a spectator keeps one shirt colour and one skin tone.
          uint32_t hsh = hash2(x / 2, y / 4, seed);
          static const uint8_t shirts[6] = {kRed + 4, kBlue + 4, kAmber + 5, kGreen + 4, kExtra + 8, kSkin + 5};
          c = step ? terrain(kConcrete, 2) : ((y % 4) == 0 ? static_cast<uint8_t>(kSkin + 3 + (hsh & 1)) : shirts[hsh % 6]);
          break;
        }
        default: {  // a roofless shell: rubble and charred beams on its floor
          double m = value_noise(x, y, 6, seed);
          bool beam = (x + y / 3) % 17 == 0 || (y + x / 4) % 23 == 0;
          c = beam ? terrain(kWood, 1) : m > 0.7 ? terrain(kGroundB, 1) : terrain(kGroundC, 1 + static_cast<int>(n * 3 + m * 2));
          break;
        }
      }
      // Drawn over the finished pattern, so every kind of roof gets the same two-texel edge.
      if (rim) c = terrain(kConcrete, 6);
      else if (rim2) c = terrain(kConcrete, 4);
      block[at + static_cast<size_t>(y) * w + x] = c;
    }
}

}  // namespace

// --- Spots -------------------------------------------------------------------

Spots::Spots(const Design& d, const Field& f)
    : d_(d), f_(f), cw_(d.width / 8 + 1), ch_(d.height / 8 + 1), used_(static_cast<size_t>(cw_) * ch_, 0) {}

// Distance from the outer edge of the barrier, negative on the road side of it. Points off the
// field return -1, so they fail any gap of 0 or more.
double Spots::beyond(double x, double y) const {
  int ix = static_cast<int>(x), iy = static_cast<int>(y);
  if (!f_.inside(ix, iy)) return -1;
  return f_.dist(ix, iy) - corridor(d_);
}

// Tests a circle without reserving it; only take() does that. It must stay 2 px inside the
// picture, clear the barrier by `gap` at rim points 45 degrees apart and by gap + r at the centre,
// and touch no used cell with its bounding square.
bool Spots::free(double x, double y, double r, double gap) const {
  if (x - r < 2 || y - r < 2 || x + r > d_.width - 2 || y + r > d_.height - 2) return false;
  for (double a = 0; a < 2 * kPi; a += kPi / 4)
    if (beyond(x + r * std::cos(a), y + r * std::sin(a)) < gap) return false;
  if (beyond(x, y) < gap + r) return false;
  for (int cy = static_cast<int>((y - r) / 8); cy <= static_cast<int>((y + r) / 8); ++cy)
    for (int cx = static_cast<int>((x - r) / 8); cx <= static_cast<int>((x + r) / 8); ++cx)
      if (cx >= 0 && cy >= 0 && cx < cw_ && cy < ch_ && used_[static_cast<size_t>(cy) * cw_ + cx]) return false;
  return true;
}

// Reserves whole 8 px cells under the bounding square, so later things may be refused slightly
// beyond r. With x = 100 and r = 12, columns 11 to 14 are taken, which is pixels 88 to 119.
void Spots::take(double x, double y, double r) {
  for (int cy = static_cast<int>((y - r) / 8); cy <= static_cast<int>((y + r) / 8); ++cy)
    for (int cx = static_cast<int>((x - r) / 8); cx <= static_cast<int>((x + r) / 8); ++cx)
      if (cx >= 0 && cy >= 0 && cx < cw_ && cy < ch_) used_[static_cast<size_t>(cy) * cw_ + cx] = 1;
}

// --- Builder -------------------------------------------------------------------

// A convex polygon cut to the rectangle [0, w - 1] x [0, h - 1].
static std::vector<P3> clip_to_map(std::vector<P3> poly, double w, double h) {
  // Each cut replaces poly with the part on one side of a border: inside corners are kept, and a
  // new corner is added wherever an edge crosses. The outline order survives, which the triangle
  // fan in shadow() relies on.
  auto cut = [&](auto inside, auto cross) {
    std::vector<P3> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const P3 &a = poly[i], &b = poly[(i + 1) % poly.size()];
      bool ia = inside(a), ib = inside(b);
      if (ia) out.push_back(a);
      if (ia != ib) out.push_back(cross(a, b));
    }
    poly = out;
  };
  // Called only for edges with one end on each side, so b.x - a.x is not zero. From (-10, 0) to
  // (30, 40), the crossing with x = 0 is at y = 40 * 10 / 40 = 10.
  auto at_x = [](double x) {
    return [x](const P3& a, const P3& b) { return P3{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x), 256}; };
  };
  auto at_y = [](double y) {
    return [y](const P3& a, const P3& b) { return P3{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y, 256}; };
  };
  cut([](const P3& p) { return p.x >= 0; }, at_x(0));
  if (!poly.empty()) cut([w](const P3& p) { return p.x <= w - 1; }, at_x(w - 1));
  if (!poly.empty()) cut([](const P3& p) { return p.y >= 0; }, at_y(0));
  if (!poly.empty()) cut([h](const P3& p) { return p.y <= h - 1; }, at_y(h - 1));
  return poly;
}

// Takes picture coordinates in any order, since the hull sorts them out. The shadow goes into the
// point and triangle tables when both have room for all of it, and otherwise straight into the
// picture.
void Builder::shadow(const std::vector<P3>& points) {
  // Shadow points lie inside the picture (the race checks them against it).
  std::vector<P3> h = clip_to_map(hull(points), d.width, d.height);
  // Nothing is left to draw when the shadow lies outside the picture or has collapsed to a line.
  if (h.size() < 3) return;
  if (s.shadow_points.size() + h.size() > track_format::kMaxShadowPoints ||
      s.shadow_triangles.size() + h.size() - 2 > track_format::kMaxShadowTriangles) {
    // No room in the table: darken the ground for good instead.
    Bytes t = shadow_table();
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (const P3& p : h) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    // Clipping keeps x1 and y1 at most one less than the picture size, so this loop stays within
    // it. Pixels are tested at their centres.
    for (int y = static_cast<int>(y0); y <= static_cast<int>(y1); ++y)
      for (int x = static_cast<int>(x0); x <= static_cast<int>(x1); ++x)
        if (inside_convex(h, x + 0.5, y + 0.5)) c.remap(x, y, t);
    return;
  }
  int first = static_cast<int>(s.shadow_points.size());
  for (const P3& p : h) s.shadow_points.push_back({static_cast<int32_t>(std::lround(p.x)), static_cast<int32_t>(std::lround(p.y))});
  // A fan from the first point covers the outline because it is convex: 6 points give 4 triangles,
  // which is the size() - 2 counted above.
  for (size_t i = 1; i + 1 < h.size(); ++i)
    s.shadow_triangles.push_back({first, first + static_cast<int32_t>(i), first + static_cast<int32_t>(i) + 1});
}

// Sets the terrain class of pixels whose centres fall in the outline. No hull is taken here, so
// points must already be convex and in order, in picture coordinates.
void Builder::footprint(const std::vector<P3>& points, uint8_t cls) {
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
  for (const P3& p : points) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  for (int y = static_cast<int>(y0); y <= static_cast<int>(y1); ++y)
    for (int x = static_cast<int>(x0); x <= static_cast<int>(x1); ++x)
      if (inside_convex(points, x + 0.5, y + 0.5)) c.set_cls(x, y, cls);
}

// Drops the mesh silently when the table is full or it has no faces, so callers that record a mesh
// index check room() first.
void Builder::add(const MeshBuilder& m) {
  if (room() && m.faces() > 0) s.meshes.push_back(m.finish());
}

// Builds a box turned by `angle`, with corners relative to the house position. `eave` and `ridge`
// are depths, so the ridge is the smaller number; a ridge of 0 means a flat roof.
void Builder::house(double x, double y, double w, double h, double angle, int eave, int ridge, int roof_ramp) {
  if (!room()) return;
  // Makes w the longer side, as the ridge runs along it. A 20 by 40 house becomes 40 by 20 turned
  // by a quarter, covering the same ground.
  if (h > w) std::swap(w, h), angle += kPi / 2;
  double ca = std::cos(angle), sa = std::sin(angle);
  auto at = [&](double lx, double ly, double z) { return P3{lx * ca - ly * sa, lx * sa + ly * ca, z}; };
  MeshBuilder m(static_cast<int>(x), static_cast<int>(y));
  const double cx[4] = {-w / 2, w / 2, w / 2, -w / 2}, cy[4] = {-h / 2, -h / 2, h / 2, h / 2};
  std::vector<P3> plan;
  for (int i = 0; i < 4; ++i) plan.push_back(at(cx[i], cy[i], 256));
  for (int i = 0; i < 4; ++i) {
    int j = (i + 1) % 4;
    P3 out = at((cx[i] + cx[j]) / 2, (cy[i] + cy[j]) / 2, 0);
    int b0 = m.vertex(at(cx[i], cy[i], 256)), b1 = m.vertex(at(cx[j], cy[j], 256));
    int e1 = m.vertex(at(cx[j], cy[j], eave)), e0 = m.vertex(at(cx[i], cy[i], eave));
    m.quad(b0, b1, e1, e0, track_format::kFaceLit, out);
    if (ridge && (i == 1 || i == 3)) {  // gable above a short wall
      int r = m.vertex(at(cx[i] == cx[j] ? cx[i] : 0, 0, ridge));
      m.face(e0, e1, r, track_format::kFaceLit, out);
    }
  }
  if (ridge) {
    int r0 = m.vertex(at(-w / 2, 0, ridge)), r1 = m.vertex(at(w / 2, 0, ridge));
    for (int side : {-1, 1}) {
      int a = m.vertex(at(-w / 2, side * h / 2, eave)), b = m.vertex(at(w / 2, side * h / 2, eave));
      // The slope used for shading is fixed at 0.9 to 1, whatever the eave and ridge. At angle 0
      // with base 3 and spread 3, the upper side gets shade 6 and the lower side 4.
      P3 n = at(0, side * 0.9, -1);
      m.quad(a, b, r1, r0, terrain(roof_ramp, lit_shade(n, 3, 3)), n);
    }
  } else {
    int q[4];
    for (int i = 0; i < 4; ++i) q[i] = m.vertex(at(cx[i], cy[i], eave));
    m.quad(q[0], q[1], q[2], q[3], terrain(roof_ramp, 4), {0, 0, -1});
  }
  add(m);
  footprint(plan, kWallHard);
  // The shadow falls to the lower right, away from the light, by a third of the height: a ridge at
  // depth 196 gives (256 - 196) / 3 = 20 px.
  double sh = (256 - std::min(eave, ridge ? ridge : eave)) / 3.0;
  // The first four points start relative to the house and are moved into the picture after the
  // shifted copies are made; shadow() needs both sets in picture coordinates.
  std::vector<P3> sp = plan;
  for (const P3& p : plan) sp.push_back({p.x + x + sh, p.y + y + sh, 256});
  for (size_t i = 0; i < plan.size(); ++i) sp[i].x += x, sp[i].y += y;
  shadow(sp);
}

void Builder::tower(double x, double y, double w, double h, int top, int roof_kind) {
  if (!room()) return;
  MeshBuilder m(static_cast<int>(x), static_cast<int>(y));
  const double cx[4] = {-w / 2, w / 2, w / 2, -w / 2}, cy[4] = {-h / 2, -h / 2, h / 2, h / 2};
  for (int i = 0; i < 4; ++i) {
    int j = (i + 1) % 4;
    P3 out{(cx[i] + cx[j]) / 2, (cy[i] + cy[j]) / 2, 0};
    int b0 = m.vertex({cx[i], cy[i], 256}), b1 = m.vertex({cx[j], cy[j], 256});
    int t1 = m.vertex({cx[j], cy[j], static_cast<double>(top)}), t0 = m.vertex({cx[i], cy[i], static_cast<double>(top)});
    m.quad(b0, b1, t1, t0, track_format::kFaceLit, out);
  }
  int q[4];
  for (int i = 0; i < 4; ++i) q[i] = m.vertex({cx[i], cy[i], static_cast<double>(top)});
  // The roof must be the last face added, because the texture entry below finds it as faces() - 1.
  m.quad(q[0], q[1], q[2], q[3], terrain(kConcrete, 3), {0, 0, -1});
  // The roof's texture, at the roof's depth so that one texel is one screen pixel.
  int tw = static_cast<int>(std::lround(w * 256 / top)), th = static_cast<int>(std::lround(h * 256 / top));
  // Depth `top` enlarges the roof by 256 / top on screen: 60 px at depth 192 needs 80 texels.
  size_t bytes = static_cast<size_t>(tw) * th;
  // When the block or the texture table is full, the roof simply keeps its plain concrete colour.
  if (texels + bytes <= s.block.size() && s.textures.size() < track_format::kMaxWallTextures) {
    draw_roof(s.block, texels, tw, th, roof_kind, static_cast<uint32_t>(x * 7 + y));
    track_format::WallTexture t{};
    t.width = tw;
    t.height = th;
    t.offset = static_cast<int32_t>(texels);
    // The roof's upper left corner in 1/256 px: x = 100 and w = 30 give 25600 - 3840 = 21760,
    // which is 85 px.
    t.x = static_cast<int32_t>(std::lround(x) * 256 - std::lround(w / 2 * 256));
    t.y = static_cast<int32_t>(std::lround(y) * 256 - std::lround(h / 2 * 256));
    t.texel_size = top;
    // The index this mesh will get from add() below. It holds because room() was checked at the
    // top and no other mesh is stored in between.
    t.mesh = static_cast<int32_t>(s.meshes.size());
    t.face = m.faces() - 1;
    s.textures.push_back(t);
    texels += bytes;
  }
  add(m);
  std::vector<P3> plan, sp;
  for (int i = 0; i < 4; ++i) plan.push_back({x + cx[i], y + cy[i], 256});
  footprint(plan, kWallHard);
  double sh = (256 - top) / 3.0;
  sp = plan;
  for (const P3& p : plan) sp.push_back({p.x + sh, p.y + sh, 256});
  shadow(sp);
}

// Takes picture coordinates and converts them to the mesh's own, so several trees can share one
// mesh. The caller must add the mesh and any footprint or shadow.
void Builder::round_tree(MeshBuilder& m, double x, double y, double r, int top, bool speckled) {
  const int n = 7;
  double ox = x - m.pos_x(), oy = y - m.pos_y();
  int apex = m.vertex({ox, oy, static_cast<double>(top)});
  // The widest ring hangs just below half height: a top at depth 200 puts it at 228 + 6 = 234,
  // clear of the ground at 256.
  int mid = (256 + top) / 2 + 6;
  int ring[n];
  for (int k = 0; k < n; ++k) {
    double a = 2 * kPi * k / n;
    ring[k] = m.vertex({ox + r * std::cos(a), oy + r * std::sin(a), static_cast<double>(mid)});
  }
  for (int k = 0; k < n; ++k) {
    double a = 2 * kPi * (k + 0.5) / n;
    P3 out{std::cos(a), std::sin(a), -1.2};
    int type = speckled ? track_format::kFaceSpeckled : terrain(kFoliage, lit_shade(out, 3, 3));
    m.face(apex, ring[k], ring[(k + 1) % n], type, out);
  }
}

// A six-sided cone whose rim at depth 250 almost reaches the ground. The smaller upward part of
// its normals, 0.5 against 1.2 for round trees, shades it as steeper.
void Builder::pine(MeshBuilder& m, double x, double y, double r, int top) {
  const int n = 6;
  double ox = x - m.pos_x(), oy = y - m.pos_y();
  int apex = m.vertex({ox, oy, static_cast<double>(top)});
  int ring[n];
  for (int k = 0; k < n; ++k) {
    double a = 2 * kPi * k / n + 0.3;
    ring[k] = m.vertex({ox + r * std::cos(a), oy + r * std::sin(a), 250});
  }
  for (int k = 0; k < n; ++k) {
    double a = 2 * kPi * (k + 0.5) / n + 0.3;
    P3 out{std::cos(a), std::sin(a), -0.5};
    m.face(apex, ring[k], ring[(k + 1) % n], terrain(kFoliage, lit_shade(out, 2, 3)), out);
  }
}

// Six separate triangles form the fronds, drooping from the crown to tips 26 deeper. The seed
// varies their direction and length, and odd fronds are one shade darker so that neighbours stand
// apart.
void Builder::palm(MeshBuilder& m, double x, double y, double r, int top, uint32_t seed) {
  const int n = 6;
  double ox = x - m.pos_x(), oy = y - m.pos_y();
  int centre = m.vertex({ox, oy, static_cast<double>(top)});
  for (int k = 0; k < n; ++k) {
    double a = 2 * kPi * k / n + hash01(k, 0, seed) * 0.6;
    double len = r * (0.8 + 0.3 * hash01(k, 1, seed));
    int tip = m.vertex({ox + len * std::cos(a), oy + len * std::sin(a), static_cast<double>(top) + 26});
    int side = m.vertex({ox + len * 0.5 * std::cos(a + 0.35), oy + len * 0.5 * std::sin(a + 0.35), static_cast<double>(top) + 6});
    P3 out{std::cos(a) * 0.3, std::sin(a) * 0.3, -1};
    m.face(centre, side, tip, terrain(kFoliage, lit_shade(out, 4, 2) - (k & 1)), out);
  }
}

// Raises an outline given relative to (x, y) to depth `top`. The outline must be convex and in
// order, because footprint() tests it as it stands; `top_type` is the face type of the roof.
void Builder::prism(double x, double y, const std::vector<P3>& plan, int top, int top_type) {
  if (!room()) return;
  MeshBuilder m(static_cast<int>(x), static_cast<int>(y));
  const size_t n = plan.size();
  // The mean of the corners serves as roof centre and as the origin of the outward wall
  // directions, so the outline need not be centred on (x, y).
  double cx = 0, cy = 0;
  for (const P3& p : plan) cx += p.x / n, cy += p.y / n;
  for (size_t i = 0; i < n; ++i) {
    const P3 &a = plan[i], &b = plan[(i + 1) % n];
    P3 out{(a.x + b.x) / 2 - cx, (a.y + b.y) / 2 - cy, 0};
    int b0 = m.vertex({a.x, a.y, 256}), b1 = m.vertex({b.x, b.y, 256});
    int t1 = m.vertex({b.x, b.y, static_cast<double>(top)}), t0 = m.vertex({a.x, a.y, static_cast<double>(top)});
    m.quad(b0, b1, t1, t0, track_format::kFaceLit, out);
  }
  int c0 = m.vertex({cx, cy, static_cast<double>(top)});
  std::vector<int> ring;
  for (const P3& p : plan) ring.push_back(m.vertex({p.x, p.y, static_cast<double>(top)}));
  for (size_t i = 0; i < n; ++i) m.face(c0, ring[i], ring[(i + 1) % n], top_type, {0, 0, -1});
  add(m);
  std::vector<P3> world, sp;
  for (const P3& p : plan) world.push_back({x + p.x, y + p.y, 256});
  footprint(world, kWallHard);
  double sh = (256 - top) / 3.0;
  sp = world;
  for (const P3& p : world) sp.push_back({p.x + sh, p.y + sh, 256});
  shadow(sp);
}

// A four-sided pyramid on a square of side 2 * r, with its rim at depth 250. Unlike the prism, its
// ground is classed as a wooden wall.
void Builder::tent(double x, double y, double r, int top, int ramp) {
  if (!room()) return;
  MeshBuilder m(static_cast<int>(x), static_cast<int>(y));
  int apex = m.vertex({0, 0, static_cast<double>(top)});
  const double cx[4] = {-r, r, r, -r}, cy[4] = {-r, -r, r, r};
  int c[4];
  for (int i = 0; i < 4; ++i) c[i] = m.vertex({cx[i], cy[i], 250});
  for (int i = 0; i < 4; ++i) {
    int j = (i + 1) % 4;
    P3 out{(cx[i] + cx[j]) / 2, (cy[i] + cy[j]) / 2, -r * 0.8};
    m.face(apex, c[i], c[j], terrain(ramp, lit_shade(out, 4, 3)), out);
  }
  add(m);
  footprint({{x - r, y - r, 256}, {x + r, y - r, 256}, {x + r, y + r, 256}, {x - r, y + r, 256}}, kWallWood);
  // Only the apex stands high enough to throw a shadow point. With r = 12 and top = 196 it lands
  // 20 px out, 8 beyond the corner; up to r it stays inside the base.
  double sh = (256 - top) / 3.0;
  shadow({{x - r, y - r, 256}, {x + r, y - r, 256}, {x + r, y + r, 256}, {x - r, y + r, 256},
          {x + sh, y + sh, 256}});
}

Scenery build_scenery(TrackCanvas& c, const Design& d, const CentreLine& line, const Field& f) {
  Scenery s;
  // The block gets its full size before building starts, since tower() measures the space left
  // against it and never enlarges it.
  s.block.assign(track_format::texture_block_bytes(d.name.c_str()), 0);
  Builder b{c, d, s};
  Spots spots(d, f);
  furnish(b, spots, line, f);
  return s;
}

}  // namespace track
