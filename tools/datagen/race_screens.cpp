#include "tools/datagen/race_screens.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "format/race_art.h"
#include "tools/datagen/effect_sprites.h"
#include "tools/datagen/race_font.h"
#include "tools/datagen/race_palette.h"
#include "tools/datagen/raster.h"

namespace race_screens {

using namespace race_pal;
namespace ra = race_art;

namespace {

constexpr double kPi = 3.14159265359;

// A bevelled steel frame: light on the upper left, dark on the lower right.
void bevel(raster::Canvas& c, int x, int y, int w, int h, int t) {
  for (int k = 0; k < t; ++k) {
    uint8_t light = static_cast<uint8_t>(kSteel + 6 - k), dark = static_cast<uint8_t>(kSteel + 1 + k / 2);
    c.rect(x + k, y + k, w - 2 * k, 1, light);
    c.rect(x + k, y + k, 1, h - 2 * k, light);
    c.rect(x + k, y + h - 1 - k, w - 2 * k, 1, dark);
    c.rect(x + w - 1 - k, y + k, 1, h - 2 * k, dark);
  }
}

}  // namespace

Bytes finish_animation() {
  const auto& s = ra::kFinishAnim;
  Bytes out;
  out.reserve(s.bytes);
  for (int f = 0; f < s.frames; ++f) {
    raster::Canvas c(s.width, s.height, static_cast<uint8_t>(kSteel + 1));
    bevel(c, 0, 0, s.width, s.height, 2);
    double t = 2 * kPi * f / s.frames;
    // The pole, then a chequered flag waving from it.
    c.rect(9, 6, 3, 52, grey(8));
    c.rect(11, 6, 1, 52, grey(5));
    c.disc(10, 6, 2, static_cast<uint8_t>(kAmber + 6));
    for (int y = 0; y < 36; ++y)
      for (int x = 0; x < 56; ++x) {
        double wave = std::sin(x * 0.17 - t * 2) * (x / 56.0) * 5;
        int py = 10 + y + static_cast<int>(std::lround(wave));
        double slope = std::cos(x * 0.17 - t * 2) * (x / 56.0);
        bool black = (((x / 7) + (y / 6)) & 1) != 0;
        int shade = std::clamp(static_cast<int>(std::lround(slope * 2)), -2, 2);
        c.set(12 + x, py, black ? grey(std::max(0, 1 + shade)) : grey(std::clamp(8 + shade, 6, 10)));
      }
    race_font::draw(c, 19, 50, "FINISH!", static_cast<uint8_t>(kAmber + 6));
    out.insert(out.end(), c.pixels().begin(), c.pixels().end());
  }
  return out;
}

Bytes start_lights() {
  const auto& s = ra::kStartLights;
  Bytes out;
  for (int f = 0; f < s.frames; ++f) {
    raster::Canvas c(s.width, s.height, 0);
    // A gantry lamp housing on an arm from the right, three lamps across.
    c.rect(4, 8, 72, 30, grey(1));
    bevel(c, 4, 8, 72, 30, 2);
    c.rect(60, 38, 6, 22, grey(3));
    c.rect(64, 38, 2, 22, grey(1));
    const uint8_t on[3] = {static_cast<uint8_t>(kRed + 6), static_cast<uint8_t>(kAmber + 6), static_cast<uint8_t>(kGreen + 6)};
    const uint8_t off[3] = {static_cast<uint8_t>(kRed + 1), static_cast<uint8_t>(kAmber + 0), static_cast<uint8_t>(kGreen + 0)};
    for (int k = 0; k < 3; ++k) {
      bool lit = (f == 0 && k == 0) || (f == 1 && k <= 1) || (f == 2 && k == 2);
      int cx = 20 + 20 * k, cy = 23;
      c.disc(cx, cy, 8, grey(0));
      c.disc(cx, cy, 7, lit ? on[k] : off[k]);
      if (lit) {
        c.disc(cx - 2, cy - 2, 3, static_cast<uint8_t>(on[k] + 1));
        c.disc(cx - 3, cy - 3, 1, grey(10));
      }
    }
    const char* words[3] = {"READY", "SET", "GO!"};
    std::string w = words[f];
    race_font::draw(c, 40 - static_cast<int>(w.size()) * 3, 42, w, f == 2 ? static_cast<uint8_t>(kGreen + 6) : grey(10));
    out.insert(out.end(), c.pixels().begin(), c.pixels().end());
  }
  return out;
}

Bytes message_box() {
  const auto& s = ra::kMessageBox;
  const int w = s.width, h = s.height;
  raster::Canvas c(w, h, grey(0));
  // A dark glass field with faint scan lines. The boards' last line of text
  // runs down to the box's last row, which only its shadow reaches: the frame
  // there is that one row, in the shadow's colour; a steel bevel takes the top
  // and the sides.
  for (int y = 3; y < h - 1; ++y)
    for (int x = 3; x < w - 3; ++x) c.set(x, y, (y % 3 == 0) ? grey(1) : grey(0));
  for (int k = 0; k < 3; ++k) {
    c.rect(k, k, w - 2 * k, 1, static_cast<uint8_t>(kSteel + 6 - k));
    c.rect(k, k, 1, h - 1 - k, static_cast<uint8_t>(kSteel + 6 - k));
    c.rect(w - 1 - k, k, 1, h - 1 - k, static_cast<uint8_t>(kSteel + 1 + k / 2));
  }
  c.rect(0, h - 1, w, 1, race_font::kShadow);
  return c.pixels();
}

Bytes screen_palette() {
  Bytes pal = base_palette();
  // A cool gradient for the screens' backdrops in the terrain entries.
  for (int k = 0; k < 32; ++k) {
    pal[3 * (kTerrain + k)] = static_cast<uint8_t>(2 + k / 4);
    pal[3 * (kTerrain + k) + 1] = static_cast<uint8_t>(4 + k / 3);
    pal[3 * (kTerrain + k) + 2] = static_cast<uint8_t>(10 + k);
  }
  return pal;
}

namespace {

raster::Canvas backdrop(const std::string& title) {
  raster::Canvas c(320, 200, 0);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      double d = std::hypot(x - 160, (y - 100) * 1.4) / 190;
      c.set(x, y, static_cast<uint8_t>(kTerrain + std::clamp(static_cast<int>(31 * (1 - d)), 0, 31)));
    }
  // Diagonal speed stripes at the sides.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 50; ++x)
      if (((x + y) / 6) % 3 == 0) c.set(x, y, static_cast<uint8_t>(kTerrain + 4)), c.set(319 - x, y, static_cast<uint8_t>(kTerrain + 4));
  // The panel runs to the screen's last row: the key screen's list ends on
  // row 195, and its last line needs room above the panel's edge.
  c.rect(54, 2, 212, 198, grey(0));
  bevel(c, 54, 2, 212, 198, 2);
  c.text_shadowed(6, 186, title, 1, grey(8), grey(1));
  return c;
}

}  // namespace

Bytes keys_screen() {
  // The game writes the key tables over the dark panel from (60, 8).
  raster::Canvas c = backdrop("F1");
  return c.pixels();
}

Bytes info_screen() {
  raster::Canvas c = backdrop("F1");
  race_font::draw(c, 66, 8, "         ON THE TRACK", static_cast<uint8_t>(kAmber + 6));
  Bytes icons = effects::pickups(false);
  const char* lines[8] = {"AMMUNITION FOR THE GUN", "TURBO FUEL", "CASH", "WARP - HOLD ON TIGHT",
                          "SMALL REPAIR", "DELIVERY PACKAGE", "MONEY BAG", "BIG REPAIR"};
  for (int k = 0; k < 8; ++k) {
    int y = 24 + 18 * k;
    for (int r = 0; r < 16; ++r)
      for (int x = 0; x < 16; ++x) {
        uint8_t v = icons[k * 256 + r * 16 + x];
        if (v) c.set(66 + x, y + r, v);
      }
    race_font::draw(c, 90, y + 5, lines[k]);
  }
  race_font::draw(c, 66, 172, "  MINES: DROP THEM BEHIND YOU", grey(9));
  race_font::draw(c, 66, 182, "   PRESS A KEY TO GO ON", static_cast<uint8_t>(kGreen + 6));
  return c.pixels();
}

}  // namespace race_screens
