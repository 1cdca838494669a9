// The packed 96x64 animations of the shop: six cars turning round, engines
// with a spinning fan, rolling tyres, armour plates with a passing gleam, a
// turning wrench and a sliding arrow. Each frame is packed alone and padded
// to its length in the shared frame table.
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "format/bpk.h"
#include "format/menu_frames.h"
#include "tools/datagen/menu_art.h"

using raster::Canvas;
using raster::Point;

namespace menu_art {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int FW = menu_frames::kFrameW, FH = menu_frames::kFrameH;
// Ground colour of the six pictures here, an opaque grey rather than colour 0. repair() paints
// with it to cut the wrench's jaw, and armour() takes it to mean "not plate", so no part of the
// plate may use this index.
const uint8_t kBack = static_cast<uint8_t>(kGrey + 1);

// Turns (x, y) by a radians about the origin, then moves it to (cx, cy). Rows count downwards, so
// a growing angle turns clockwise on screen: (12, 0) after a quarter turn about (48, 32) lands on
// (48, 44).
Point rot(double x, double y, double a, double cx, double cy) {
  return {static_cast<int>(std::lround(cx + x * std::cos(a) - y * std::sin(a))),
          static_cast<int>(std::lround(cy + x * std::sin(a) + y * std::cos(a)))};
}

std::vector<Point> quad(double x0, double y0, double x1, double y1, double a, double cx, double cy) {
  return {rot(x0, y0, a, cx, cy), rot(x1, y0, a, cx, cy), rot(x1, y1, a, cx, cy), rot(x0, y1, a, cx, cy)};
}

// A car seen from above, nose along +x before turning; the body takes the car ramps.
Canvas car(int model, int f) {
  Canvas c(FW, FH, kBack);
  double a = 2.0 * kPi * f / 64.0;
  // Length grows from 34 to 44 over models 0 to 5 while the width cycles through 15, 16 and 17.
  // Both are doubles, so halving keeps the half pixel until rot() rounds.
  double len = 34 + model * 2, wid = 15 + (model % 3);
  c.ellipse(48, 34, 40, 22, static_cast<uint8_t>(kGrey + 2));  // the turntable
  // Two dark strips across the car, two pixels wider than the body on either side. The body
  // painted over them leaves the ends showing as wheels.
  c.polygon(quad(-len / 2 + 3, -wid / 2 - 2, -len / 2 + 10, wid / 2 + 2, a, 48, 32), static_cast<uint8_t>(kGrey));
  c.polygon(quad(len / 2 - 11, -wid / 2 - 2, len / 2 - 4, wid / 2 + 2, a, 48, 32), static_cast<uint8_t>(kGrey));
  c.polygon(quad(-len / 2, -wid / 2, len / 2, wid / 2, a, 48, 32), static_cast<uint8_t>(kCar + 9));
  c.polygon(quad(-len / 2 + 2, -wid / 2 + 2, len / 2 - 2, wid / 2 - 2, a, 48, 32), static_cast<uint8_t>(kCar + 13));
  c.polygon(quad(len / 8, -wid / 2 + 2, len / 4 + 2, wid / 2 - 2, a, 48, 32), static_cast<uint8_t>(kCool + 3));  // windscreen
  c.polygon(quad(-len / 4 - 2, -wid / 2 + 3, -len / 8, wid / 2 - 3, a, 48, 32), static_cast<uint8_t>(kCool + 2));
  if (model >= 3) c.polygon(quad(-len / 2 - 2, -wid / 2, -len / 2 + 1, wid / 2, a, 48, 32), static_cast<uint8_t>(kGrey + 3));
  c.polygon(quad(len / 2 - 2, -wid / 2 + 1, len / 2, -wid / 2 + 4, a, 48, 32), kWhite);  // headlights
  c.polygon(quad(len / 2 - 2, wid / 2 - 4, len / 2, wid / 2 - 1, a, 48, 32), kWhite);
  return c;
}

Canvas engine(int level, int f) {
  Canvas c(FW, FH, kBack);
  uint8_t metal = static_cast<uint8_t>(kGrey + 6 + level);
  c.rect(20, 18, 56, 34, metal);
  c.rect(24, 10, 48, 10, static_cast<uint8_t>(kGrey + 9));
  for (int k = 0; k < 4; ++k) c.rect(26 + k * 12, 12, 8, 6, static_cast<uint8_t>(kWarm + 4 + level * 2));
  c.rect(16, 24, 4, 22, static_cast<uint8_t>(kGrey + 4));
  c.rect(76, 24, 4, 22, static_cast<uint8_t>(kGrey + 4));
  double a = 2.0 * kPi * f / 24.0;
  c.disc(48, 36, 13, static_cast<uint8_t>(kGrey + 3));
  // Level 0 has three blades and a further level adds one, spread evenly. The outer corners (12,
  // 4) lie 12.65 pixels from the centre, just inside the fan's disc of radius 13.
  for (int b = 0; b < 3 + level; ++b) {
    double ab = a + 2.0 * kPi * b / (3 + level);
    c.polygon({rot(2, -3, ab, 48, 36), rot(12, -4, ab, 48, 36), rot(12, 4, ab, 48, 36), rot(2, 3, ab, 48, 36)},
              static_cast<uint8_t>(kGrey + 12));
  }
  c.disc(48, 36, 3, static_cast<uint8_t>(kWarm + 10));
  c.text(4, 54, "LV" + std::to_string(level + 1), 1, static_cast<uint8_t>(kWarm + 12));
  return c;
}

Canvas tyre(int level, int f) {
  Canvas c(FW, FH, kBack);
  c.disc(48, 32, 28, static_cast<uint8_t>(kGrey));
  c.disc(48, 32, 24, static_cast<uint8_t>(kGrey + 2));
  double a = 2.0 * kPi * f / 12.0;
  for (int t = 0; t < 12; ++t) {
    double at = a + 2.0 * kPi * t / 12.0;
    c.polygon({rot(22, -2, at, 48, 32), rot(28, -3, at, 48, 32), rot(28, 3, at, 48, 32), rot(22, 2, at, 48, 32)},
              static_cast<uint8_t>(kGrey + 4 + level));
  }
  c.disc(48, 32, 13, static_cast<uint8_t>(kGrey + 10 + level));
  // The spokes reach 12 pixels, within the hub of radius 13, and come after it or it would cover
  // them. They stand 72 degrees apart and turn 30 a frame, so their pattern first repeats at frame
  // 12.
  for (int s = 0; s < 5; ++s) c.line(48, 32, rot(12, 0, a + 2.0 * kPi * s / 5, 48, 32).x, rot(12, 0, a + 2.0 * kPi * s / 5, 48, 32).y, 2, static_cast<uint8_t>(kGrey + 5));
  c.disc(48, 32, 3, static_cast<uint8_t>(kWarm + 8 + level));
  return c;
}

Canvas armour(int level, int f) {
  Canvas c(FW, FH, kBack);
  std::vector<Point> plate = {{24, 8}, {72, 8}, {78, 20}, {72, 56}, {24, 56}, {18, 20}};
  c.polygon(plate, static_cast<uint8_t>(kGrey + 5 + level));
  for (int k = 0; k <= level; ++k) c.frame(26 + k * 3, 12 + k * 3, 44 - k * 6, 40 - k * 6, 1, static_cast<uint8_t>(kGrey + 10));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) c.disc(30 + x * 12, 18 + y * 10, 1, static_cast<uint8_t>(kGrey + 13));
  int gx = -20 + f * 8;  // the gleam travels across the plate
  for (int y = 8; y < 57; ++y) {
    // The stripe leans right towards the top, one pixel for two rows: in frame 5 it starts at x 20
    // on row 56 and at 44 on row 8. In frame 0 it is still left of the plate; by frame 12 it has
    // passed.
    int x0 = gx + (56 - y) / 2;
    for (int x = x0; x < x0 + 5; ++x)
      if (x >= 0 && x < FW && c.get(x, y) != kBack) c.set(x, y, kWhite);
  }
  return c;
}

Canvas repair(int f) {
  Canvas c(FW, FH, kBack);
  double a = -0.6 + 1.2 * std::sin(2.0 * kPi * f / 24.0);
  uint8_t steel = static_cast<uint8_t>(kGrey + 11);
  c.polygon(quad(-24, -3, 14, 3, a, 48, 34), steel);
  Point head = rot(18, 0, a, 48, 34);
  c.disc(head.x, head.y, 9, steel);
  // The bite is centred 23 along the wrench with radius 4, so it reaches the head's edge at 27 and
  // opens outwards. It must follow the head.
  Point jaw = rot(23, 0, a, 48, 34);
  c.disc(jaw.x, jaw.y, 4, kBack);
  c.text_centered(48, 54, "REPAIR", 1, static_cast<uint8_t>(kWarm + 12));
  return c;
}

Canvas cont(int f) {
  Canvas c(FW, FH, kBack);
  int x = 8 + (f * 48) / 23;
  c.polygon({{x, 18}, {x + 30, 18}, {x + 30, 8}, {x + 50, 30}, {x + 30, 52}, {x + 30, 42}, {x, 42}},
            static_cast<uint8_t>(kGreen + 10));
  c.text_centered(48, 55, "CONTINUE", 1, static_cast<uint8_t>(kWarm + 12));
  return c;
}

// The groups' first rows must ascend in the order tested here, as each test relies on the ones
// before it. Subtracting a group's first row gives the level, counted from 0.
Canvas frame_of(int row, int f) {
  using namespace menu_frames;
  if (row < kEngineRow) return car(row, f);
  if (row < kTyreRow) return engine(row - kEngineRow, f);
  if (row < kArmourRow) return tyre(row - kTyreRow, f);
  if (row < kRepairRow) return armour(row - kArmourRow, f);
  if (row == kRepairRow) return repair(f);
  return cont(f);
}

}  // namespace

void add_shop_animations(bpa_format::Writer& menu) {
  using namespace menu_frames;
  // One row number picks the table entry, the frame lengths and the picture, so kAnimations,
  // PackedFrameSizeTables and frame_of() must keep the same order.
  for (int row = 0; row < kAnimationCount; ++row) {
    const PackedAnimation& a = kAnimations[row];
    Bytes block;
    for (int f = 0; f < a.frames; ++f) {
      Canvas frame = frame_of(row, f);
      std::string what = std::string(a.entry) + " frame " + std::to_string(f);
      Bytes packed = pack_checked(frame.pixels(), what);
      // The table fixes where a frame starts in the block: at the sum of the lengths before it. A
      // frame that packs smaller is filled with zeros; a larger one stops the run, as resize()
      // would cut off its end.
      size_t length = static_cast<size_t>(PackedFrameSizeTables[row][f]);
      if (packed.size() > length)
        throw std::runtime_error(what + ": packed size " + std::to_string(packed.size()) + " exceeds " +
                                 std::to_string(length));
      packed.resize(length, 0);
      block.insert(block.end(), packed.begin(), packed.end());
    }
    block.resize(a.block_bytes, 0);
    add_raw(menu, a.entry, std::move(block), a.block_bytes);
  }
}

}  // namespace menu_art
