// The three cut-scenes, drawn frame by frame on a 320x120 letterbox:
// - SANIM.HAF, the intro: two cars duel down a road at dusk, a mine goes off,
//   and the title rises from the smoke;
// - ENDANI0.HAF, the challenger's appearance: a storm, and the Adversary's
//   black car rolling out of the dark to issue its challenge;
// - ENDANI.HAF, the champion's end: sunrise over a podium, the trophy and
//   fireworks.
// Frame pixels use palette entries 16..255 only; 0..15 belong to the surround.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "format/haf.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/music.h"
#include "tools/datagen/raster.h"

using raster::Canvas;
using raster::Palette;
using raster::Point;
using raster::Rgb;

namespace {

// The effect numbers each scene's frames name: sounds of its bank.
struct CutsceneEffects {
  uint8_t engine, gun, explosion, debris, impact, thunder, firework, cheer;
};
constexpr CutsceneEffects kIntroEffects{kCutEnginePass, kCutGunfire, kCutExplosion, kCutCrash, kCutSlam, 0, 0, 0};
constexpr CutsceneEffects kChallengerEffects{kCutEnginePass, kCutGunfire, 0, 0, kCutSlam, kCutThunder, 0, 0};
constexpr CutsceneEffects kChampionEffects{kCutEnginePass, 0, 0, 0, 0, 0, kCutCrash, kCutCrowd};

constexpr int kW = 320;
constexpr int kH = 120;

// Palette layout shared by the scenes (32-entry ramps).
constexpr int kSky = 16;      // 16..47 sky, dark to light
constexpr int kGrey = 48;     // 48..79 asphalt and metal greys
constexpr int kBody = 80;     // 80..111 the hero car's paint
constexpr int kFire = 112;    // 112..143 fire: dark red to white-yellow
constexpr int kTitle = 144;   // 144..175 title and neon
constexpr int kGround = 176;  // 176..207 ground
constexpr int kGold = 208;    // 208..239 rival paint / gold
constexpr int kWhite = 240;
constexpr int kBlack = 241;
constexpr int kLamp = 242;    // headlights
constexpr int kRedLamp = 243;
constexpr int kStripe = 244;
constexpr int kRain = 245;
constexpr int kGlass = 246;
constexpr int kConfetti = 247;  // 247..254 confetti colours

uint8_t idx(int base, int step) { return static_cast<uint8_t>(base + std::clamp(step, 0, 31)); }

Palette scale_palette(const Palette& p, int percent, int flash = 0) {
  Palette out = p;
  for (size_t i = 16 * 3; i < 768; ++i) {
    int v = p.rgb[i] * percent / 100;
    v += (63 - v) * flash / 100;
    out.rgb[i] = static_cast<uint8_t>(std::clamp(v, 0, 63));
  }
  return out;
}

haf_format::Frame make_frame(const Canvas& c, const Palette& p, int delay, int effect = 0) {
  haf_format::Frame f;
  f.palette = p.rgb;
  f.pixels = c.pixels();
  f.delay = static_cast<uint8_t>(delay);
  f.effect = static_cast<uint8_t>(effect);
  return f;
}

// --- scenery -----------------------------------------------------------------

void skyline(Canvas& c, int base_y, raster::Rng rng, uint8_t colour) {
  int x = 0;
  while (x < kW) {
    int w = rng.range(10, 26), h = rng.range(8, 30);
    c.rect(x, base_y - h, w, h, colour);
    if (rng.range(0, 2) == 0) c.rect(x + w / 2 - 1, base_y - h - 6, 2, 6, colour);  // masts
    x += w + rng.range(0, 3);
  }
}

void lit_windows(Canvas& c, int base_y, raster::Rng rng, uint8_t lit, int phase) {
  for (int i = 0; i < 60; ++i) {
    int x = rng.range(2, kW - 3), y = base_y - rng.range(4, 26);
    if (((i + phase / 8) % 5) != 0 && c.get(x, y) != 0) c.rect(x, y, 2, 2, lit);
  }
}

// A road running to a vanishing point at (vx, horizon); `phase` scrolls the stripes.
void road(Canvas& c, int vx, int horizon, int phase) {
  for (int y = horizon; y < kH; ++y) {
    int d = y - horizon;
    int half = 2 + d * 150 / (kH - horizon);
    int shade = std::clamp(4 + d * 14 / (kH - horizon), 0, 31);
    c.rect(vx - half, y, 2 * half, 1, idx(kGrey, shade));
    c.rect(vx - half - 2 - d / 12, y, 2 + d / 12, 1, kStripe);  // kerbs
    c.rect(vx + half, y, 2 + d / 12, 1, kStripe);
    // Centre dashes: bands in 1/z so they shrink toward the horizon.
    int z = 4000 / (d + 4);
    if (((z + phase) / 12) % 2 == 0) c.rect(vx - 1 - d / 20, y, 2 + d / 10, 1, idx(kTitle, 28));
  }
}

// A car seen from the front or the back, centred at (cx, bottom), width w.
void car(Canvas& c, int cx, int bottom, int w, int paint_base, bool front, bool lamps_on) {
  if (w < 4) {
    c.rect(cx - 1, bottom - 1, 2, 2, idx(paint_base, 10));
    return;
  }
  int h = w * 45 / 100;
  int body_top = bottom - h * 62 / 100;
  // Wheels.
  c.rect(cx - w / 2, bottom - h / 4, w / 6, h / 4, kBlack);
  c.rect(cx + w / 2 - w / 6, bottom - h / 4, w / 6, h / 4, kBlack);
  // Body and cabin.
  c.polygon({{cx - w / 2, bottom - h / 5}, {cx - w / 2 + w / 14, body_top}, {cx + w / 2 - w / 14, body_top},
             {cx + w / 2, bottom - h / 5}},
            idx(paint_base, 18));
  c.rect(cx - w / 2, bottom - h / 5 - h / 8, w, h / 8, idx(paint_base, 12));
  c.polygon({{cx - w / 3, body_top}, {cx - w / 4, bottom - h}, {cx + w / 4, bottom - h}, {cx + w / 3, body_top}},
            idx(paint_base, 24));
  c.polygon({{cx - w / 3 + w / 20, body_top - 1}, {cx - w / 4 + w / 24, bottom - h + h / 8},
             {cx + w / 4 - w / 24, bottom - h + h / 8}, {cx + w / 3 - w / 20, body_top - 1}},
            kGlass);
  // Lamps.
  int lw = std::max(2, w / 7), lh = std::max(1, h / 9);
  uint8_t lamp = front ? (lamps_on ? kLamp : idx(kGrey, 24)) : kRedLamp;
  c.rect(cx - w / 2 + w / 14, body_top + h / 8, lw, lh, lamp);
  c.rect(cx + w / 2 - w / 14 - lw, body_top + h / 8, lw, lh, lamp);
  // Gun barrels on the roof of the front view.
  if (front && w > 30) {
    c.rect(cx - w / 6, bottom - h - h / 10, w / 16 + 1, h / 10 + 1, kBlack);
    c.rect(cx + w / 6 - w / 16, bottom - h - h / 10, w / 16 + 1, h / 10 + 1, kBlack);
  }
}

void explosion(Canvas& c, int cx, int cy, int r, raster::Rng rng) {
  if (r <= 0) return;
  c.ellipse(cx, cy, r * 13 / 10, r, idx(kFire, 6));
  c.ellipse(cx, cy, r, r * 8 / 10, idx(kFire, 14));
  c.ellipse(cx, cy - r / 6, r * 7 / 10, r * 6 / 10, idx(kFire, 22));
  c.ellipse(cx, cy - r / 5, r * 4 / 10, r * 3 / 10, idx(kFire, 30));
  for (int i = 0; i < 14; ++i) {  // flying debris
    double a = rng.range(0, 359) * 3.14159265 / 180.0;
    int d = r + rng.range(0, r);
    c.rect(cx + static_cast<int>(std::cos(a) * d * 1.4), cy - static_cast<int>(std::abs(std::sin(a)) * d), 2, 2,
           idx(kFire, rng.range(10, 31)));
  }
}

void smoke(Canvas& c, int cx, int cy, int r, int t, raster::Rng rng) {
  for (int i = 0; i < 9; ++i) {
    int ox = rng.range(-r, r), rise = (t * rng.range(1, 3)) % (r * 3);
    c.disc(cx + ox, cy - rise, r / 2 + rng.range(0, r / 3), idx(kGrey, 6 + i % 5));
  }
}

void burst(Canvas& c, int cx, int cy, int r, int base, raster::Rng rng) {
  for (int i = 0; i < 24; ++i) {
    double a = i * 2 * 3.14159265 / 24;
    int x = cx + static_cast<int>(std::cos(a) * r), y = cy + static_cast<int>(std::sin(a) * r * 9 / 10);
    c.line(cx + static_cast<int>(std::cos(a) * r / 2), cy + static_cast<int>(std::sin(a) * r / 2), x, y, 1,
           idx(base, 20 + rng.range(0, 11)));
    c.rect(x - 1, y - 1, 2, 2, kWhite);
  }
}

// --- the intro -----------------------------------------------------------------

Palette dusk_palette() {
  Palette p;
  p.ramp(kSky, 16, {6, 2, 14}, {40, 12, 22});
  p.ramp(kSky + 16, 16, {40, 12, 22}, {63, 40, 12});
  p.ramp(kGrey, 32, {2, 2, 3}, {44, 44, 46});
  p.ramp(kBody, 32, {8, 0, 0}, {63, 24, 16});
  p.ramp(kFire, 12, {12, 0, 0}, {60, 10, 0});
  p.ramp(kFire + 12, 20, {60, 10, 0}, {63, 63, 40});
  p.ramp(kTitle, 32, {20, 6, 0}, {63, 58, 30});
  p.ramp(kGround, 32, {4, 3, 6}, {22, 16, 12});
  p.ramp(kGold, 32, {0, 4, 12}, {20, 40, 63});
  p.set(kWhite, {63, 63, 63});
  p.set(kBlack, {1, 1, 2});
  p.set(kLamp, {63, 63, 48});
  p.set(kRedLamp, {63, 4, 4});
  p.set(kStripe, {50, 50, 50});
  p.set(kRain, {30, 34, 44});
  p.set(kGlass, {10, 16, 26});
  return p;
}

void intro_backdrop(Canvas& c, int t) {
  c.vgradient(0, 44, kSky, kSky + 31);
  c.disc(250, 34, 14, idx(kTitle, 31));  // the setting sun
  c.rect(0, 46, kW, kH - 46, idx(kGround, 4));
  skyline(c, 47, raster::Rng(77), kBlack);
  lit_windows(c, 47, raster::Rng(78), kLamp, t);
  road(c, 160, 46, t * 6);
}

std::vector<haf_format::Frame> make_intro(const CutsceneEffects& fx) {
  std::vector<haf_format::Frame> frames;
  Palette pal = dusk_palette();
  raster::Rng rng(1996);

  // Shot 1: the empty road at dusk, fading in; an engine howls in the distance.
  for (int t = 0; t < 24; ++t) {
    Canvas c(kW, kH);
    intro_backdrop(c, t);
    frames.push_back(make_frame(c, scale_palette(pal, std::min(100, t * 6)), 4, t == 4 ? fx.engine : 0));
  }
  // Shot 2: the red car and the blue rival race at us side by side, guns blazing.
  for (int t = 0; t < 36; ++t) {
    Canvas c(kW, kH);
    intro_backdrop(c, 24 + t);
    int w = 8 + t * 3;
    int bottom = 50 + t * 17 / 10;
    int spread = 10 + t * 2;
    int wobble = static_cast<int>(std::sin(t * 0.5) * 4);
    bool firing = t >= 14 && t % 4 < 2;
    car(c, 160 - spread + wobble, bottom, w, kBody, true, true);
    car(c, 160 + spread - wobble, bottom - 2, w - 2, kGold, true, true);
    if (firing) {  // muzzle flashes and tracers toward the rival
      int gy = bottom - w * 45 / 100 - 2;
      c.disc(160 - spread + wobble - w / 6, gy, 3 + w / 20, idx(kFire, 30));
      c.line(160 - spread + wobble, gy, 160 + spread - wobble, gy - 4, 1, idx(kFire, 28));
    }
    int effect = 0;
    if (t == 2) effect = fx.engine;
    if (firing && t % 4 == 0) effect = fx.gun;
    frames.push_back(make_frame(c, pal, 3, effect));
  }
  // Shot 3: the rival hits a mine; the blast fills the road and lights the sky.
  for (int t = 0; t < 24; ++t) {
    Canvas c(kW, kH);
    intro_backdrop(c, 60 + t);
    car(c, 112 - t, 118, 116 + t, kBody, true, true);
    int r = t < 12 ? 6 + t * 5 : 66 - (t - 12);
    smoke(c, 226, 86, 26, t * 3, raster::Rng(5 + t));
    explosion(c, 226, 92, r, rng);
    int flash = t < 3 ? 70 - t * 20 : 0;
    int effect = t == 0 ? fx.explosion : (t == 6 ? fx.debris : 0);
    frames.push_back(make_frame(c, scale_palette(pal, 100, flash), 3, effect));
  }
  // Shot 4: the title rises out of the smoke, then the scene fades out.
  for (int t = 0; t < 40; ++t) {
    Canvas c(kW, kH);
    c.vgradient(0, kH - 1, kSky, kSky + 20);
    smoke(c, 160, 120, 60, t * 2, raster::Rng(11));
    int scale = std::min(6, 2 + t / 4);
    int y = std::max(20, 60 - t * 3);
    c.text_shadowed(160 - Canvas::text_width("RUINWAY", scale) / 2, y, "RUINWAY", scale, idx(kTitle, 31),
                    idx(kFire, 4));
    if (t > 16) c.text_centered(160, 82, "ONE ROAD. NO RULES.", 2, idx(kTitle, 20 + (t % 6)));
    int bright = t < 30 ? 100 : 100 - (t - 30) * 10;
    frames.push_back(make_frame(c, scale_palette(pal, bright, t == 0 ? 50 : 0), t == 16 ? 12 : 4,
                                t == 0 ? fx.impact : 0));
  }
  return frames;
}

// --- the challenger -------------------------------------------------------------

Palette storm_palette() {
  Palette p;
  p.ramp(kSky, 32, {0, 0, 4}, {10, 12, 24});
  p.ramp(kGrey, 32, {1, 1, 2}, {30, 30, 36});
  p.ramp(kBody, 32, {4, 4, 6}, {26, 26, 32});  // the Adversary's black car
  p.ramp(kFire, 32, {16, 0, 0}, {63, 20, 8});
  p.ramp(kTitle, 32, {24, 0, 0}, {63, 50, 50});
  p.ramp(kGround, 32, {1, 2, 2}, {10, 14, 12});
  p.ramp(kGold, 32, {10, 10, 0}, {63, 58, 20});
  p.set(kWhite, {63, 63, 63});
  p.set(kBlack, {0, 0, 0});
  p.set(kLamp, {63, 10, 6});  // its lamps glow red
  p.set(kRedLamp, {63, 0, 0});
  p.set(kStripe, {22, 22, 24});
  p.set(kRain, {24, 28, 40});
  p.set(kGlass, {2, 2, 6});
  return p;
}

void rain(Canvas& c, int t) {
  raster::Rng r(4242);
  for (int i = 0; i < 90; ++i) {
    int x = r.range(0, kW + 40), y0 = r.range(0, kH);
    int y = (y0 + t * 9) % (kH + 10) - 10;
    c.line(x - y / 4, y, x - y / 4 - 3, y + 7, 1, kRain);
  }
}

void lightning(Canvas& c, int x, raster::Rng rng) {
  int y = 0;
  while (y < 40) {
    int nx = x + rng.range(-8, 8), ny = y + rng.range(4, 9);
    c.line(x, y, nx, ny, 2, kWhite);
    x = nx;
    y = ny;
  }
}

std::vector<haf_format::Frame> make_challenger(const CutsceneEffects& fx) {
  std::vector<haf_format::Frame> frames;
  Palette pal = storm_palette();
  auto backdrop = [](Canvas& c, int t) {
    c.vgradient(0, 46, kSky, kSky + 14);
    c.rect(0, 47, kW, kH - 47, idx(kGround, 3));
    skyline(c, 48, raster::Rng(31), kBlack);
    road(c, 160, 47, t);
    rain(c, t);
  };
  // Shot 1: rain on an empty road; thunder, lightning over the ruins.
  for (int t = 0; t < 30; ++t) {
    Canvas c(kW, kH);
    backdrop(c, t);
    bool strike = t == 12 || t == 14;
    if (strike) lightning(c, 90, raster::Rng(7));
    int bright = std::min(100, t * 8);
    frames.push_back(make_frame(c, scale_palette(pal, bright, strike ? 60 : 0), 4, t == 12 ? fx.thunder : 0));
  }
  // Shot 2: two red lamps open in the dark and the black car rolls out.
  for (int t = 0; t < 40; ++t) {
    Canvas c(kW, kH);
    backdrop(c, 30 + t);
    int w = 10 + t * 3;
    int bottom = 52 + t * 16 / 10;
    car(c, 160, bottom, w, kBody, true, true);
    if (t < 8) {  // only the lamps show at first
      c.rect(0, 47, kW, bottom - 47 + 1, idx(kGround, 3));
      road(c, 160, 47, 30 + t);
      c.rect(160 - w / 3, bottom - w / 5, 3, 2, kLamp);
      c.rect(160 + w / 3 - 3, bottom - w / 5, 3, 2, kLamp);
    }
    bool strike = t == 26;
    if (strike) lightning(c, 250, raster::Rng(9));
    int effect = t == 8 ? fx.engine : (strike ? fx.thunder : 0);
    frames.push_back(make_frame(c, scale_palette(pal, 100, strike ? 55 : 0), 4, effect));
  }
  // Shot 3: the challenge, written in red over the car's grille.
  for (int t = 0; t < 36; ++t) {
    Canvas c(kW, kH);
    c.vgradient(0, kH - 1, kSky, kSky + 8);
    car(c, 160, 140, 260, kBody, true, true);
    rain(c, 70 + t);
    if (t >= 2) c.text_shadowed(160 - Canvas::text_width("THE ADVERSARY", 3) / 2, 14, "THE ADVERSARY", 3,
                                idx(kTitle, 31), kBlack);
    if (t >= 14) c.text_centered(160, 44, "HAS CHOSEN YOU.", 2, idx(kTitle, 24));
    if (t >= 22) c.text_centered(160, 60, "ONE RACE. WINNER TAKES ALL.", 1, idx(kGold, 28));
    int bright = t < 28 ? 100 : 100 - (t - 28) * 12;
    int effect = t == 2 ? fx.impact : (t == 14 ? fx.gun : 0);
    frames.push_back(make_frame(c, scale_palette(pal, bright), t == 30 ? 20 : 4, effect));
  }
  return frames;
}

// --- the champion ----------------------------------------------------------------

Palette dawn_palette() {
  Palette p;
  p.ramp(kSky, 16, {4, 8, 24}, {30, 30, 50});
  p.ramp(kSky + 16, 16, {30, 30, 50}, {63, 48, 30});
  p.ramp(kGrey, 32, {6, 6, 8}, {50, 50, 54});
  p.ramp(kBody, 32, {8, 0, 0}, {63, 24, 16});
  p.ramp(kFire, 32, {20, 0, 20}, {63, 50, 63});  // fireworks: violet to white
  p.ramp(kTitle, 32, {0, 16, 24}, {40, 63, 63});
  p.ramp(kGround, 32, {6, 12, 4}, {24, 40, 14});
  p.ramp(kGold, 32, {20, 12, 0}, {63, 58, 24});
  p.set(kWhite, {63, 63, 63});
  p.set(kBlack, {2, 2, 2});
  p.set(kLamp, {63, 63, 50});
  p.set(kRedLamp, {63, 6, 6});
  p.set(kStripe, {56, 56, 56});
  p.set(kRain, {40, 40, 40});
  p.set(kGlass, {16, 26, 40});
  const Rgb confetti[8] = {{63, 10, 10}, {10, 63, 10}, {10, 20, 63}, {63, 63, 10},
                           {63, 10, 63}, {10, 63, 63}, {63, 40, 0}, {63, 63, 63}};
  for (int i = 0; i < 8; ++i) p.set(kConfetti + i, confetti[i]);
  return p;
}

void trophy(Canvas& c, int cx, int top, int h) {
  int w = h * 6 / 10;
  c.ellipse(cx, top + h / 4, w / 2, h / 4, idx(kGold, 26));
  c.rect(cx - w / 2, top, w, h / 4, idx(kGold, 26));
  c.ellipse(cx - w / 2, top + h / 6, w / 6, h / 8, idx(kGold, 16));  // handles
  c.ellipse(cx + w / 2, top + h / 6, w / 6, h / 8, idx(kGold, 16));
  c.rect(cx - w / 10, top + h / 2, w / 5, h / 4, idx(kGold, 20));
  c.rect(cx - w / 3, top + h * 3 / 4, w * 2 / 3, h / 4, idx(kGold, 12));
  c.rect(cx - w / 4, top + h / 10, w / 10, h / 4, idx(kGold, 31));  // shine
}

void podium(Canvas& c) {
  c.rect(120, 88, 80, 32, idx(kGrey, 24));
  c.rect(40, 98, 80, 22, idx(kGrey, 18));
  c.rect(200, 104, 80, 16, idx(kGrey, 14));
  c.text_centered(160, 98, "1", 3, idx(kGold, 30));
  c.text_centered(80, 104, "2", 2, idx(kGrey, 4));
  c.text_centered(240, 108, "3", 1, idx(kGrey, 4));
}

std::vector<haf_format::Frame> make_champion(const CutsceneEffects& fx) {
  std::vector<haf_format::Frame> frames;
  Palette pal = dawn_palette();
  auto backdrop = [](Canvas& c, int sun) {
    c.vgradient(0, 80, kSky, kSky + 31);
    c.disc(262, 80 - sun, 20, kLamp);
    c.rect(0, 80, kW, kH - 80, idx(kGround, 10));
    skyline(c, 81, raster::Rng(55), idx(kGrey, 4));
  };
  // Shot 1: sunrise; the winner's red car climbs the top step.
  for (int t = 0; t < 32; ++t) {
    Canvas c(kW, kH);
    backdrop(c, t);
    podium(c);
    int x = std::min(160, -40 + t * 8);
    car(c, x, 88, 70, kBody, false, false);
    frames.push_back(make_frame(c, scale_palette(pal, std::min(100, 10 + t * 5)), 4, t == 2 ? fx.engine : 0));
  }
  // Shot 2: the trophy rises and the fireworks go up.
  raster::Rng rng(2024);
  const int burst_at[] = {6, 12, 18, 22, 28, 34};
  for (int t = 0; t < 44; ++t) {
    Canvas c(kW, kH);
    backdrop(c, 32);
    podium(c);
    car(c, 160, 88, 70, kBody, false, false);
    trophy(c, 160, std::max(6, 60 - t * 3), 30);
    int effect = 0;
    for (int k = 0; k < 6; ++k) {
      int age = t - burst_at[k];
      if (age < 0 || age > 8) continue;
      int cx = 40 + (k * 53) % 240, cy = 18 + (k * 17) % 30;
      burst(c, cx, cy, 4 + age * 3, k % 2 ? kFire : kTitle, raster::Rng(static_cast<uint32_t>(k + 1)));
      if (age == 0) effect = fx.firework;
    }
    for (int i = 0; i < 40 && t > 10; ++i) {  // confetti falling
      int x = rng.range(0, kW - 1), y = (rng.range(0, kH) + t * 3) % kH;
      c.rect(x, y, 2, 2, static_cast<uint8_t>(kConfetti + i % 8));
    }
    frames.push_back(make_frame(c, pal, 4, effect));
  }
  // Shot 3: the last words, then the fade to black.
  for (int t = 0; t < 36; ++t) {
    Canvas c(kW, kH);
    backdrop(c, 32);
    trophy(c, 50, 40, 60);
    c.text_shadowed(104, 24, "CHAMPION", 4, idx(kGold, 31), kBlack);
    if (t > 8) c.text(104, 64, "THE ROAD IS YOURS.", 2, kWhite);
    if (t > 16) c.text(104, 84, "YOUR NAME GOES IN THE HALL OF FAME.", 1, idx(kTitle, 28));
    int bright = t < 26 ? 100 : 100 - (t - 26) * 10;
    frames.push_back(make_frame(c, scale_palette(pal, bright), t == 20 ? 30 : 4, t == 0 ? fx.cheer : 0));
  }
  return frames;
}

}  // namespace

void gen_animations(DataSet& ds) {
  ds.animations["SANIM.HAF"] = haf_format::build(make_intro(kIntroEffects));
  ds.animations["ENDANI0.HAF"] = haf_format::build(make_challenger(kChallengerEffects));
  ds.animations["ENDANI.HAF"] = haf_format::build(make_champion(kChampionEffects));
}
