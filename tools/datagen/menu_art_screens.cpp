// The screens of the menus: the 640x480 background with its title, menu box
// region and message area; the start screen with its own palette; and the
// 640-wide title strips that the later screens lay over the background.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/datagen/menu_art.h"

using raster::Canvas;
using raster::Palette;
using raster::Rgb;

namespace menu_art {

void add_unpacked(bpa_format::Writer& archive, const std::string& name, const Canvas& picture, size_t exact_size) {
  Bytes plain = picture.pixels();
  plain.resize(exact_size, 0);
  add_bpk(archive, name, plain);
}

namespace {

constexpr int W = 640, H = 480;

// Raised bevel: light edges top-left, dark bottom-right.
void bevel(Canvas& c, int x, int y, int w, int h, uint8_t light, uint8_t dark) {
  c.rect(x, y, w, 2, light);
  c.rect(x, y, 2, h, light);
  c.rect(x, y + h - 2, w, 2, dark);
  c.rect(x + w - 2, y, 2, h, dark);
}

// The game's name in big block letters shaded over the pulse entries, so it glows.
void title(Canvas& c, int cy) {
  const std::string name = "RUINWAY";
  const int scale = 8;
  int w = Canvas::text_width(name, scale);
  int x = (W - w) / 2;
  c.text(x + 5, cy + 5, name, scale, static_cast<uint8_t>(kGrey));
  Canvas glyphs(w, 7 * scale, 0);
  glyphs.text(0, 0, name, scale, 1);
  for (int y = 0; y < glyphs.height(); ++y)
    for (int gx = 0; gx < w; ++gx)
      if (glyphs.get(gx, y)) c.set(x + gx, cy + y, static_cast<uint8_t>(kPulse + 15 - (y * 15) / (glyphs.height() - 1)));
}

Canvas background() {
  Canvas c(W, H, kClear);
  // Backdrop: the copper ramp from black at the top to its brightest at the middle and back.
  for (int y = 0; y < H; ++y) {
    int t = y < 240 ? y : 479 - y;
    c.rect(0, y, W, 1, static_cast<uint8_t>(kCopper + 8 + std::min(23, t * 23 / 239)));
  }
  // Diagonal speed lines in the backdrop, a darker copper step.
  for (int k = -H; k < W; k += 48) c.line(k, H, k + H, 0, 3, static_cast<uint8_t>(kCopper + 14));
  // Title band.
  c.rect(0, 0, W, 78, static_cast<uint8_t>(kGrey + 1));
  c.rect(0, 74, W, 3, static_cast<uint8_t>(kWarm + 10));
  c.rect(0, 77, W, 1, static_cast<uint8_t>(kGrey));
  title(c, 10);
  c.text(W - Canvas::text_width("VRUMM ENGINE", 1) - 8, 4, "VRUMM ENGINE", 1, static_cast<uint8_t>(kGrey + 9));
  // The region where the menus stand: a recessed plate between the title and the message area.
  c.rect(14, 82, W - 28, 286, static_cast<uint8_t>(kCopper + 12));
  bevel(c, 14, 82, W - 28, 286, static_cast<uint8_t>(kCopper + 28), static_cast<uint8_t>(kCopper + 4));
  for (int y = 90; y < 362; y += 8) c.rect(22, y, W - 44, 1, static_cast<uint8_t>(kCopper + 15));
  // Message area: dark, with a faint grid so the lines above it read clearly.
  c.rect(0, 369, W, H - 369, static_cast<uint8_t>(kSteady + 1));
  for (int y = 384; y < 470; y += 15) c.rect(8, y + 13, W - 16, 1, static_cast<uint8_t>(kSteady + 3));
  bevel(c, 4, 369, W - 8, H - 369, static_cast<uint8_t>(kSteady + 6), static_cast<uint8_t>(kClear));
  return c;
}

// The start screen keeps a palette of its own: a night sky, a road to the
// horizon and the title.
void start_screen(bpa_format::Writer& menu) {
  Palette p;
  p.ramp(0, 64, Rgb{0, 0, 4}, Rgb{20, 8, 30});       // sky, dark to dusk
  p.ramp(64, 32, Rgb{6, 6, 8}, Rgb{30, 30, 34});     // asphalt
  p.ramp(96, 32, Rgb{40, 10, 0}, Rgb{63, 60, 20});   // fire and title
  p.ramp(128, 32, Rgb{0, 8, 0}, Rgb{10, 30, 10});    // grass
  p.ramp(160, 16, Rgb{20, 20, 20}, Rgb{63, 63, 63}); // lights and text
  p.set(255, Rgb{63, 63, 63});
  Canvas c(W, H, 0);
  const int horizon = 250;
  for (int y = 0; y < horizon; ++y) c.rect(0, y, W, 1, static_cast<uint8_t>(y * 63 / horizon));
  raster::Rng rng(4711);
  for (int i = 0; i < 120; ++i) {
    const auto star = static_cast<uint8_t>(160 + rng.range(6, 15));
    const int y = rng.range(0, horizon - 60);
    c.set(rng.range(0, W - 1), y, star);
  }
  c.disc(566, 52, 24, 175);
  c.disc(577, 46, 22, static_cast<uint8_t>(46 * 63 / horizon));  // a crescent moon
  for (int y = horizon; y < H; ++y) c.rect(0, y, W, 1, static_cast<uint8_t>(128 + (y - horizon) * 31 / (H - horizon)));
  // Road in perspective, with its centre line.
  c.polygon({{300, horizon}, {340, horizon}, {W, H}, {0, H}}, 70);
  c.polygon({{312, horizon}, {328, horizon}, {560, H}, {80, H}}, 76);
  for (int k = 0; k < 8; ++k) {
    int y0 = horizon + (k * k * 4), y1 = horizon + ((k + 1) * (k + 1) * 4) - 4;
    if (y0 >= H) break;
    c.polygon({{319, y0}, {321, y0}, {320 + 2 + k * 2, std::min(y1, H - 1)}, {320 - 2 - k * 2, std::min(y1, H - 1)}}, 175);
  }
  const std::string name = "RUINWAY";
  int w = Canvas::text_width(name, 12);
  c.text((W - w) / 2 + 6, 96, name, 12, 64);
  Canvas glyphs(w, 84, 0);
  glyphs.text(0, 0, name, 12, 1);
  for (int y = 0; y < 84; ++y)
    for (int x = 0; x < w; ++x)
      if (glyphs.get(x, y)) c.set((W - w) / 2 + x, 90 + y, static_cast<uint8_t>(127 - y * 28 / 83));
  c.text_centered(W / 2, 200, "CAR COMBAT RACING", 3, 170);
  c.text_centered(W / 2, 228, "PRESS ANY KEY", 1, 168);
  add_raw(menu, "startscr.pal", p.rgb, 768);
  add_unpacked(menu, "startscr.bpk", c, W * H);
}

}  // namespace

// A 640-wide strip with a centred caption in the glowing pulse colours, colour 0 elsewhere.
Canvas title_strip(int height, const std::string& caption) {
  Canvas c(W, height, kClear);
  int scale = std::max(1, std::min(4, (height - 2) / 8));
  int w = Canvas::text_width(caption, scale);
  int x = (W - w) / 2, y = (height - 7 * scale) / 2;
  c.text(x + scale, y + scale, caption, scale, static_cast<uint8_t>(kGrey));
  Canvas glyphs(w, 7 * scale, 0);
  glyphs.text(0, 0, caption, scale, 1);
  for (int gy = 0; gy < glyphs.height(); ++gy)
    for (int gx = 0; gx < w; ++gx)
      if (glyphs.get(gx, gy)) c.set(x + gx, y + gy, static_cast<uint8_t>(kPulse + 15 - gy * 12 / std::max(1, glyphs.height() - 1)));
  if (height >= 24) {
    c.rect(40, height - 3, x - 60, 2, static_cast<uint8_t>(kWarm + 8));
    c.rect(x + w + 20, height - 3, W - 60 - (x + w), 2, static_cast<uint8_t>(kWarm + 8));
  }
  return c;
}

void add_menu_screens(bpa_format::Writer& menu) {
  add_unpacked(menu, "menubg5.bpk", background(), W * H);
  start_screen(menu);
  add_unpacked(menu, "fametxt.bpk", title_strip(54, "HALL OF FAME"), 34560);
  add_unpacked(menu, "recotxt.bpk", title_strip(16, "TRACK RECORDS"), 10240);
  add_unpacked(menu, "entertx2.bpk", title_strip(32, "ENTER A RACE"), 20480);
  add_unpacked(menu, "shoptxt1.bpk", title_strip(16, "THE SHOP"), 10240);
  add_unpacked(menu, "shoptxt2.bpk", title_strip(16, "THE SHOP - NETWORK GAME"), 10240);
  add_unpacked(menu, "mseletx1.bpk", title_strip(16, "SELECT TRACKS"), 10240);
}

}  // namespace menu_art
