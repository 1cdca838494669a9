#include "tools/datagen/effect_sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "format/race_art.h"
#include "tools/datagen/race_palette.h"
#include "tools/datagen/track_canvas.h"

namespace effects {

using namespace race_pal;
namespace ra = race_art;

namespace {

constexpr double kPi = 3.14159265359;

// Builds a sheet frame by frame: `pixel(frame, x, y)` gives each pixel, with
// x and y measured from the frame's centre in pixels.
Bytes sheet(const ra::Sprite& s, const std::function<uint8_t(int, double, double)>& pixel) {
  Bytes out(s.bytes, 0);
  for (int f = 0; f < s.frames; ++f)
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x)
        out[static_cast<size_t>(f) * s.width * s.height + y * s.width + x] =
            pixel(f, x + 0.5 - s.width / 2.0, y + 0.5 - s.height / 2.0);
  return out;
}

uint8_t fire(double heat) {  // 0 nothing .. 1 white-hot
  if (heat <= 0.08) return 0;
  return static_cast<uint8_t>(kFire + std::clamp(static_cast<int>(heat * kFires), 0, kFires - 1));
}

// Along and across a direction given by a heading (degrees): the race's
// direction vectors squash y by 0.833333.
void frame_axes(double heading, double x, double y, double& along, double& across) {
  double a = heading * kPi / 180;
  double dx = std::sin(a), dy = std::cos(a) * 0.833333, l = std::hypot(dx, dy);
  dx /= l, dy /= l;
  along = x * dx + y * dy;
  across = -x * dy + y * dx;
}

}  // namespace

Bytes mine() {
  // A dark dome with four studs and a lamp that blinks from frame to frame.
  return sheet(ra::kMine, [](int f, double x, double y) -> uint8_t {
    double r = std::hypot(x, y);
    if (r < 1.1) return (f % 2 == 0) ? static_cast<uint8_t>(kRed + 7) : static_cast<uint8_t>(kRed + 2);
    if (r < 3.0) return grey((x + y < -1) ? 6 : (x + y < 1.5) ? 3 : 1);
    bool stud = std::fabs(std::fabs(x) - 3.3) < 0.6 && std::fabs(y) < 0.6;
    stud |= std::fabs(std::fabs(y) - 3.3) < 0.6 && std::fabs(x) < 0.6;
    return stud ? grey(8) : 0;
  });
}

Bytes explosion() {
  return sheet(ra::kExplosion, [](int f, double x, double y) -> uint8_t {
    double r = std::hypot(x, y);
    double wobble = track::value_noise(x * 3 + f * 17, y * 3, 4, 700 + f) * 2.5;
    if (f == 5) {  // the crater left on the track
      if (r < 3.5) return grey(0);
      if (r < 6 + wobble * 0.6) return grey(1 + (track::hash01(static_cast<int>(x), static_cast<int>(y), 3) > 0.6));
      if (r < 7.5 + wobble) return track::hash01(static_cast<int>(x * 7), static_cast<int>(y * 5), 9) > 0.5 ? grey(0) : 0;
      return 0;
    }
    const double radius[5] = {3.5, 5.5, 7.0, 7.5, 7.5};
    double edge = radius[f] + wobble - 1;
    if (r > edge) return 0;
    double heat = (1 - r / (edge + 0.5)) * (1.15 - 0.2 * f) + 0.15 * track::hash01(static_cast<int>(x * 5), static_cast<int>(y * 5), f);
    if (f >= 3 && r > edge - 2.5) return grey(f == 3 ? 3 : 2);  // smoke ring
    return fire(heat);
  });
}

Bytes flame(int kind) {
  // Longer, hotter flames for the heavier guns; the twin mounts' flames are wider.
  const double length = 2.6 + 0.35 * kind, width = 0.9 + 0.25 * (kind >= 3), heat0 = 0.7 + 0.05 * kind;
  return sheet(ra::kFlame, [=](int f, double x, double y) -> uint8_t {
    double along, across;
    frame_axes(f * 7.5 + 180, x, y, along, across);
    if (along < -1.2 || along > length + 0.5) return 0;
    double w = width * (1 - along / (length + 1.5)) + 0.35;
    if (std::fabs(across) > w + (along < 0 ? 0.6 : 0)) return 0;
    double heat = heat0 - along / (length + 1) * 0.55 - std::fabs(across) / (w + 1) * 0.3;
    return fire(std::max(0.12, heat));
  });
}

Bytes shots() {
  return sheet(ra::kShots, [](int f, double x, double y) -> uint8_t {
    int kind = f / 3, stage = f % 3;
    double r = std::hypot(x, y), a = std::atan2(y, x);
    double rays = std::fabs(std::cos(a * (2 + kind % 2) + kind));
    if (stage == 0) return r < 1.3 ? fire(1.0) : (r < 2.6 && rays > 0.7 ? fire(0.8) : 0);
    if (stage == 1) return r < 1.6 ? fire(0.95) : (r < 3.6 && rays > 0.55 ? fire(0.75 - r * 0.08) : 0);
    // Last stage: a few sparks flying off and a puff of dust.
    if (r < 2.2) return grey(5 + (x + y < 0));
    return (r < 3.8 && rays > 0.85) ? fire(0.55) : 0;
  });
}

Bytes pickups(bool turned) {
  // Each pickup on a round token with a rim, a symbol, and a drop shadow.
  const double ls = turned ? -1 : 1;  // the side the light comes from
  return sheet(ra::kObstacle, [=](int f, double x0, double y0) -> uint8_t {
    double x = x0, y = y0;
    double r = std::hypot(x + ls * 0.6, y + ls * 0.6);
    double shadow_r = std::hypot(x - ls * 1.2, y - ls * 1.2);
    int kind = f + 1;
    uint8_t base = kind == 1 ? kGreen : kind == 2 ? kBlue : kind == 3 || kind == 7 ? kAmber : kind == 4 ? kRed
                 : kind == 5 || kind == 8 ? kRed : kSkin;
    if (kind == 4) base = kBlue;
    if (r > 7.2) return shadow_r < 7.3 ? kShade : 0;
    double lit = (-(x + y) * ls) / 14;
    if (r > 6.0) return static_cast<uint8_t>(base + std::clamp(static_cast<int>(5 + lit * 4), 1, 7));
    uint8_t face = static_cast<uint8_t>(base + std::clamp(static_cast<int>(3 + lit * 2), 1, 5));
    auto ink = [&](bool on) -> uint8_t { return on ? grey(10) : face; };
    double ax = std::fabs(x), ay = std::fabs(y);
    switch (kind) {
      case 1:  // ammunition: three cartridges
        for (double bx : {-3.0, 0.0, 3.0})
          if (std::fabs(x - bx) < 1.0 && y > -3.5 && y < 3.5) return y < -1.5 ? static_cast<uint8_t>(kAmber + 7) : static_cast<uint8_t>(kAmber + 4);
        return face;
      case 2: {  // turbo: a lightning bolt
        bool upper = y < 0.5 && y > -5 && x > -2.5 + (-y) * 0.1 && x < 0.6 - y * 0.45 && x > -1.4 - y * 0.45;
        bool lower = y > -0.5 && y < 5 && x < 2.5 && x > -0.6 - y * 0.45 + 0.2 && x < 1.4 - y * 0.45 + 0.2;
        return ink(upper || lower || (ay < 0.9 && x > -2.2 && x < 2.2));
      }
      case 3: {  // cash: a dollar sign drawn as an S with a bar through it
        static const char* const kDollar[9] = {"  #  ", " ####", "# #  ", "# #  ", " ### ", "  # #", "  # #", "#### ", "  #  "};
        int gx = static_cast<int>(std::floor(x + 2.5)), gy = static_cast<int>(std::floor(y + 4.5));
        return ink(gx >= 0 && gx < 5 && gy >= 0 && gy < 9 && kDollar[gy][gx] == '#');
      }
      case 4: {  // warp: a spiral
        double a = std::atan2(y, x), rr = std::hypot(x, y);
        return ink(std::fabs(std::remainder(rr - a * 0.95, 2 * kPi * 0.95 / 1.0)) < 0.8 && rr < 5.2);
      }
      case 5:  // repair: a spanner
        return ink((std::fabs(x - y) < 1.2 && std::hypot(x, y) < 4.2) || (std::hypot(x + 3, y + 3) < 2.0 && !(std::hypot(x + 3.8, y + 3.8) < 1.0)));
      case 6:  // delivery package: a taped parcel
        if (ax < 4.2 && ay < 3.6) return (ax < 0.6 || ay < 0.6) ? static_cast<uint8_t>(kAmber + 6) : static_cast<uint8_t>(kSkin + 3 + (x + y < 0));
        return face;
      case 7: {  // money bag with a dollar on it
        if (std::hypot(x, (y - 1) * 1.1) < 4.2 || (ax < 1.4 && y < -2 && y > -4.8)) {
          static const char* const kDollar[5] = {" ## ", "#   ", " ## ", "   #", " ## "};
          int gx = static_cast<int>(std::floor(x + 2)), gy = static_cast<int>(std::floor(y + 1.5));
          if (gx >= 0 && gx < 4 && gy >= 0 && gy < 5 && kDollar[gy][gx] == '#') return static_cast<uint8_t>(kAmber + 7);
          if (y < -2.2 && y > -3.2) return static_cast<uint8_t>(kSkin + 1);  // the tie
          return static_cast<uint8_t>(kSkin + 3 + (x + y < 0) * 2);
        }
        return face;
      }
      default:  // large repair: a white cross
        return (ax < 1.3 && ay < 4.3) || (ay < 1.3 && ax < 4.3) ? grey(10) : face;
    }
  });
}

Bytes pedestrians() {
  // Standing figures seen from above and in front: head, body, arms and
  // stepping legs. Facings 0 and 1 walk away up the screen (the back shows),
  // 2 and 3 come down it (the face shows); 1 and 2 lean right, 0 and 3 left.
  struct Look {
    uint8_t hair, skin, top, top_dark, legs;
    bool dress;
  };
  const Look looks[3] = {
      {static_cast<uint8_t>(kExtra + 0), static_cast<uint8_t>(kSkin + 5), static_cast<uint8_t>(kExtra + 9),
       static_cast<uint8_t>(kShade + 2), static_cast<uint8_t>(kExtra + 9), false},
      {static_cast<uint8_t>(kExtra + 2), static_cast<uint8_t>(kSkin + 6), static_cast<uint8_t>(kRed + 5),
       static_cast<uint8_t>(kRed + 3), static_cast<uint8_t>(kSkin + 4), true},
      {static_cast<uint8_t>(kOrange), static_cast<uint8_t>(kSkin + 4), static_cast<uint8_t>(kBlue + 4),
       static_cast<uint8_t>(kBlue + 2), static_cast<uint8_t>(kBlue + 3), false}};
  return sheet(ra::kPedestrians, [&](int f, double x, double y) -> uint8_t {
    int type = f / 12, facing = (f % 12) / 3, step = f % 3;
    const Look& l = looks[type];
    bool away = facing <= 1, right = facing == 1 || facing == 2;
    double lean = right ? 0.6 : -0.6;  // the body turns a little toward its walk
    double px = x - lean * (y + 2) * 0.12, py = y;
    // Legs: rows 3..7 (from the centre), stepping apart.
    double spread = step == 1 ? 0.0 : 1.2;
    double lx = step == 0 ? -spread : spread;
    if (py >= 2.5 && py < 7) {
      if (l.dress && py < 4.5 && std::fabs(px) < 3) return l.top_dark;
      if (std::fabs(px + 1.2 + (py > 4.5 ? lx : 0)) < 0.9 || std::fabs(px - 1.2 - (py > 4.5 ? lx : 0)) < 0.9)
        return py > 6 ? grey(1) : l.legs;
    }
    // Body: rows -3..2, arms swinging at its sides.
    if (py >= -3 && py < 2.5) {
      if (std::fabs(px) < 2.6) return (px + (right ? 0.8 : -0.8)) * (right ? 1 : -1) > 1.2 ? l.top_dark : l.top;
      double arm = (step - 1) * 0.9;
      if (std::fabs(px) < 3.7 && py > -2.5 + (px > 0 ? arm : -arm) && py < 1.5 + (px > 0 ? arm : -arm))
        return py > 0.5 + (px > 0 ? arm : -arm) ? l.skin : l.top_dark;
    }
    // Head: rows -7..-3.
    double hx = px - lean * 0.5, hy = py + 5.2;
    if (hx * hx + hy * hy < 4.4) {
      if (away) return l.hair;
      return hy < -0.8 || std::fabs(hx) > 1.5 ? l.hair : (std::fabs(hx - (right ? 0.7 : -0.7)) < 0.4 && hy < 0.2 ? grey(0) : l.skin);
    }
    if (type == 2 && hx * hx + (hy + 0.8) * (hy + 0.8) < 4.8 && hy < -0.4) return static_cast<uint8_t>(kOrange);  // helmet
    if (std::hypot((x - 1.5) * 0.6, (y - 6.8) * 1.6) < 2.6) return kShade;  // shadow at the feet
    return 0;
  });
}

Bytes splat(int variant) {
  return sheet(variant ? ra::kSplatOdd : ra::kSplatEven, [=](int f, double x, double y) -> uint8_t {
    uint32_t seed = 900 + variant * 31;
    double grow = 2 + f * 0.85;
    double r = std::hypot(x, y), a = std::atan2(y, x);
    double lobes = track::value_noise(a * 4 + 20, 0, 1, seed) * 0.9 + 0.55;
    if (r < grow * lobes) return static_cast<uint8_t>(kRed + 1 + (r < grow * 0.5) + (track::hash01(static_cast<int>(x * 3), static_cast<int>(y * 3), seed) > 0.8) * 2);
    // Drops flung outward as the splat grows.
    for (int k = 0; k < 6; ++k) {
      double da = 2 * kPi * track::hash01(k, 1, seed), dr = grow * (1.1 + track::hash01(k, 2, seed) * 0.7);
      if (f >= 1 && std::hypot(x - dr * std::cos(da), y - dr * std::sin(da)) < 0.9) return static_cast<uint8_t>(kRed + 2);
    }
    return 0;
  });
}

Bytes rocket(int variant) {
  // The exhaust flame behind the car: frame f is heading step 4 f; it points
  // away from the driving direction.
  return sheet(variant ? ra::kRocket2 : ra::kRocket1, [=](int f, double x, double y) -> uint8_t {
    double along, across;
    frame_axes(f * 15.0, x, y, along, across);
    double len = variant ? 7.5 : 6.0;
    if (along < -2 || along > len) return 0;
    double w = 2.6 * (1 - along / (len + 1)) + (variant ? 0.3 : 0);
    double flicker = track::hash01(static_cast<int>(along * 2), static_cast<int>(across * 2), f + variant * 50) * 0.25;
    if (std::fabs(across) > w) return 0;
    return fire(1.0 - along / (len + 1) * 0.75 - std::fabs(across) / (w + 0.5) * 0.35 + flicker - 0.1);
  });
}

Bytes burn() {
  return sheet(ra::kBurn, [](int f, double x, double y) -> uint8_t {
    // Flames licking upward (screen up) over a heap of embers; smoke at the top.
    double t = f / 8.0 * 2 * kPi;
    double n = track::value_noise(x * 2 + std::sin(t) * 3, y * 2 + f * 5.0, 3, 55);
    double r = std::hypot(x, (y - 2) * 1.2);
    double heat = 1.0 - r / 7.5 + (n - 0.5) * 0.7 + (y > 0 ? 0.15 : -0.05 * -y);
    if (y < -4 && heat > 0 && heat < 0.35) return grey(2 + (n > 0.6));
    return fire(heat);
  });
}

Bytes smoke() {
  return sheet(ra::kSmoke, [](int f, double x, double y) -> uint8_t {
    double r = std::hypot(x, y);
    double edge = 1.6 + f * 1.0;
    if (r > edge) return 0;
    bool dither = ((static_cast<int>(x + 8) + static_cast<int>(y + 8)) & 1) == 0;
    if (f == 2 && dither) return 0;  // thinning out
    return grey(f == 0 ? 9 : f == 1 ? 8 : 7 - (r > edge - 1));
  });
}

}  // namespace effects
