// The pictures of the later screens (results, standings, shop, market,
// dialogues, sign-up, pre-race, the Adversary, track snapshots): simple
// pictures that already fit their purpose, each at its exact size.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/datagen/menu_art.h"

using raster::Canvas;
using raster::Point;

namespace menu_art {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A width that suits a picture of `size` bytes when its screen gives none.
int guess_width(size_t size) {
  for (int w : {640, 320, 256, 240, 224, 200, 192, 160, 128, 104, 96, 80, 64, 48, 32, 24, 16, 12, 9, 8, 6, 4, 2})
    if (size % static_cast<size_t>(w) == 0 && size / static_cast<size_t>(w) >= static_cast<size_t>(std::max(2, w / 10)))
      return w;
  return 1;
}

// A bevelled plate with a caption, filling the picture.
Canvas panel(size_t size, int w, const std::string& caption, int tone) {
  if (w <= 0) w = guess_width(size);
  int h = static_cast<int>(size / static_cast<size_t>(w));
  Canvas c(w, h, static_cast<uint8_t>(tone + 3));
  for (int y = 0; y < h; y += 6) c.rect(0, y, w, 1, static_cast<uint8_t>(tone + 2));
  c.frame(0, 0, w, h, 1, static_cast<uint8_t>(tone + 9));
  if (w > 4 && h > 4) c.frame(1, 1, w - 2, h - 2, 1, static_cast<uint8_t>(tone + 1));
  for (int scale = 3; scale >= 1; --scale) {
    if (Canvas::text_width(caption, scale) <= w - 6 && 7 * scale <= h - 4) {
      c.text_centered(w / 2, (h - 7 * scale) / 2, caption, scale, static_cast<uint8_t>(kWarm + 13));
      break;
    }
  }
  return c;
}

void add_panel(bpa_format::Writer& menu, const char* name, size_t size, int w, const std::string& caption,
               int tone = kGrey) {
  add_unpacked(menu, name, panel(size, w, caption, tone), size);
}

// Track n seen from above: a closed road loop on grass, shaped by the track number.
Canvas snapshot(int n) {
  Canvas c(128, 112, static_cast<uint8_t>(kGreen + 3 + n % 3));
  raster::Rng rng(static_cast<uint32_t>(n * 977 + 13));
  for (int i = 0; i < 40; ++i) c.disc(rng.range(0, 127), rng.range(0, 111), rng.range(1, 3), static_cast<uint8_t>(kGreen + 1));
  std::vector<Point> pts;
  int lobes = 2 + n % 4;
  for (int k = 0; k < 48; ++k) {
    double a = 2.0 * kPi * k / 48.0;
    double r = 1.0 + 0.25 * std::sin(lobes * a + n);
    pts.push_back({static_cast<int>(64 + 46 * r * std::cos(a)), static_cast<int>(56 + 38 * r * std::sin(a))});
  }
  for (size_t k = 0; k < pts.size(); ++k) {
    const Point& p = pts[k];
    const Point& q = pts[(k + 1) % pts.size()];
    c.line(p.x, p.y, q.x, q.y, 9, static_cast<uint8_t>(kGrey + 4));
  }
  for (size_t k = 0; k < pts.size(); k += 2) {
    const Point& p = pts[k];
    const Point& q = pts[(k + 1) % pts.size()];
    c.line(p.x, p.y, q.x, q.y, 1, static_cast<uint8_t>(kGrey + 12));
  }
  c.rect(pts[0].x - 5, pts[0].y - 1, 11, 3, kWhite);
  std::string label = n < 9 ? "TRACK " + std::to_string(n + 1) : n < 18 ? "MIRROR " + std::to_string(n - 8) : "FINAL";
  c.rect(0, 100, 128, 12, static_cast<uint8_t>(kGrey + 1));
  c.text_centered(64, 102, label, 1, static_cast<uint8_t>(kWarm + 13));
  return c;
}

Canvas snapshots() {
  Canvas strip(128, 112 * 21, kClear);
  for (int n = 0; n < 19; ++n) strip.blit(snapshot(n), 0, n * 112);
  strip.blit(netgame_pick_icon(false), 0, 19 * 112);
  strip.blit(netgame_pick_icon(true), 0, 20 * 112);
  return strip;
}

// A car from the side, body in the car ramps, for the shop scene and the car frame.
void side_car(Canvas& c, int x, int y, int model) {
  int len = 70 + model * 3;
  c.rect(x, y + 14, len, 14, static_cast<uint8_t>(kCar + 10));
  c.polygon({{x + 16, y + 14}, {x + 24, y + 2}, {x + len - 26, y + 2}, {x + len - 14, y + 14}}, static_cast<uint8_t>(kCar + 13));
  c.polygon({{x + 22, y + 13}, {x + 27, y + 5}, {x + len / 2 - 2, y + 5}, {x + len / 2 - 2, y + 13}}, static_cast<uint8_t>(kCool + 3));
  c.polygon({{x + len / 2 + 2, y + 13}, {x + len / 2 + 2, y + 5}, {x + len - 28, y + 5}, {x + len - 19, y + 13}}, static_cast<uint8_t>(kCool + 3));
  c.disc(x + 16, y + 28, 7, static_cast<uint8_t>(kGrey));
  c.disc(x + len - 16, y + 28, 7, static_cast<uint8_t>(kGrey));
  c.disc(x + 16, y + 28, 3, static_cast<uint8_t>(kGrey + 10));
  c.disc(x + len - 16, y + 28, 3, static_cast<uint8_t>(kGrey + 10));
}

Canvas scene_cars() {
  Canvas c(96, 384, static_cast<uint8_t>(kGrey + 1));
  for (int m = 0; m < 6; ++m) {
    c.rect(0, m * 64 + 52, 96, 12, static_cast<uint8_t>(kGrey + 3));
    side_car(c, 8 - m, m * 64 + 16, m);
  }
  return c;
}

// A person behind a desk, for the dialogue pictures.
Canvas portrait(int w, int h, int tone, int seed, const std::string& caption) {
  Canvas c(w, h, static_cast<uint8_t>(tone + 2));
  c.rect(0, h * 2 / 3, w, h / 3, static_cast<uint8_t>(tone + 5));
  uint8_t skin = static_cast<uint8_t>(kSkin + seed % 6);
  c.ellipse(w / 2, h * 2 / 3, w / 3, h / 5, static_cast<uint8_t>(kGrey + 2 + seed % 4));
  c.ellipse(w / 2, h / 3, w / 6, h / 6, skin);
  c.rect(w / 2 - w / 12, h / 3 - 2, w / 24, 3, kClear);
  c.rect(w / 2 + w / 24, h / 3 - 2, w / 24, 3, kClear);
  c.ellipse(w / 2, h / 3 - h / 8, w / 6, h / 16, static_cast<uint8_t>(seed % 2 ? kGrey + 1 : kWarm + 2));
  c.rect(0, h - 12, w, 12, static_cast<uint8_t>(kGrey + 1));
  c.text_centered(w / 2, h - 10, caption, 1, static_cast<uint8_t>(kWarm + 13));
  return c;
}

Canvas signup_line() {
  Canvas c(272, 1, static_cast<uint8_t>(kWarm + 8));
  for (int x = 0; x < 272; x += 8) c.rect(x, 0, 4, 1, static_cast<uint8_t>(kWarm + 12));
  return c;
}

// The computer cars' colours: twenty distinct hues, then the same darker and lighter.
Bytes computer_car_colours() {
  Bytes pal(768, 0);
  for (int i = 0; i < 256; ++i) {
    double hue = (i % 20) * 2.0 * kPi / 20.0;
    double strength = 0.55 + 0.15 * ((i / 20) % 3);
    for (int k = 0; k < 3; ++k) {
      double v = 0.5 + 0.5 * std::cos(hue - k * 2.0 * kPi / 3.0);
      pal[static_cast<size_t>(i * 3 + k)] = static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(8 + v * 55 * strength)), 0, 63));
    }
  }
  return pal;
}

}  // namespace

void add_menu_panels(bpa_format::Writer& menu) {
  add_raw(menu, "carcol.pal", computer_car_colours(), 768);
  // Set A: results, standings and race classes.
  add_panel(menu, "rank1c.bpk", 20844, 0, "STANDINGS");
  add_panel(menu, "resupok1.bpk", 104992, 0, "RACE RESULTS");
  add_panel(menu, "rankinf1.bpk", 558, 0, "RANK");
  add_panel(menu, "rankinf2.bpk", 1818, 0, "NAME");
  add_panel(menu, "rankinf3.bpk", 954, 0, "POINTS");
  add_panel(menu, "race-eas.bpk", 16320, 0, "EASY RACE", kGreen);
  add_panel(menu, "race-med.bpk", 16320, 0, "MEDIUM RACE", kCool);
  add_panel(menu, "race-har.bpk", 16320, 0, "HARD RACE", kWarm);
  add_panel(menu, "p-name.bpk", 1818, 0, "NAME");
  add_panel(menu, "p-pist.bpk", 954, 0, "POINTS");
  add_panel(menu, "p-rank.bpk", 558, 0, "RANK");
  add_panel(menu, "pts-easy.bpk", 756, 0, "EASY", kGreen);
  add_panel(menu, "pts-med.bpk", 756, 0, "MED", kCool);
  add_panel(menu, "pts-hard.bpk", 756, 0, "HARD", kWarm);
  add_panel(menu, "placing.bpk", 14948, 0, "PLACING");
  add_panel(menu, "carres.bpk", 124800, 0, "CAR RESULTS");
  add_panel(menu, "mulsbg2.bpk", 11776, 0, "MULTIPLAYER");
  // Set B.
  add_unpacked(menu, "trsnap2m.bpk", snapshots(), 301056);
  add_panel(menu, "chattext.bpk", 30000, 0, "CHAT");
  add_panel(menu, "lic-lin1.bpk", 4380, 0, "LICENCE");
  // Set C: shop, market and dialogues.
  add_unpacked(menu, "scenecar.bpk", scene_cars(), 36864);
  // Set D: sign-up, pre-race and the Adversary.
  add_unpacked(menu, "badsnap.bpk", portrait(152, 384, kGrey, 7, "THE ADVERSARY"), 58368);
  add_panel(menu, "escbox.bpk", 11960, 0, "ESC TO DECLINE", kWarm);
  add_panel(menu, "prep4.bpk", 34560, 640, "GET READY");
  add_unpacked(menu, "signline.bpk", signup_line(), 272);
  add_panel(menu, "prepw1.bpk", 61650, 0, "PRE RACE");
}

}  // namespace menu_art
