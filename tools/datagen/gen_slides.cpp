// The full-screen pictures of the credits and the preview slideshow (each a
// 640x480 BPK picture with a 768-byte palette of its own), the cut-scene
// surround "FRAMES.BPK", and the track-records bar of the menu palette.
#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "format/menu_frames.h"
#include "format/race_art.h"
#include "format/slide_art.h"
#include "records/catalogue.h"
#include "tools/datagen/car_sprites.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/effect_sprites.h"
#include "tools/datagen/menu_art.h"
#include "tools/datagen/menu_art_shop.h"
#include "tools/datagen/race_palette.h"
#include "tools/datagen/raster.h"

using raster::Canvas;
using raster::Palette;
using raster::Rgb;

namespace {

constexpr int W = 640, H = 480;

// Index roles of the slide palettes.
constexpr int kBack = 0;      // 0..63 backdrop ramp
constexpr int kAccent = 64;   // 64..95 first accent (titles)
constexpr int kSecond = 96;   // 96..127 second accent
constexpr int kGrey = 128;    // 128..159 greys
constexpr int kPaint = 160;   // 160..255: six car paints of 16 shades
constexpr uint8_t kInk = 255;
constexpr uint8_t kShadow = 128;

uint8_t at(int base, int step, int span = 31) { return static_cast<uint8_t>(base + std::clamp(step, 0, span)); }

struct Theme {
  Rgb back_top, back_bottom, accent_dark, accent_light, second_dark, second_light;
};

Palette slide_palette(const Theme& t) {
  Palette p;
  p.ramp(kBack, 64, t.back_top, t.back_bottom);
  p.ramp(kAccent, 32, t.accent_dark, t.accent_light);
  p.ramp(kSecond, 32, t.second_dark, t.second_light);
  p.ramp(kGrey, 32, {2, 2, 3}, {58, 58, 60});
  const Rgb paints[6] = {{63, 14, 8}, {10, 30, 63}, {63, 56, 8}, {12, 50, 14}, {44, 12, 56}, {50, 50, 54}};
  for (int k = 0; k < 6; ++k)
    p.ramp(kPaint + 16 * k, 16, {paints[k].r / 6, paints[k].g / 6, paints[k].b / 6}, paints[k]);
  p.set(kInk, {63, 63, 63});
  return p;
}

Canvas slide_base(const std::string& caption) {
  Canvas c(W, H);
  for (int y = 0; y < H; ++y) c.rect(0, y, W, 1, static_cast<uint8_t>(kBack + y * 63 / (H - 1)));
  c.rect(0, 0, W, 64, at(kGrey, 3));
  c.rect(0, 62, W, 3, at(kAccent, 24));
  int scale = Canvas::text_width(caption, 6) <= W - 40 ? 6 : 4;
  c.text_shadowed((W - Canvas::text_width(caption, scale)) / 2, (64 - 7 * scale) / 2, caption, scale,
                  at(kAccent, 31), kShadow);
  c.rect(0, H - 44, W, 44, at(kGrey, 3));
  c.rect(0, H - 46, W, 3, at(kAccent, 24));
  return c;
}

void tagline(Canvas& c, const std::string& text) { c.text_centered(W / 2, H - 30, text, 2, kInk); }

// The race's own pictures on a slide. The slides that show them keep the race
// palette's fixed colours in their entries from kRace on, in the race's own
// order: shades, greys and the four cars' colour ramps, the fire ramp, then
// the red, amber and steel ramps. Any other race colour has no place there.
constexpr int kRace = 160;
constexpr int kRaceRunEnd = race_pal::kFire + race_pal::kFires;  // 1 .. 63 in one run
constexpr int kRaceRamps[3] = {race_pal::kRed, race_pal::kAmber, race_pal::kSteel};
constexpr int kRaceRampsAt = kRace + kRaceRunEnd - 1;
static_assert(kRaceRampsAt + 3 * 8 <= kInk);

uint8_t race_colour(int v) {
  if (v >= 1 && v < kRaceRunEnd) return static_cast<uint8_t>(kRace + v - 1);
  for (int k = 0; k < 3; ++k)
    if (v >= kRaceRamps[k] && v < kRaceRamps[k] + 8) return static_cast<uint8_t>(kRaceRampsAt + 8 * k + v - kRaceRamps[k]);
  throw std::runtime_error("slides: a race picture uses race colour " + std::to_string(v));
}

// A slide palette whose race block holds the colours of every track palette
// before the race sets the cars' ramps.
Palette race_slide_palette(const Theme& t) {
  Palette p = slide_palette(t);
  const Bytes race = race_pal::base_palette();
  auto put = [&](int v) { p.set(race_colour(v), {race[3 * v], race[3 * v + 1], race[3 * v + 2]}); };
  for (int v = 1; v < kRaceRunEnd; ++v) put(v);
  for (int first : kRaceRamps)
    for (int v = first; v < first + 8; ++v) put(v);
  return p;
}

// Frame `frame` of a race sprite sheet of `side` x `side` frames, `scale` times
// its size, top-left at (x, y), colour 0 see-through; a car's body takes the
// colour ramp of race car `car`, as the race recolours it.
void race_sprite(Canvas& c, const Bytes& sheet, int side, int frame, int scale, int x, int y, int car = 0) {
  const uint8_t* px = sheet.data() + static_cast<size_t>(frame) * side * side;
  for (int v = 0; v < side; ++v)
    for (int u = 0; u < side; ++u) {
      int colour = px[v * side + u];
      if (colour == 0) continue;
      if (colour >= race_art::kBodyFirst && colour <= race_art::kBodyLast) colour += race_art::kBodyStride * car;
      c.rect(x + u * scale, y + v * scale, scale, scale, race_colour(colour));
    }
}

void race_sprite(Canvas& c, const Bytes& sheet, const race_art::Sprite& s, int frame, int scale, int x, int y) {
  race_sprite(c, sheet, s.width, frame, scale, x, y);
}

// The cars of a slide as its layout places them.
void race_cars(Canvas& c, const slide_art::RaceCarSlide& slide) {
  for (int k = 0; k < slide.count; ++k) {
    const slide_art::RaceCar& car = slide.cars[k];
    race_sprite(c, car_sheet(car.model, car.spiked), race_art::kCarSide, car.frame, slide.scale, car.x, car.y, car.car);
  }
}

// Text on the slide's backdrop, which it must not leave: the box it covers,
// and a margin of one cell around it, holds no colour but the backdrop's.
void backdrop_text(Canvas& c, int x, int y, const std::string& text, int scale, uint8_t colour) {
  const int w = Canvas::text_width(text, scale), h = 7 * scale;
  for (int v = y - scale; v < y + h + scale; ++v)
    for (int u = x - scale; u < x + w + scale; ++u)
      if (u < 0 || v < 0 || u >= c.width() || v >= c.height() || c.get(u, v) >= kBack + 64)
        throw std::runtime_error("slides: \"" + text + "\" runs off the backdrop at " + std::to_string(u) + ", " +
                                 std::to_string(v));
  c.text(x, y, text, scale, colour);
}

std::vector<uint8_t> picture(const Canvas& c) { return c.pixels(); }

void add_slide(bpa_format::Writer& menu, const std::string& base, const Palette& p, const Canvas& c) {
  add_raw(menu, base + ".pal", p.rgb, 768);
  add_bpk(menu, base + ".bpk", picture(c));
}

// --- the five slides ----------------------------------------------------------------

void slide_race(bpa_format::Writer& menu) {  // slide01
  Palette p = race_slide_palette({{2, 6, 2}, {12, 26, 8}, {30, 16, 0}, {63, 52, 16}, {40, 0, 0}, {63, 40, 10}});
  Canvas c = slide_base("RACE FOR CASH");
  // A bend of track from above, kerbs and all.
  c.polygon({{60, 116}, {300, 116}, {560, 256}, {560, 420}, {420, 420}, {420, 304}, {240, 212}, {60, 212}}, at(kGrey, 8));
  c.line(60, 116, 300, 116, 4, kInk);
  c.line(300, 116, 560, 256, 4, kInk);
  c.line(60, 212, 240, 212, 4, at(kSecond, 28));
  c.line(240, 212, 420, 304, 4, at(kSecond, 28));
  for (int k = 0; k < 10; ++k) c.rect(80 + k * 20, 162, 10, 3, at(kGrey, 24));
  race_cars(c, slide_art::kRaceSlide);
  backdrop_text(c, 70, 236, "TWENTY DRIVERS", 2, kInk);
  backdrop_text(c, 70, 262, "EIGHTEEN TRACKS", 2, kInk);
  backdrop_text(c, 70, 288, "ONE CHAMPION", 2, kInk);
  backdrop_text(c, 70, 330, "TOP PRIZE $12000", 3, at(kAccent, 31));  // a hard race's winner
  tagline(c, "WIN RACES. BUY BETTER WHEELS. WIN MORE.");
  add_slide(menu, "slide01", p, c);
}

void slide_weapons(bpa_format::Writer& menu) {  // slide02
  const slide_art::RaceCarSlide& layout = slide_art::kWeaponsSlide;
  const int scale = layout.scale;
  Palette p = race_slide_palette({{4, 2, 2}, {24, 10, 6}, {40, 20, 0}, {63, 60, 30}, {50, 8, 0}, {63, 63, 40}});
  Canvas c = slide_base("ARM YOUR CAR");
  c.rect(0, 250, W, 150, at(kGrey, 6));
  for (int x = 0; x < W; x += 60) c.rect(x, 322, 34, 6, at(kGrey, 26));
  race_cars(c, layout);
  // The first car fires at the second, a blast goes off at the second's tail,
  // and mines lie on the road behind: the race's own flame, explosion and mine.
  const slide_art::RaceCar& gunner = layout.cars[0];
  const int gun_x = gunner.x + 38 * scale, gun_y = gunner.y + 20 * scale;
  race_sprite(c, effects::flame(0), race_art::kFlame, gunner.frame / 2, scale, gun_x, gun_y - 4 * scale);
  for (int k = 0; k < 4; ++k) {  // tracers towards the other lane
    const int x = gun_x + 40 + 46 * k, y = gun_y + 2 + 19 * k;
    c.line(x, y, x + 26, y + 11, 2, at(kAccent, 30));
  }
  race_sprite(c, effects::explosion(), race_art::kExplosion, 2, scale, 392, 340);
  const Bytes mine = effects::mine();
  for (int k = 0; k < 3; ++k) race_sprite(c, mine, race_art::kMine, 0, scale, 24 + k * 56, 352);
  backdrop_text(c, 60, 100, "MACHINE GUNS", 3, kInk);
  backdrop_text(c, 60, 136, "MINES", 3, kInk);
  backdrop_text(c, 60, 172, "SPIKED BUMPERS", 3, kInk);
  backdrop_text(c, 60, 208, "ROCKET FUEL", 3, kInk);
  tagline(c, "IF YOU CANNOT PASS THEM, REMOVE THEM.");
  add_slide(menu, "slide02", p, c);
}

// The car slide shows each model as the dealer does, in colours of the slide's
// own: the menu palette's 16-step grey, warm and cool ramps that the dealer's
// pictures use take every other step of the slide's 32-step grey, second and
// accent ramps, and the car ramps (16 shades, then 16 tints of the player's
// colour) every other step of the model's paint (8 shades, then 8 tints).
constexpr int kCarsSlideRamp[3][2] = {{menu_art::kGrey, kGrey}, {menu_art::kWarm, kSecond}, {menu_art::kCool, kAccent}};

uint8_t car_slide_colour(uint8_t menu_index, int model) {
  for (const auto& [from, to] : kCarsSlideRamp)
    if (menu_index >= from && menu_index < from + 16) return static_cast<uint8_t>(to + 2 * (menu_index - from));
  if (menu_index >= menu_art::kCar && menu_index < menu_art::kCar + 32)
    return static_cast<uint8_t>(kPaint + 16 * model + (menu_index - menu_art::kCar) / 2);
  throw std::runtime_error("slide03: the dealer's picture uses menu colour " + std::to_string(menu_index));
}

Palette car_slide_palette(const Rgb (&paints)[6]) {
  Palette p = slide_palette({{0, 0, 8}, {10, 14, 30}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  const Bytes menu = menu_palette();
  auto menu_rgb = [&](int i) { return Rgb{menu[i * 3], menu[i * 3 + 1], menu[i * 3 + 2]}; };
  for (const auto& [from, to] : kCarsSlideRamp)
    for (int s = 0; s < 16; ++s) {
      const Rgb a = menu_rgb(from + s), b = menu_rgb(from + std::min(s + 1, 15));
      p.set(to + 2 * s, a);
      p.set(to + 2 * s + 1, {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2});
    }
  // The game's car ramps: shade n is c (16 + 9n) / 160, tint n is c + n (63 - c) / 16.
  for (int k = 0; k < 6; ++k) {
    const Rgb c = paints[k];
    p.ramp(kPaint + 16 * k, 8, {c.r / 10, c.g / 10, c.b / 10}, {c.r * 142 / 160, c.g * 142 / 160, c.b * 142 / 160});
    p.ramp(kPaint + 16 * k + 8, 8, c,
           {c.r + 14 * (63 - c.r) / 16, c.g + 14 * (63 - c.g) / 16, c.b + 14 * (63 - c.b) / 16});
  }
  p.set(kInk, {63, 63, 63});
  return p;
}

void slide_cars(bpa_format::Writer& menu) {  // slide03
  const Rgb paints[6] = {{63, 14, 8}, {10, 30, 63}, {63, 56, 8}, {12, 50, 14}, {44, 12, 56}, {50, 50, 54}};
  const Palette p = car_slide_palette(paints);
  Canvas c = slide_base("SIX MACHINES");
  constexpr int kScale = slide_art::kCarScale;
  constexpr int kW = menu_frames::kFrameW * kScale, kH = menu_frames::kFrameH * kScale;
  for (int k = 0; k < kCarModelCount; ++k) {
    const int x = slide_art::kCarX[k % 3], y = slide_art::kCarY[k / 3];
    const Canvas car = menu_art::shop::dealer_car(k, slide_art::kCarFrame);
    for (int v = 0; v < car.height(); ++v)
      for (int u = 0; u < car.width(); ++u)
        c.rect(x + u * kScale, y + v * kScale, kScale, kScale, car_slide_colour(car.get(u, v), k));
    c.frame(x - 3, y - 3, kW + 6, kH + 6, 3, at(kAccent, 20));
    c.text_centered(x + kW / 2, y + kH + 9, car_model_name(k), 2, kInk);
  }
  tagline(c, "FROM A RUSTY VAN TO A ROLLING FORTRESS.");
  add_slide(menu, "slide03", p, c);
}

void slide_network(bpa_format::Writer& menu) {  // slide04
  Palette p = race_slide_palette({{0, 6, 8}, {4, 24, 30}, {0, 30, 30}, {40, 63, 63}, {30, 30, 0}, {63, 63, 20}});
  Canvas c = slide_base("FOUR PLAYERS");
  // Four screens joined by cables, each on its player's car and the next one's.
  for (int k = 0; k < 4; ++k) {
    const int x = slide_art::kPlayerBoxX[k % 2], y = slide_art::kPlayerBoxY[k / 2];
    c.rect(x, y, 210, 130, at(kGrey, 2));
    c.frame(x, y, 210, 130, 6, at(kGrey, 20));
    c.rect(x + 6, y + 6, 198, 118, at(kGrey, 9));
    for (int d = y + 30; d < y + 124; d += 24) c.rect(x + 103, d, 4, 12, at(kGrey, 24));
    c.text(x + 10, y + 10, std::string("PLAYER ") + static_cast<char>('1' + k), 2, at(kAccent, 31));
  }
  race_cars(c, slide_art::kPlayersSlide);
  c.line(260, 155, 380, 155, 4, at(kSecond, 28));
  c.line(260, 325, 380, 325, 4, at(kSecond, 28));
  c.line(155, 220, 155, 260, 4, at(kSecond, 28));
  c.line(485, 220, 485, 260, 4, at(kSecond, 28));
  tagline(c, "CHAT, TRADE INSULTS, RACE YOUR FRIENDS.");
  add_slide(menu, "slide04", p, c);
}

void slide_adversary(bpa_format::Writer& menu) {  // slide05
  Palette p = race_slide_palette({{0, 0, 0}, {20, 0, 0}, {30, 0, 0}, {63, 20, 10}, {20, 20, 20}, {50, 50, 50}});
  Canvas c = slide_base("THE ADVERSARY");
  c.ellipse(320, 250, 230, 110, at(kBack, 40, 63));
  race_cars(c, slide_art::kAdversarySlide);
  c.text_centered(W / 2, 360, "LEAD THE STANDINGS AND HE WILL COME.", 2, at(kAccent, 31));
  c.text_centered(W / 2, 392, "BEAT HIM AND THE ROAD IS YOURS.", 2, kInk);
  tagline(c, "NOBODY HAS BEATEN HIM. YET.");
  add_slide(menu, "slide05", p, c);
}

// --- credits and logos ----------------------------------------------------------------

void credit_page(bpa_format::Writer& menu, const std::string& base, const std::string& caption,
                 const std::vector<std::pair<std::string, std::string>>& lines, const std::string& footer) {
  Palette p = slide_palette({{0, 0, 10}, {4, 4, 20}, {30, 20, 0}, {63, 56, 20}, {10, 30, 40}, {40, 63, 63}});
  Canvas c = slide_base(caption);
  int y = 96;
  for (const auto& [role, who] : lines) {
    if (!role.empty()) c.text_centered(W / 2, y, role, 2, at(kSecond, 31));
    c.text_centered(W / 2, y + 22, who, 3, kInk);
    y += 62;
  }
  tagline(c, footer);
  add_slide(menu, base, p, c);
}

void logo(bpa_format::Writer& menu, const std::string& base, const Theme& theme, const std::string& big,
          const std::string& small, int shape) {
  Palette p = slide_palette(theme);
  Canvas c(W, H);
  for (int y = 0; y < H; ++y) c.rect(0, y, W, 1, static_cast<uint8_t>(kBack + std::abs(y - 240) * 63 / 240));
  if (shape == 0) {  // a wheel
    c.disc(320, 170, 90, at(kAccent, 20));
    c.disc(320, 170, 60, at(kBack, 10, 63));
    for (int k = 0; k < 6; ++k) {
      static const int dx[6] = {60, 30, -30, -60, -30, 30}, dy[6] = {0, 52, 52, 0, -52, -52};
      c.line(320, 170, 320 + dx[k], 170 + dy[k], 8, at(kAccent, 28));
    }
    c.disc(320, 170, 18, at(kAccent, 31));
  } else if (shape == 1) {  // a road sign
    c.polygon({{320, 70}, {420, 170}, {320, 270}, {220, 170}}, at(kAccent, 28));
    c.polygon({{320, 86}, {404, 170}, {320, 254}, {236, 170}}, at(kBack, 8, 63));
    c.line(280, 210, 360, 130, 10, at(kAccent, 31));
  } else {  // a flag
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x)
        c.rect(220 + x * 20, 90 + y * 20, 20, 20, (x + y) % 2 ? kInk : at(kBack, 0, 63));
  }
  c.text_centered(W / 2, 300, big, 8, at(kAccent, 31));
  c.text_centered(W / 2, 380, small, 2, kInk);
  add_slide(menu, base, p, c);
}

// --- the cut-scene surround and the records bar -------------------------------------------

// 768 palette bytes (entries 0..15) then 320x200: a film-strip surround whose
// rows 40..159 the letterboxed frames cover.
Bytes frames_surround() {
  Palette p;
  p.ramp(0, 8, {0, 0, 0}, {18, 18, 22});
  p.ramp(8, 7, {24, 10, 0}, {63, 48, 10});
  p.set(15, {63, 63, 63});
  Canvas c(320, 200, 0);
  for (int band : {0, 160}) {
    for (int y = 0; y < 40; ++y) c.rect(0, band + y, 320, 1, static_cast<uint8_t>(1 + (band ? 39 - y : y) * 4 / 39));
    int holes_y = band ? band + 30 : 4;
    for (int x = 6; x < 320; x += 20) c.rect(x, holes_y, 10, 6, 0);  // sprocket holes
  }
  c.rect(0, 38, 320, 2, 12);
  c.rect(0, 160, 320, 2, 12);
  c.text(8, 12, "RUINWAY", 2, 14);
  c.text(320 - Canvas::text_width("VRUMM ENGINE", 1) - 8, 18, "VRUMM ENGINE", 1, 6);
  c.text_centered(160, 172, "PRESS ANY KEY TO SKIP", 1, 5);
  Bytes out(p.rgb.begin(), p.rgb.end());
  out.insert(out.end(), c.pixels().begin(), c.pixels().end());
  return out;
}

// 640x68 of the menu palette, colour 0 see-through: the plate under the track
// name and the column heads of the records table.
Canvas records_bar() {
  using namespace menu_art;
  Canvas c(W, 68, kClear);
  c.rect(224, 1, 382, 31, static_cast<uint8_t>(kGrey + 2));
  c.frame(224, 1, 382, 31, 2, static_cast<uint8_t>(kWarm + 8));
  c.rect(224, 40, 368, 22, static_cast<uint8_t>(kGrey + 1));
  c.rect(224, 62, 368, 2, static_cast<uint8_t>(kWarm + 10));
  c.text(228, 47, "CAR", 1, static_cast<uint8_t>(kPulse + 15));
  c.text(360, 47, "RECORD HOLDER", 1, static_cast<uint8_t>(kPulse + 15));
  c.text(514, 47, "BEST LAP", 1, static_cast<uint8_t>(kPulse + 15));
  return c;
}

}  // namespace

void gen_slides(DataSet& ds) {
  bpa_format::Writer& menu = ds.archives["MENU.BPA"];
  add_bpk(menu, "FRAMES.BPK", frames_surround());

  slide_race(menu);
  slide_weapons(menu);
  slide_cars(menu);
  slide_network(menu);
  slide_adversary(menu);
  credit_page(menu, "credit1", "CREDITS",
              {{"A GAME OF", "RUINWAY"},
               {"ENGINE", "VRUMM - OPEN SOURCE"},
               {"DESIGN AND CODE", "THE RUINWAY PROJECT"},
               {"PICTURES", "DRAWN BY ITS OWN GENERATOR"},
               {"MUSIC AND EFFECTS", "COMPOSED IN CODE"}},
              "PRESS ANY KEY");
  credit_page(menu, "credit2", "THANKS",
              {{"TESTED", "ON A VIRTUAL CLOCK"},
               {"CRASH TESTS", "TWENTY BRAVE DRIVERS"},
               {"NO REAL CARS", "WERE HARMED"},
               {"AND YOU", "FOR PLAYING RUINWAY"},
               {"", "DRIVE FAST. SHOOT STRAIGHT."}},
              "PRESS ANY KEY");
  logo(menu, "quorbe", {{0, 0, 0}, {0, 10, 24}, {0, 20, 40}, {20, 50, 63}, {0, 0, 0}, {0, 0, 0}}, "RUINWAY",
       "BROUGHT TO YOU BY THE RUINWAY PROJECT", 0);
  logo(menu, "kvlogo4", {{0, 0, 0}, {20, 10, 0}, {40, 24, 0}, {63, 56, 20}, {0, 0, 0}, {0, 0, 0}}, "FREE ROAD",
       "SHARED FREELY, COPIED GLADLY", 1);
  logo(menu, "halvex", {{0, 0, 0}, {16, 0, 0}, {40, 0, 0}, {63, 30, 20}, {0, 0, 0}, {0, 0, 0}}, "VRUMM",
       "THE OPEN SOURCE ENGINE", 2);

  menu_art::add_unpacked(menu, "recobar.bpk", records_bar(), W * 68);
}
