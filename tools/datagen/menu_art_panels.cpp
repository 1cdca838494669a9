// The simple pictures of the later screens that no screen draws yet or that
// share a plain look (the computer cars' colours, the shop's scene cars, the
// unused entries of the sets), each at its exact size.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/datagen/menu_art.h"

using raster::Canvas;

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
  // Set A (the results and standings pictures are menu_art_career's).
  add_panel(menu, "mulsbg2.bpk", 11776, 0, "MULTIPLAYER");
  // Set B (the track snapshots are menu_art_maps').
  add_panel(menu, "chattext.bpk", 30000, 0, "CHAT");
  add_panel(menu, "lic-lin1.bpk", 4380, 0, "LICENCE");
  // Set C: shop, market and dialogues.
  add_unpacked(menu, "scenecar.bpk", scene_cars(), 36864);
}

}  // namespace menu_art
