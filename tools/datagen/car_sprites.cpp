// Each model is laid out from above in its own frame (x forward, y to the
// right, pixels), as rounded boxes and polygons with a material and a bevel.
// That layout is rasterised once at four samples a pixel with a surface normal
// per sample; every heading frame then samples it turned and squashed the way
// the race squashes the track (y x 0.833333), and lights it from the upper left
// of the screen, so the light stays put while the car turns.
#include "tools/datagen/car_sprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "format/race_art.h"
#include "tools/datagen/race_palette.h"

namespace {

using namespace race_pal;

constexpr double kPi = 3.14159265359;

enum Mat : uint8_t {
  kNone, kBody, kTrim, kStripe, kGlass, kTyre, kChrome, kLamp, kTail, kGrille, kSteel, kAccent, kSpike, kDark
};
static_assert(static_cast<int>(CarPart::Dark) == kDark);

struct Pt {
  double x, y;
};

struct Shape {
  Mat mat;
  double bevel;   // width of the rounded edge, pixels
  double raise;   // how strongly the edge slopes (0 flat)
  std::vector<Pt> poly;  // convex polygon, or empty for a rounded box
  double x0, x1, y0, y1, r;
};

Shape box(Mat m, double x0, double x1, double y0, double y1, double r, double bevel = 1.5, double raise = 1.0) {
  return {m, bevel, raise, {}, x0, x1, y0, y1, r};
}
Shape poly(Mat m, std::vector<Pt> p, double bevel = 1.5, double raise = 1.0) {
  double area = 0;
  for (size_t i = 0; i < p.size(); ++i) area += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
  if (area < 0) std::reverse(p.begin(), p.end());
  return {m, bevel, raise, std::move(p), 0, 0, 0, 0, 0};
}
// A box mirrored to both sides of the car.
void pair(std::vector<Shape>& v, Mat m, double x0, double x1, double y0, double y1, double r, double bevel = 1.0) {
  v.push_back(box(m, x0, x1, y0, y1, r, bevel));
  v.push_back(box(m, x0, x1, -y1, -y0, r, bevel));
}

// Signed distance, negative inside.
double sdf(const Shape& s, double x, double y) {
  if (s.poly.empty()) {
    double cx = (s.x0 + s.x1) / 2, cy = (s.y0 + s.y1) / 2;
    double hx = (s.x1 - s.x0) / 2 - s.r, hy = (s.y1 - s.y0) / 2 - s.r;
    double qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    double out = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return out + std::min(std::max(qx, qy), 0.0) - s.r;
  }
  double d = -1e9;
  const size_t n = s.poly.size();
  for (size_t i = 0; i < n; ++i) {
    Pt a = s.poly[i], b = s.poly[(i + 1) % n];
    double ex = b.x - a.x, ey = b.y - a.y, l = std::hypot(ex, ey);
    // Outward normal of an edge (poly() lists the corners in this turning sense).
    double nx = ey / l, ny = -ex / l;
    d = std::max(d, (x - a.x) * nx + (y - a.y) * ny);
  }
  return d;
}

struct Model {
  std::vector<Shape> shapes;
  double length, width;
};

// Wheels, then the body and what lies on it, front of the car at +x.
Model kupla() {
  Model m{{}, 30, 17};
  auto& v = m.shapes;
  pair(v, kTyre, 6.5, 12, 6.5, 9.3, 1.5);
  pair(v, kTyre, -12, -6.5, 6.5, 9.3, 1.5);
  v.push_back(box(kBody, -15, 15, -8.5, 8.5, 7.5, 3.5, 1.4));
  pair(v, kBody, 5, 13.5, 4, 8.8, 3.5, 2.0);  // round front wings
  pair(v, kBody, -13.5, -5, 4, 8.8, 3.5, 2.0);
  pair(v, kLamp, 11.5, 13.8, 4.6, 7.0, 1.2);
  pair(v, kTail, -14.6, -13, 4.5, 6.5, 0.8);
  v.push_back(box(kGlass, -7, 6.5, -6.2, 6.2, 5.5, 2.5, 1.2));  // the bubble
  v.push_back(box(kBody, -5, 2.5, -4.4, 4.4, 4.0, 2.5, 0.9));   // roof on the bubble
  v.push_back(box(kChrome, 14.2, 15.4, -5, 5, 0.6, 0.5, 0.2));
  return m;
}

Model pickup() {
  Model m{{}, 36, 17};
  auto& v = m.shapes;
  pair(v, kTyre, 8, 14, 6.6, 9.4, 1.2);
  pair(v, kTyre, -15, -9, 6.6, 9.4, 1.2);
  v.push_back(box(kBody, -18, 18, -8.4, 8.4, 2.5, 1.8, 1.0));
  v.push_back(box(kChrome, 16.8, 18.4, -7.6, 7.6, 0.8, 0.6, 0.3));   // bumper
  v.push_back(box(kGrille, 16.3, 17.2, -5, 5, 0.4, 0.4, 0.1));
  pair(v, kLamp, 16.2, 17.6, 5.2, 7.6, 0.6);
  v.push_back(box(kGlass, 3, 7.5, -7, 7, 1.5, 1.6, 1.2));   // windscreen
  v.push_back(box(kBody, -3, 4, -7.2, 7.2, 1.5, 1.4, 0.8));  // cab roof
  v.push_back(box(kGlass, -4.4, -2.6, -6.4, 6.4, 0.6, 0.6, 0.5));  // rear window of the cab
  v.push_back(box(kDark, -17, -5.2, -6.8, 6.8, 0.8, 1.2, -0.6));  // the bed
  for (double x = -15.5; x < -6; x += 3) v.push_back(box(kTrim, x, x + 1, -6.6, 6.6, 0.3, 0.4, 0.3));
  pair(v, kTail, -18.2, -16.8, 6.0, 8.0, 0.5);
  return m;
}

Model sedan() {
  Model m{{}, 35, 16};
  auto& v = m.shapes;
  pair(v, kTyre, 7, 13, 6.3, 8.8, 1.2);
  pair(v, kTyre, -14, -8, 6.3, 8.8, 1.2);
  v.push_back(box(kBody, -17.5, 17.5, -8, 8, 3.2, 2.2, 1.0));
  v.push_back(box(kGrille, 16.4, 17.3, -4.5, 4.5, 0.4, 0.4, 0.1));
  pair(v, kLamp, 15.6, 17.2, 4.6, 7.2, 0.8);
  pair(v, kTail, -17.6, -16.2, 4.8, 7.3, 0.5);
  v.push_back(box(kGlass, 2.5, 8, -6.8, 6.8, 2.0, 2.0, 1.3));
  v.push_back(box(kGlass, -11, -5.5, -6.6, 6.6, 2.0, 2.0, 1.3));
  pair(v, kGlass, -6, 3, 6.2, 7.2, 0.4, 0.5);  // side windows
  v.push_back(box(kBody, -6.5, 3.5, -6.2, 6.2, 1.6, 1.6, 0.8));  // roof
  v.push_back(box(kChrome, 16.9, 17.9, -6.5, 6.5, 0.5, 0.4, 0.2));
  v.push_back(box(kChrome, -18, -17, -6.5, 6.5, 0.5, 0.4, 0.2));
  return m;
}

Model camaro() {
  Model m{{}, 37, 18};
  auto& v = m.shapes;
  pair(v, kTyre, 7.5, 14, 7.0, 9.8, 1.2);
  pair(v, kTyre, -15.5, -8.5, 7.0, 9.8, 1.2);
  v.push_back(box(kBody, -18.5, 18.5, -9, 9, 3.0, 2.4, 1.0));
  v.push_back(box(kGrille, 17.5, 18.5, -6.5, 6.5, 0.4, 0.4, 0.1));
  pair(v, kLamp, 17.0, 18.6, 5.0, 7.8, 0.6);
  pair(v, kStripe, -18.5, 18.5, 1.0, 2.8, 0.2, 0.3);  // racing stripes nose to tail
  v.push_back(box(kTrim, 6, 12, -2.6, 2.6, 1.0, 1.0, -0.5));  // bonnet scoop
  v.push_back(box(kGlass, 0.5, 6, -7.6, 7.6, 2.2, 2.2, 1.3));
  v.push_back(box(kBody, -7.5, 1.5, -7.0, 7.0, 1.8, 1.6, 0.8));
  pair(v, kStripe, -7.5, 1.5, 1.0, 2.8, 0.2, 0.3);
  v.push_back(box(kGlass, -12, -7, -7.2, 7.2, 2.0, 2.0, 1.3));
  v.push_back(box(kDark, -18.8, -17.2, -8.4, 8.4, 0.5, 0.5, 0.5));  // spoiler
  pair(v, kTail, -18.6, -17.3, 4.0, 8.0, 0.4);
  return m;
}

Model porche() {
  Model m{{}, 33, 16};
  auto& v = m.shapes;
  pair(v, kTyre, 6.5, 12, 6.2, 8.7, 1.2);
  pair(v, kTyre, -13.5, -7.5, 6.3, 8.9, 1.2);
  v.push_back(box(kBody, -16.5, 16.5, -8, 8, 6.0, 3.2, 1.2));
  pair(v, kBody, 4, 15.5, 3.5, 8.2, 4.0, 2.4);   // front wings
  pair(v, kBody, -15.5, -5, 3.5, 8.6, 4.0, 2.4);  // wide rear hips
  pair(v, kLamp, 12.0, 14.8, 4.6, 7.2, 1.3);
  v.push_back(box(kGlass, 1.5, 6.5, -6.2, 6.2, 2.8, 2.2, 1.3));
  v.push_back(box(kBody, -4.5, 2.5, -5.6, 5.6, 2.6, 1.8, 0.8));
  v.push_back(box(kGlass, -9.5, -4, -5.6, 5.6, 2.6, 2.2, 1.1));
  for (double x = -15, k = 0; k < 4; x += 1.6, ++k) v.push_back(box(kGrille, x, x + 0.8, -3.6, 3.6, 0.3, 0.3, 0.2));
  pair(v, kTail, -16.6, -15.2, 2.0, 7.0, 0.5);
  return m;
}

Model lotus() {
  Model m{{}, 36, 18};
  auto& v = m.shapes;
  pair(v, kTyre, 7, 13, 6.8, 9.6, 1.0);
  pair(v, kTyre, -15, -8, 7.0, 10.0, 1.0);
  // A wedge: narrow pointed nose, wide flat tail (listed clockwise).
  v.push_back(poly(kBody, {{18, -3.5}, {18, 3.5}, {10, 8.6}, {-18, 9}, {-18, -9}, {10, -8.6}}, 2.4, 1.0));
  pair(v, kLamp, 11.5, 14.5, 4.8, 6.6, 0.4);
  v.push_back(poly(kGlass, {{7, -5.4}, {7, 5.4}, {-1, 6.8}, {-1, -6.8}}, 1.8, 1.3));  // low, raked screen
  v.push_back(box(kBody, -6.5, -0.5, -6.4, 6.4, 1.2, 1.4, 0.8));
  pair(v, kDark, -6, 1, 7.6, 8.8, 0.5);  // side intakes
  for (double x = -15.5; x < -8; x += 2) v.push_back(box(kGrille, x, x + 1, -5, 5, 0.3, 0.3, 0.2));
  v.push_back(box(kTrim, -18.6, -16.6, -8.8, 8.8, 0.4, 0.5, 0.6));  // rear wing
  pair(v, kTail, -18.4, -17.2, 5.0, 8.4, 0.3);
  return m;
}

Model special() {
  Model m{{}, 38, 19};
  auto& v = m.shapes;
  pair(v, kTyre, 8, 15, 7.4, 10.6, 1.0);
  pair(v, kTyre, -16, -8, 7.4, 10.8, 1.0);
  v.push_back(poly(kSteel, {{19, -6}, {19, 6}, {15, 9.4}, {-19, 9.4}, {-19, -9.4}, {15, -9.4}}, 2.0, 1.0));
  // A ram across the nose, plates, slit windows and twin guns.
  v.push_back(poly(kDark, {{19.8, -7.5}, {19.8, 7.5}, {17, 8.5}, {17, -8.5}}, 0.8, 0.5));
  for (double y = -6; y <= 6; y += 3) v.push_back(poly(kSpike, {{20, y - 1.2}, {22, y}, {20, y + 1.2}}, 0.5, 0.4));
  v.push_back(box(kDark, 4, 14, -7.5, 7.5, 1.0, 1.4, 0.8));
  v.push_back(box(kAccent, 1.5, 3.5, -6.8, 6.8, 0.5, 0.5, 0.6));  // red slit of the windscreen
  v.push_back(box(kSteel, -9, 1.5, -7, 7, 1.0, 1.6, 0.9));
  v.push_back(box(kDark, -17, -10, -7.6, 7.6, 1.0, 1.2, 0.7));
  pair(v, kAccent, -8, 12, 8.2, 9.0, 0.3, 0.3);  // red flanks
  pair(v, kChrome, 8, 17, 9.6, 11, 0.5);  // gun barrels
  pair(v, kDark, -19.6, -17, 3.5, 6, 0.6);  // exhausts
  pair(v, kAccent, -19.4, -18.4, 7, 9, 0.3);
  return m;
}

Model model(int k) {
  switch (k) {
    case 0: return kupla();
    case 1: return pickup();
    case 2: return sedan();
    case 3: return camaro();
    case 4: return porche();
    case 5: return lotus();
    default: return special();
  }
}

// Spikes along the front bumper and at the front corners.
void add_spikes(Model& m) {
  double front = m.length / 2;
  for (double y = -m.width / 2 + 2; y <= m.width / 2 - 2 + 1e-9; y += (m.width - 4) / 4)
    m.shapes.push_back(poly(kSpike, {{front - 0.5, y - 1.7}, {front + 4.8, y}, {front - 0.5, y + 1.7}}, 0.6, 0.5));
  for (double side : {-1.0, 1.0}) {
    double w = side * m.width / 2;
    double in = side * 0.5, out = side * 2.8;
    m.shapes.push_back(poly(kSpike, {{front - 5, w - in}, {front - 1.5, w + out}, {front - 2, w - in}}, 0.5, 0.4));
  }
}

// The layout rasterised: material and surface normal of every quarter-pixel.
struct Raster {
  static constexpr int kRes = 4, kHalf = 24;  // covers -24..24 pixels both ways
  static constexpr int kSide = 2 * kHalf * kRes;
  std::vector<uint8_t> mat = std::vector<uint8_t>(kSide * kSide, kNone);
  std::vector<std::array<float, 3>> normal = std::vector<std::array<float, 3>>(kSide * kSide);
  void at(double x, double y, uint8_t& m, std::array<float, 3>& n) const {
    int i = static_cast<int>(std::floor((x + kHalf) * kRes)), j = static_cast<int>(std::floor((y + kHalf) * kRes));
    if (i < 0 || j < 0 || i >= kSide || j >= kSide) {
      m = kNone;
      return;
    }
    m = mat[j * kSide + i];
    n = normal[j * kSide + i];
  }
};

Raster rasterise(const Model& m) {
  Raster r;
  for (int j = 0; j < Raster::kSide; ++j) {
    for (int i = 0; i < Raster::kSide; ++i) {
      double x = (i + 0.5) / Raster::kRes - Raster::kHalf, y = (j + 0.5) / Raster::kRes - Raster::kHalf;
      for (const Shape& s : m.shapes) {
        double d = sdf(s, x, y);
        if (d > 0) continue;
        std::array<float, 3> n = {0, 0, 1};
        if (-d < s.bevel && s.raise != 0) {
          double gx = (sdf(s, x + 0.05, y) - sdf(s, x - 0.05, y)) / 0.1;
          double gy = (sdf(s, x, y + 0.05) - sdf(s, x, y - 0.05)) / 0.1;
          double t = s.raise * (1 - (-d) / s.bevel);
          double nx = gx * t, ny = gy * t, l = std::sqrt(nx * nx + ny * ny + 1);
          n = {static_cast<float>(nx / l), static_cast<float>(ny / l), static_cast<float>(1 / l)};
        }
        r.mat[j * Raster::kSide + i] = s.mat;
        r.normal[j * Raster::kSide + i] = n;
      }
    }
  }
  return r;
}

// Colour of a material under light `lit` (-1 .. 1, 0 for a flat top).
uint8_t shade(uint8_t mat, double lit, double x, double y) {
  auto step = [&](int base, int lo, int hi, double gain) {
    return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(base + gain * lit)), lo, hi));
  };
  switch (mat) {
    case kBody: return step(race_art::kBodyFirst + 5, race_art::kBodyFirst, race_art::kBodyLast, 6);
    case kTrim: return step(race_art::kBodyFirst + 2, race_art::kBodyFirst, race_art::kBodyFirst + 4, 4);
    case kStripe: return step(race_art::kBodyLast - 1, race_art::kBodyLast - 2, race_art::kBodyLast, 3);
    case kGlass: {
      // A bright streak across the glass, the same on every frame's upper left.
      bool glint = std::fabs(x + y * 0.8 + 0.25) < 0.06;
      return glint ? grey(7) : step(kGrey + 1, kGrey, kGrey + 4, 4);
    }
    case kTyre: return lit > 0.3 ? grey(1) : grey(0);
    case kChrome: return step(kGrey + 8, kGrey + 5, kGrey + 10, 4);
    case kLamp: return step(kAmber + 6, kAmber + 5, kAmber + 7, 2);
    case kTail: return step(kRed + 4, kRed + 2, kRed + 6, 3);
    case kGrille: return step(kGrey + 1, kGrey, kGrey + 3, 2);
    case kSteel: return step(race_pal::kSteel + 2, race_pal::kSteel, race_pal::kSteel + 6, 5);
    case kAccent: return step(kRed + 5, kRed + 3, kRed + 7, 3);
    case kSpike: return step(kGrey + 8, kGrey + 5, kGrey + 10, 5);
    case kDark: return step(kGrey + 1, kGrey, kGrey + 3, 3);
  }
  return 0;
}

Bytes render_sheet(const Model& m) {
  Raster r = rasterise(m);
  // Light from the upper left of the screen and above.
  const double lx = -0.55, ly = -0.55, lz = 0.63;
  const double flat = lz;
  Bytes sheet(race_art::kCarSheetBytes, 0);
  for (int f = 0; f < race_art::kCarFrames; ++f) {
    double a = (f * 3.75 + 180) * kPi / 180;
    double fx = std::sin(a), fy = std::cos(a);  // forward on the track, y down
    double rx = -fy, ry = fx;                    // right of forward
    uint8_t* out = sheet.data() + f * race_art::kCarFrameBytes;
    for (int row = 0; row < race_art::kCarSide; ++row) {
      for (int col = 0; col < race_art::kCarSide; ++col) {
        // Four samples of the pixel; the car covers it when two or more land on it.
        int hits = 0;
        uint8_t best = kNone;
        std::array<float, 3> n{};
        for (int k = 0; k < 4; ++k) {
          double sx = col - 20 + 0.25 + 0.5 * (k & 1), sy = (row - 20 + 0.25 + 0.5 * (k >> 1)) / 0.833333;
          uint8_t mk;
          std::array<float, 3> nk;
          r.at(sx * fx + sy * fy, sx * rx + sy * ry, mk, nk);
          if (mk == kNone) continue;
          ++hits;
          if (best == kNone || k == 3) best = mk, n = nk;
        }
        if (hits < 2) continue;
        // The normal from the car's frame to the screen's.
        double nsx = n[0] * fx + n[1] * rx, nsy = n[0] * fy + n[1] * ry;
        double lit = (nsx * lx + nsy * ly + n[2] * lz - flat) / (1 - flat);
        double cx = (col - 20 + 0.5) / 20.0, cy = (row - 20 + 0.5) / 20.0;
        out[row * race_art::kCarSide + col] = shade(best, lit, cx, cy);
      }
    }
    // A soft shadow down and to the right, where no car pixel lies (values
    // below 4 do not collide).
    for (int row = race_art::kCarSide - 1; row >= 0; --row)
      for (int col = race_art::kCarSide - 1; col >= 0; --col) {
        int sr = row - 2, sc = col - 2;
        if (out[row * race_art::kCarSide + col] != 0 || sr < 0 || sc < 0) continue;
        if (out[sr * race_art::kCarSide + sc] > race_art::kSolidAbove) out[row * race_art::kCarSide + col] = kShade;
      }
  }
  return sheet;
}

}  // namespace

Bytes car_portrait(int model_index, int width, int height, double scale) {
  Raster r = rasterise(model(model_index));
  const double lx = -0.55, ly = -0.55, lz = 0.63;
  Bytes out(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t m;
      std::array<float, 3> n{};
      double mx = (x + 0.5 - width / 2.0) / scale, my = (y + 0.5 - height / 2.0) / scale;
      r.at(mx, my, m, n);
      if (m == kNone) continue;
      double lit = (n[0] * lx + n[1] * ly + n[2] * lz - lz) / (1 - lz);
      out[static_cast<size_t>(y) * width + x] = shade(m, lit, mx / 20, my / 20);
    }
  return out;
}

std::vector<CarPixel> car_view(int model_index, double heading, int width, int height, double scale, double squash) {
  static std::map<int, Raster> rasters;
  auto it = rasters.find(model_index);
  if (it == rasters.end()) it = rasters.emplace(model_index, rasterise(model(model_index))).first;
  const Raster& r = it->second;
  const double lx = -0.55, ly = -0.55, lz = 0.63;
  const double fx = std::cos(heading), fy = std::sin(heading);  // forward on the picture, y down
  const double rx = -fy, ry = fx;                                // right of forward
  std::vector<CarPixel> out(static_cast<size_t>(width) * height, CarPixel{CarPart::None, 0});
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int hits = 0;
      uint8_t best = kNone;
      std::array<float, 3> n{};
      for (int k = 0; k < 4; ++k) {
        double sx = (x - width / 2.0 + 0.25 + 0.5 * (k & 1)) / scale;
        double sy = (y - height / 2.0 + 0.25 + 0.5 * (k >> 1)) / (scale * squash);
        uint8_t mk;
        std::array<float, 3> nk;
        r.at(sx * fx + sy * fy, sx * rx + sy * ry, mk, nk);
        if (mk == kNone) continue;
        ++hits;
        if (best == kNone || k == 3) best = mk, n = nk;
      }
      if (hits < 2) continue;
      double nsx = n[0] * fx + n[1] * rx, nsy = n[0] * fy + n[1] * ry;
      double lit = (nsx * lx + nsy * ly + n[2] * lz - lz) / (1 - lz);
      out[static_cast<size_t>(y) * width + x] = {static_cast<CarPart>(best), static_cast<float>(lit)};
    }
  return out;
}

const Bytes& car_sheet(int model_index, bool spiked) {
  static std::map<int, Bytes> sheets;
  int key = model_index * 2 + (spiked ? 1 : 0);
  auto it = sheets.find(key);
  if (it != sheets.end()) return it->second;
  Model m = model(model_index);
  if (spiked) add_spikes(m);
  return sheets.emplace(key, render_sheet(m)).first->second;
}
