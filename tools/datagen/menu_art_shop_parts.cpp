// The shop's animated parts, each on its own little stage (a dark blue wall and
// a grey floor) and lit from the upper left like everything else: engines with
// a spinning fan, wheels rolling, armour plates with a passing gleam, a wrench
// at work and a waving chequered flag. Flat colour bands keep every frame
// within its packed length.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/datagen/menu_art_shop.h"

using raster::Canvas;
using raster::Point;

namespace menu_art::shop {

namespace {

constexpr double kPi = 3.14159265358979323846;

uint8_t ramp(int base, int n) { return static_cast<uint8_t>(base + std::clamp(n, 0, 15)); }

Point rot(double x, double y, double a, double cx, double cy) {
  return {static_cast<int>(std::lround(cx + x * std::cos(a) - y * std::sin(a))),
          static_cast<int>(std::lround(cy + x * std::sin(a) + y * std::cos(a)))};
}

// A quad from radius r0 to r1 around (cx, cy), `half` radians to each side of angle a.
std::vector<Point> sector(double cx, double cy, double r0, double r1, double a, double half) {
  return {rot(r0, 0, a - half, cx, cy), rot(r1, 0, a - half, cx, cy), rot(r1, 0, a + half, cx, cy),
          rot(r0, 0, a + half, cx, cy)};
}

// A bar of width w from (x0, y0) to (x1, y1).
std::vector<Point> bar(double x0, double y0, double x1, double y1, double w) {
  double dx = x1 - x0, dy = y1 - y0, l = std::hypot(dx, dy);
  double nx = -dy / l * w / 2, ny = dx / l * w / 2;
  auto p = [](double x, double y) { return Point{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))}; };
  return {p(x0 + nx, y0 + ny), p(x1 + nx, y1 + ny), p(x1 - nx, y1 - ny), p(x0 - nx, y0 - ny)};
}

// The stage: wall, floor with its front edge, and a soft shadow under the part.
Canvas stage(int floor_y, int shadow_w) {
  Canvas c(kW, kH, cool(1));
  c.rect(0, 0, kW, 3, cool(0));
  c.ellipse(48, floor_y - 18, 40, 22, cool(2));
  c.rect(0, floor_y, kW, kH - floor_y, grey(3));
  c.rect(0, floor_y, kW, 1, grey(5));
  c.ellipse(48, floor_y + 3, shadow_w, 3, grey(1));
  return c;
}

// Rows y..y+h-1 shaded from `top` down to `bottom` steps of a ramp, in bands.
void shaded_rect(Canvas& c, int x, int y, int w, int h, int base, int top, int bottom) {
  for (int r = 0; r < h; ++r) c.rect(x, y + r, w, 1, ramp(base, top + (bottom - top) * r / std::max(1, h - 1)));
}


// --- Engines -------------------------------------------------------------

void fan(Canvas& c, int cx, int cy, int r, int blades, double a) {
  c.disc(cx, cy, r + 2, grey(1));  // the belt round the pulley
  c.disc(cx, cy, r, grey(3));
  for (int b = 0; b < blades; ++b) {
    double ab = a + 2.0 * kPi * b / blades;
    c.polygon({rot(2, -2, ab, cx, cy), rot(r - 1, -4, ab, cx, cy), rot(r - 1, 3, ab, cx, cy), rot(2, 2, ab, cx, cy)},
              grey(11));
    c.polygon({rot(2, 1, ab, cx, cy), rot(r - 1, 1, ab, cx, cy), rot(r - 1, 3, ab, cx, cy), rot(2, 2, ab, cx, cy)},
              grey(8));
  }
  c.disc(cx, cy, 3, grey(13));
  c.disc(cx, cy, 1, warm(10));
}

// One bank of cylinders: a head with its valve cover, leaning by `lean` pixels over its height.
void bank(Canvas& c, int x, int y, int w, int lean, int cover_base, int cover_light) {
  c.polygon({{x, y + 12}, {x + w, y + 12}, {x + w + lean, y}, {x + lean, y}}, grey(8));
  c.polygon({{x + 2, y + 9}, {x + w - 2, y + 9}, {x + w - 2 + lean, y + 2}, {x + 2 + lean, y + 2}},
            ramp(cover_base, cover_light));
  c.polygon({{x + 2, y + 9}, {x + w - 2, y + 9}, {x + w - 2 + lean * 3 / 10, y + 7}, {x + 2 + lean * 3 / 10, y + 7}},
            ramp(cover_base, cover_light - 3));
}

}  // namespace

uint8_t grey(int n) { return ramp(kGrey, n); }
uint8_t warm(int n) { return ramp(kWarm, n); }
uint8_t cool(int n) { return ramp(kCool, n); }
uint8_t green(int n) { return ramp(kGreen, n); }

uint8_t lighter(uint8_t c, int n) {
  for (int base : {kGrey, kWarm, kCool, kGreen, kCar})
    if (c >= base && c < base + 16) return ramp(base, c - base + n);
  return c;
}

void bevel(Canvas& c, int x, int y, int w, int h, uint8_t light, uint8_t dark) {
  c.rect(x, y, w, 1, light);
  c.rect(x, y, 1, h, light);
  c.rect(x, y + h - 1, w, 1, dark);
  c.rect(x + w - 1, y, 1, h, dark);
}

Canvas engine(int level, int f) {
  Canvas c = stage(54, 34);
  const int shake = level == 3 && f % 2 ? 1 : 0;  // the V8 rumbles
  const int half = 24 + level * 2;
  const int x0 = 48 - half, y0 = (level == 3 ? 26 : 24) + shake;
  // Exhaust manifold out to the right, oil pan under the block.
  c.rect(x0 + 2 * half - 2, y0 + 6, 12, 4, grey(5));
  c.rect(x0 + 2 * half + 8, y0 + 6, 4, 22, grey(4));
  c.rect(x0 + 2 * half + 8, y0 + 6, 1, 22, grey(7));
  c.rect(x0 + 4, y0 + 26, 2 * half - 8, 5, grey(4));
  c.rect(x0 + 4, y0 + 30, 2 * half - 8, 1, grey(2));
  // The block.
  shaded_rect(c, x0, y0, 2 * half, 27, kGrey, 9, 5);
  bevel(c, x0, y0, 2 * half, 27, grey(11), grey(3));
  for (int k = 1; k < 4; ++k) c.rect(x0 + 3, y0 + 6 * k, 2 * half - 6, 1, grey(6));
  if (level < 2) {
    // An inline four: one head, the valve cover plain steel or red for the tuned one.
    const int base = level == 0 ? kGrey : kWarm;
    const int light = level == 0 ? 11 : 5;
    c.rect(x0 - 2, y0 - 9, 2 * half + 4, 9, grey(8));
    bevel(c, x0 - 2, y0 - 9, 2 * half + 4, 9, grey(11), grey(4));
    shaded_rect(c, x0 + 2, y0 - 16, 2 * half - 4, 8, base, light, light - 3);
    bevel(c, x0 + 2, y0 - 16, 2 * half - 4, 8, ramp(base, light + 2), ramp(base, light - 5));
    for (int k = 0; k < 4; ++k) {
      const int px = x0 + 8 + k * (2 * half - 16) / 3;
      c.rect(px - 1, y0 - 19, 3, 4, grey(13));           // spark plugs
      c.line(px, y0 - 19, x0 - 6, y0 - 4 + k, 1, level == 0 ? cool(9) : warm(12));  // their leads
    }
    c.disc(x0 - 7, y0 - 3, 4, grey(2));  // the distributor
    c.disc(x0 - 7, y0 - 3, 2, grey(9));
    if (level == 1) c.disc(48 + 10, y0 - 13, 2, grey(14));  // polished filler cap
  } else {
    // A V: two banks leaning out, the intake between them with its injector rail.
    const int w = half - 6;
    bank(c, x0 - 4, y0 - 13, w, -6, level == 2 ? kGrey : kWarm, level == 2 ? 11 : 6);
    bank(c, 48 + 6, y0 - 13, w, 6, level == 2 ? kGrey : kWarm, level == 2 ? 11 : 6);
    shaded_rect(c, 48 - 8, y0 - 15, 16, 15, level == 2 ? kCool : kGrey, level == 2 ? 9 : 12, level == 2 ? 5 : 8);
    const int runners = level == 2 ? 3 : 4;
    for (int side = -1; side <= 1; side += 2)
      for (int k = 0; k < runners; ++k) {
        const int rx = 48 + side * (10 + k * (w - 6) / runners);
        c.line(48 + side * 7, y0 - 10, rx, y0 - 5, 2, grey(12));
        c.rect(rx - 1, y0 - 7, 3, 3, grey(14));
      }
    c.rect(x0 - 4, y0 - 17, 2 * half + 8, 2, grey(13));  // the fuel rail
    if (level == 3) {
      // A blower on top and a turbo glowing at the side.
      shaded_rect(c, 48 - 11, y0 - 26, 22, 11, kGrey, 13, 9);
      bevel(c, 48 - 11, y0 - 26, 22, 11, grey(15), grey(6));
      for (int k = 0; k < 4; ++k) c.rect(48 - 8 + k * 5, y0 - 24, 2, 7, grey(1));
      const int tx = x0 + 2 * half + 10, ty = y0 + 18;
      c.disc(tx, ty, 9, grey(5));
      c.disc(tx, ty, 7, warm(5 + (f % 3)));
      for (int k = 0; k < 3; ++k) {
        double a = 2.0 * kPi * f / 24.0 * 3 + 2.0 * kPi * k / 3;
        c.line(tx, ty, rot(6, 0, a, tx, ty).x, rot(6, 0, a, tx, ty).y, 1, grey(2));
      }
      c.disc(tx, ty, 2, grey(12));
    }
  }
  // The front: fan and pulley, and the alternator it drives.
  const int blades = 4 + level;
  fan(c, 48, y0 + 13, 10 + level / 2, blades, 2.0 * kPi * f / 24.0 * 2.0 / blades);
  const int ax = x0 + 7, ay = y0 + 20;
  c.line(ax, ay, 48, y0 + 13, 2, grey(1));
  c.disc(ax, ay, 5, grey(10));
  c.disc(ax, ay, 2, grey(4));
  Point mark = rot(4, 0, 2.0 * kPi * f / 12.0, ax, ay);
  c.set(mark.x, mark.y, grey(14));
  return c;
}

// --- Tyres ---------------------------------------------------------------

Canvas tyre(int level, int f) {
  Canvas c = stage(58, 30);
  const int cx = 50, cy = 30, r = 25 + level;
  struct Style {
    int spokes, treads;
  };
  const Style style[4] = {{4, 24}, {5, 25}, {6, 24}, {10, 30}};
  const Style s = style[level];
  const double a = 2.0 * kPi * f / 12.0 / s.spokes;
  // Speed lines behind the wheel.
  for (int k = 0; k < 3; ++k) {
    const int len = 10 + ((f + k * 5) % 12);
    c.rect(cx - r - 4 - len, cy - 12 + k * 12, len, 1, cool(5));
  }
  // Rubber with its tread, lighter towards the light.
  c.disc(cx, cy, r, grey(1));
  const double step = 2.0 * kPi / s.treads;
  for (int k = 0; k < s.treads; ++k) {
    double t = a + k * step;
    double lit = -std::cos(t - 5.0 * kPi / 4.0);  // light from the upper left
    c.polygon(sector(cx, cy, r - 4 - level / 2, r, t, step * (0.22 + 0.05 * level)), grey(lit > 0.3 ? 4 : lit > -0.3 ? 3 : 2));
  }
  // The sidewall and its mark.
  c.disc(cx, cy, r - 5 - level / 2, grey(2));
  const int rim = r - 9 - level / 2;
  if (level == 1) {
    c.disc(cx, cy, rim + 2, grey(13));
    c.disc(cx, cy, rim + 1, grey(2));
  }
  if (level == 2)
    for (int k = 0; k < 8; ++k) c.polygon(sector(cx, cy, rim + 1, rim + 3, a + k * kPi / 4, 0.18), warm(14));
  if (level == 3) {
    c.disc(cx, cy, rim + 3, warm(3));
    c.disc(cx, cy, rim + 2, grey(2));
  }
  // The rim: a bright lip, a dark dish and the spokes.
  c.disc(cx, cy, rim, grey(14));
  c.disc(cx, cy, rim - 1, grey(9));
  c.disc(cx, cy, rim - 3, grey(4));
  if (level == 0) {
    c.disc(cx, cy, rim - 3, grey(8));  // a steel wheel with four holes
    for (int k = 0; k < 4; ++k) {
      Point h = rot((rim - 2) / 2.0 + 1, 0, a + k * kPi / 2, cx, cy);
      c.disc(h.x, h.y, 3, grey(2));
    }
  } else {
    const double width = level == 3 ? 0.12 : level == 2 ? 0.16 : 0.22;
    for (int k = 0; k < s.spokes; ++k) {
      const double t = a + 2.0 * kPi * k / s.spokes;
      c.polygon(sector(cx, cy, 3, rim - 3, t, width), grey(12));
      c.polygon(sector(cx, cy, 3, rim - 3, t + width * 0.6, width * 0.4), grey(9));
      if (level == 2) c.polygon(sector(cx, cy, 3, rim - 3, t + 0.42, 0.08), grey(11));
    }
  }
  c.disc(cx, cy, 5, grey(13));
  c.disc(cx, cy, 3, level == 3 ? warm(4) : grey(10));
  for (int k = 0; k < 5; ++k) {
    Point n = rot(4, 0, a + k * 2.0 * kPi / 5, cx, cy);
    c.set(n.x, n.y, grey(6));
  }
  return c;
}

// --- Armour --------------------------------------------------------------

Canvas armour(int level, int f) {
  Canvas c = stage(58, 28);
  const std::vector<Point> outline = {{24, 5}, {72, 5}, {80, 13}, {78, 44}, {48, 58}, {18, 44}, {16, 13}};
  const std::vector<Point> inner = {{26, 8}, {70, 8}, {76, 15}, {74, 42}, {48, 54}, {22, 42}, {20, 15}};
  c.polygon(outline, level == 3 ? warm(11) : grey(level == 2 ? 7 : 3));
  int face = 0;
  switch (level) {
    case 0: face = grey(7); break;
    case 1: face = cool(8); break;
    case 2: face = grey(11); break;
    default: face = grey(5); break;
  }
  c.polygon(inner, static_cast<uint8_t>(face));
  Canvas mask(kW, kH, 0);
  mask.polygon(outline, 1);
  if (level == 1)  // brushed chrome bands
    for (int y = 10; y < 54; y += 8) {
      for (int x = 0; x < kW; ++x)
        for (int k = 0; k < 3; ++k)
          if (c.get(x, y + k) == face) c.set(x, y + k, cool(10));
    }
  if (level == 2)  // a honeycomb
    for (int row = 0; row < 6; ++row)
      for (int col = 0; col < 7; ++col) {
        const int hx = 26 + col * 8 + (row % 2) * 4, hy = 14 + row * 7;
        if (c.get(hx, hy) != face) continue;
        c.polygon({{hx - 3, hy}, {hx - 1, hy - 3}, {hx + 2, hy - 3}, {hx + 4, hy}, {hx + 2, hy + 3}, {hx - 1, hy + 3}},
                  grey(9));
        c.polygon({{hx - 2, hy}, {hx - 1, hy - 2}, {hx + 2, hy - 2}, {hx + 3, hy}, {hx + 2, hy + 2}, {hx - 1, hy + 2}},
                  grey(12));
      }
  if (level == 3) {  // a second plate laid over the first, with a badge
    const std::vector<Point> over = {{32, 14}, {64, 14}, {68, 19}, {66, 38}, {48, 47}, {30, 38}, {28, 19}};
    c.polygon(over, warm(10));
    std::vector<Point> in;
    for (const Point& p : over) in.push_back({p.x + (p.x < 48 ? 2 : p.x > 48 ? -2 : 0), p.y + (p.y < 30 ? 2 : -2)});
    c.polygon(in, grey(7));
    c.disc(48, 29, 6, warm(13));
    c.disc(48, 29, 4, warm(8));
  }
  // Top-left edges catch the light.
  c.line(26, 8, 70, 8, 1, lighter(static_cast<uint8_t>(face), 4));
  c.line(20, 15, 26, 8, 1, lighter(static_cast<uint8_t>(face), 4));
  c.line(22, 42, 48, 54, 1, lighter(static_cast<uint8_t>(face), -3));
  c.line(74, 42, 48, 54, 1, lighter(static_cast<uint8_t>(face), -3));
  // Rivets round the edge.
  const std::vector<Point> rivets = {{28, 11}, {40, 11}, {56, 11}, {68, 11}, {22, 20}, {74, 20}, {22, 32},
                                     {74, 32}, {28, 44}, {68, 44}, {38, 50}, {58, 50}};
  for (const Point& p : rivets) {
    c.set(p.x + 1, p.y + 1, grey(2));
    c.set(p.x, p.y, level == 3 ? warm(14) : grey(14));
  }
  // The gleam passes from left to right over the plate.
  const int gx = -16 + f * 8;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (!mask.get(x, y)) continue;
      const int d = x + (kH - y) / 2 - gx;
      if (d >= 0 && d < 7) c.set(x, y, lighter(c.get(x, y), d == 3 ? 6 : 3));
    }
  return c;
}

// --- Repair --------------------------------------------------------------

Canvas repair(int f) {
  Canvas c = stage(56, 30);
  // A bolted panel of the car.
  shaded_rect(c, 14, 12, 52, 40, kGrey, 8, 5);
  bevel(c, 14, 12, 52, 40, grey(11), grey(3));
  for (Point p : std::vector<Point>{{18, 16}, {61, 16}, {18, 47}, {61, 47}}) c.disc(p.x, p.y, 1, grey(12));
  c.line(20, 40, 34, 46, 1, grey(3));  // a dent's crease
  const double turn = 0.35 * std::sin(2.0 * kPi * f / 24.0);
  const int nx = 40, ny = 32;
  // The spanner: handle out to the lower right, ring round the nut.
  const double a = 0.55 + turn;
  Point end = rot(38, 0, a, nx, ny);
  c.polygon(bar(nx, ny, end.x, end.y, 7), grey(9));
  c.polygon(bar(nx, ny, end.x, end.y, 4), grey(13));
  c.disc(end.x, end.y, 4, grey(9));
  c.disc(end.x, end.y, 2, grey(12));
  c.disc(nx, ny, 11, grey(10));
  c.disc(nx, ny, 9, grey(13));
  std::vector<Point> hex;
  for (int k = 0; k < 6; ++k) hex.push_back(rot(7, 0, turn * 2 + k * kPi / 3, nx, ny));
  c.polygon(hex, grey(6));
  std::vector<Point> top;
  for (int k = 0; k < 6; ++k) top.push_back(rot(5, 0, turn * 2 + k * kPi / 3, nx - 1, ny - 1));
  c.polygon(top, grey(8));
  c.disc(nx, ny, 2, grey(3));
  // Sparks fly from the torch at the panel's edge in short bursts.
  const int burst = f % 12;
  if (burst < 6) {
    raster::Rng rng(static_cast<uint32_t>(f / 12 + 7));
    for (int k = 0; k < 9; ++k) {
      const double ang = -kPi / 2 + (rng.range(-60, 60)) * kPi / 180.0;
      const double speed = 2.0 + rng.range(0, 20) / 10.0;
      const int sx = 66 + static_cast<int>(std::lround(std::cos(ang) * speed * burst));
      const int sy = 18 + static_cast<int>(std::lround(std::sin(ang) * speed * burst + 0.35 * burst * burst));
      c.set(sx, sy, warm(15 - burst));
      c.set(sx + 1, sy, warm(12 - burst));
    }
    c.disc(66, 18, 2, warm(15));
  }
  c.polygon(bar(66, 18, 86, 6, 4), grey(6));  // the torch
  c.disc(86, 6, 3, grey(5));
  return c;
}

// --- Continue ------------------------------------------------------------

Canvas continue_flag(int f) {
  Canvas c = stage(58, 26);
  const int fx = 18, fy = 8, fw = 64, fh = 40, sq = 8;
  const double phase = 2.0 * kPi * f / 23.0;
  for (int x = 0; x < fw; ++x) {
    const double along = x / static_cast<double>(fw);
    const double dy = 4.0 * std::sin(x * 0.13 - phase) * along;
    const double slope = std::cos(x * 0.13 - phase) * along;
    const int shade = slope > 0.4 ? -2 : slope > 0.0 ? -1 : slope > -0.4 ? 0 : 1;
    for (int y = 0; y < fh + 6; ++y) {
      const int sy = static_cast<int>(std::floor(y - dy));
      if (sy < 0 || sy >= fh) continue;
      const bool white = ((x / sq) + (sy / sq)) % 2 == 0;
      c.set(fx + x, fy + y, white ? grey(14 + shade) : grey(2 + shade));
    }
  }
  // The pole.
  c.rect(fx - 4, 4, 3, 54, grey(11));
  c.rect(fx - 4, 4, 1, 54, grey(14));
  c.rect(fx - 2, 4, 1, 54, grey(6));
  c.disc(fx - 3, 4, 3, warm(13));
  c.set(fx - 4, 3, warm(15));
  return c;
}

}  // namespace menu_art::shop
