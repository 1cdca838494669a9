// The ground of a track's setting, under everything else.
#include <cmath>

#include "tools/datagen/track_paint.h"

namespace track {

using namespace race_pal;

namespace {

uint8_t grass(const Design& d, int x, int y) {
  // Soft patches of lighter and darker grass with a fine blade grain.
  double n = fractal_noise(x, y, 64, d.seed + 21);
  double m = value_noise(x, y, 7, d.seed + 22);
  double fine = hash01(x, y, d.seed + 23);
  // Comparisons count as 0 or 1. With n = 0.7, m = 0.8 and fine = 0.98 the shade is 3 + 1 + 1 + 1
  // = 6; the lowest possible is 1.
  int shade = 3 + (n > 0.62) - (n < 0.3) + (m > 0.78) - (fine < 0.1) + (fine > 0.96);
  if (n < 0.16) return terrain(kGroundB, 3 + (m > 0.6));
  return terrain(kGroundA, shade);
}

uint8_t sand(const Design& d, int x, int y) {
  double warp = value_noise(x, y, 70, d.seed + 31) * 40;
  // The stripes repeat about every 47 pixels, measured across them. The warp bends them so they
  // don't run as straight lines.
  double ripple = std::sin((x * 0.8 + y * 0.35 + warp) / 6.5);
  double n = fractal_noise(x, y, 60, d.seed + 32);
  double fine = hash01(x, y, d.seed + 33);
  // For n up to 1 the cast adds at most 2, so the shade stays within 1 to 7.
  int shade = 3 + static_cast<int>(n * 2.6) + (ripple > 0.55) - (ripple < -0.75) - (fine < 0.06) + (fine > 0.97);
  if (n < 0.18) return terrain(kGroundB, 3 + (ripple > 0.3));
  return terrain(kGroundA, shade);
}

uint8_t snow(const Design& d, int x, int y) {
  double n = fractal_noise(x, y, 55, d.seed + 41);
  double drift = std::sin((x * 0.25 - y * 0.6 + value_noise(x, y, 50, d.seed + 42) * 30) / 9);
  double fine = hash01(x, y, d.seed + 43);
  if (n < 0.2) return terrain(kGroundC, 2 + static_cast<int>(fine * 3));  // bare rock through the snow
  // Rock has already returned, so n is at least 0.2 here. With n = 0.8 the cast adds 2, and a
  // drift crest makes it 7.
  int shade = 4 + static_cast<int>(n * 2.5) + (drift > 0.8) - (drift < -0.85) - (fine < 0.04);
  return terrain(kGroundA, shade);
}

uint8_t concrete(const Design& d, int x, int y) {
  // Paving slabs with faint stains.
  double n = fractal_noise(x, y, 50, d.seed + 51);
  double fine = hash01(x, y, d.seed + 52);
  // One-pixel joints every 24 pixels both ways. Being a bool, it darkens by one step even where
  // two joints cross.
  bool joint = (x % 24 == 0) || (y % 24 == 0);
  int shade = 4 - joint - (n < 0.25) + (n > 0.8) - (fine < 0.04) + (fine > 0.97);
  return terrain(kGroundA, shade);
}

uint8_t dirt(const Design& d, int x, int y) {
  double n = fractal_noise(x, y, 36, d.seed + 61);
  double fine = hash01(x, y, d.seed + 62);
  double m = value_noise(x, y, 70, d.seed + 63);
  // Uses its own broad noise, so scorched areas form independently of the grain in n.
  if (m > 0.8) return terrain(kGroundB, 3 + static_cast<int>(n * 3));  // scorched
  int shade = 2 + static_cast<int>(n * 3.4) - (fine < 0.1) + (fine > 0.92);
  return terrain(kGroundA, shade);
}

uint8_t jungle(const Design& d, int x, int y) {
  double n = fractal_noise(x, y, 30, d.seed + 71);
  double fine = hash01(x, y, d.seed + 72);
  double m = value_noise(x, y, 70, d.seed + 73);
  if (m < 0.2) return terrain(kGroundC, 1 + static_cast<int>(n * 3));  // mud
  // The darkest case, n below 0.25 with fine below 0.1, gives shade 0.
  int shade = 1 + static_cast<int>(n * 4) + (fine > 0.9) - (fine < 0.1);
  return terrain(m > 0.6 ? kGroundB : kGroundA, shade);
}

}  // namespace

void paint_ground(TrackCanvas& c, const Design& d) {
  // One class holds for the whole ground, whatever colour a pixel gets: rock showing through snow
  // still counts as kSnow. Grass and jungle both keep this default.
  uint8_t cls = kGrass;
  switch (d.ground) {
    case Ground::kSand: cls = kDeep; break;
    case Ground::kSnow: cls = kSnow; break;
    case Ground::kConcrete: cls = kRough; break;
    case Ground::kDirt: cls = kRubble; break;
    default: break;
  }
  // Overwrites every pixel of the canvas, colour and class, so it has to run before anything else
  // is painted.
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) {
      uint8_t col = 0;
      switch (d.ground) {
        case Ground::kGrass: col = grass(d, x, y); break;
        case Ground::kSand: col = sand(d, x, y); break;
        case Ground::kSnow: col = snow(d, x, y); break;
        case Ground::kConcrete: col = concrete(d, x, y); break;
        case Ground::kDirt: col = dirt(d, x, y); break;
        case Ground::kJungle: col = jungle(d, x, y); break;
      }
      c.set(x, y, col, cls);
    }
  }
}

}  // namespace track
