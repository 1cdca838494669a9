// Panel layout (the race draws its numbers, bars and names over these):
// board of the local car, 64 x 104: name at (3, 2); speed dial with its hub at
// (32, 33); turbo bar rows 34..40; with a gun the mines at row 41 and the
// ammunition bar rows 47..49, without one the lap time at row 44; damage
// picture rows 50..70; damage percentage ending at column 21, row 71; laps at
// (2, 90) and (21, 90); the position drum at (32, 72). Boards of the other
// cars, 64 x 32: damage strip rows 0..8, name at (3, 2), laps at (4, 18) and
// (26, 18), position at (40, 8). The bars and the dial's fan are drawn in
// colours 64..127, which the race cuts back; everything else avoids them.
#include "tools/datagen/panel_art.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "format/race_art.h"
#include "tools/datagen/car_sprites.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/race_font.h"
#include "tools/datagen/race_palette.h"
#include "tools/datagen/raster.h"
#include "tools/datagen/track_canvas.h"

namespace {

using namespace race_pal;
namespace ra = race_art;
using raster::Canvas;

// Shade k (0..9) of car c's colour ramp.
uint8_t car_ramp(int c, int k) { return static_cast<uint8_t>(ra::kBodyFirst + ra::kBodyStride * c + std::clamp(k, 0, 9)); }

void bevel(Canvas& c, int x, int y, int w, int h) {
  c.rect(x, y, w, 1, static_cast<uint8_t>(kSteel + 6));
  c.rect(x, y, 1, h, static_cast<uint8_t>(kSteel + 6));
  c.rect(x, y + h - 1, w, 1, static_cast<uint8_t>(kSteel + 1));
  c.rect(x + w - 1, y, 1, h, static_cast<uint8_t>(kSteel + 1));
}

// A sunken field for numbers and bars.
void well(Canvas& c, int x, int y, int w, int h) {
  c.rect(x, y, w, h, grey(0));
  c.rect(x - 1, y - 1, w + 2, 1, static_cast<uint8_t>(kSteel + 1));
  c.rect(x - 1, y - 1, 1, h + 2, static_cast<uint8_t>(kSteel + 1));
  c.rect(x - 1, y + h, w + 2, 1, static_cast<uint8_t>(kSteel + 6));
  c.rect(x + w, y - 1, 1, h + 2, static_cast<uint8_t>(kSteel + 6));
}

// Bar fill: a ramp of a fixed colour, brighter in its middle rows.
void bar(Canvas& c, int x0, int x1, int y0, int y1, int ramp) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      int mid = (y0 + y1) / 2;
      c.set(x, y, static_cast<uint8_t>(ramp + std::clamp(6 - std::abs(y - mid) * 2 + ((x & 3) == 0 ? -1 : 0), 1, 7)));
    }
}

// The dial's rim points, as the race works them out.
int round_half_up(double v) {
  double t = std::trunc(v);
  return v - t < 0.5 ? static_cast<int>(t) : static_cast<int>(std::trunc(v + 1));
}

// The speed dial: its fan is every pixel the race's cut lines pass, coloured by
// how far round the dial the line is (green, amber, red).
void dial(Canvas& c) {
  for (int y = 4; y <= 34; ++y)
    for (int x = 2; x <= 61; ++x) {
      double d = std::hypot(x - 32, (y - 33) * 1.04);
      if (d < 29 && y <= 33) c.set(x, y, d > 27.5 ? static_cast<uint8_t>(kSteel + 4) : grey(1));
    }
  for (int i = 161; i >= 0; --i) {
    double a = (i + 11) / 57.29577951308232;
    int row = round_half_up(-25 * std::sin(a)) + 27, col = round_half_up(-26 * std::cos(a) - std::sin(a)) + 30;
    int slope = static_cast<int>(std::trunc((32.0 - col) * 256 / (33 - row)));
    int ramp = i < 90 ? kGreen : i < 130 ? kAmber : kRed;
    for (int k = 1; k <= 33 - row; ++k) {
      int x = col + ((k * slope) >> 8), y = row + k - 1;
      // Brighter toward the rim, dimmer toward the hub.
      uint8_t colour = static_cast<uint8_t>(ramp + std::clamp(7 - (k * 5) / (33 - row + 1), 2, 7));
      c.set(x, y, colour);
      c.set(x + 1, y, colour);
    }
  }
  // Scale ticks on the rim and the hub (outside the cut colours).
  for (int t = 0; t <= 8; ++t) {
    double a = (t * 20.0 + 11) / 57.29577951308232;
    int x = 32 - static_cast<int>(std::lround(28 * std::cos(a))), y = 33 - static_cast<int>(std::lround(26 * std::sin(a)));
    c.set(x, y, grey(10));
  }
  c.disc(32, 33, 3, static_cast<uint8_t>(kSteel + 5));
  c.disc(32, 33, 1, grey(10));
}

Canvas large_board(int car, bool gun) {
  Canvas c(ra::kPanelWidth, 104, static_cast<uint8_t>(kSteel + 2));
  for (int y = 0; y < 104; ++y)
    for (int x = 0; x < 64; ++x)
      if (((x + y) & 3) == 0) c.set(x, y, static_cast<uint8_t>(kSteel + 3));
  bevel(c, 0, 0, 64, 104);
  // Name strip in the car's colour.
  c.rect(1, 1, 62, 9, car_ramp(car, 2));
  c.rect(1, 9, 62, 1, car_ramp(car, 0));
  dial(c);
  well(c, 4, 34, 58, 7);
  bar(c, 4, 61, 34, 40, kBlue);
  race_font::draw(c, 5, 35, "TURBO", grey(10), 0);
  if (gun) {
    well(c, 1, 41, 62, 6);
    well(c, 4, 47, 55, 3);
    bar(c, 4, 58, 47, 49, kAmber);
    c.set(60, 48, grey(6));
    c.set(61, 48, grey(6));
  } else {
    well(c, 4, 42, 58, 8);
    race_font::draw(c, 5, 43, "LAP", grey(7), 0);
    race_font::draw(c, 33, 43, ":", grey(7), 0);
    race_font::draw(c, 46, 43, ".", grey(7), 0);
  }
  // Damage picture area, damage percentage, laps and position.
  c.rect(0, 50, 64, 21, grey(0));
  well(c, 2, 72, 28, 10);
  race_font::draw(c, 23, 75, "%", grey(9));
  race_font::draw(c, 3, 84, "LAP", grey(8));
  well(c, 2, 90, 8, 10);
  well(c, 21, 90, 8, 10);
  race_font::draw(c, 12, 92, "/", grey(9));
  c.rect(32, 72, 32, 32, grey(0));
  bevel(c, 32, 72, 32, 32);
  return c;
}

Canvas small_board(int car) {
  Canvas c(ra::kPanelWidth, 32, static_cast<uint8_t>(kSteel + 2));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      if (((x + y) & 3) == 0) c.set(x, y, static_cast<uint8_t>(kSteel + 3));
  c.rect(0, 0, 64, 9, car_ramp(car, 2));
  c.rect(0, 8, 64, 1, car_ramp(car, 0));
  bevel(c, 0, 0, 64, 32);
  well(c, 4, 18, 8, 10);
  well(c, 26, 18, 8, 10);
  race_font::draw(c, 15, 20, "/", grey(9));
  c.rect(40, 8, 24, 24, grey(0));
  return c;
}

Canvas status_bar(int car, bool gun) {
  Canvas c(ra::kPanelWidth, 32, static_cast<uint8_t>(kSteel + 2));
  bevel(c, 0, 0, 64, 32);
  c.rect(1, 1, 62, 5, car_ramp(car, 2));
  well(c, 4, 7, 58, 7);
  bar(c, 4, 61, 7, 13, kBlue);
  if (gun) {
    well(c, 4, 19, 55, 3);
    bar(c, 4, 58, 19, 21, kAmber);
  } else {
    well(c, 4, 15, 58, 7);
    race_font::draw(c, 5, 16, "LAP", grey(7), 0);
  }
  well(c, 30, 22, 26, 10);
  race_font::draw(c, 57, 25, "%", grey(9));
  return c;
}

Bytes boards() {
  Bytes out;
  for (int car = 0; car < 4; ++car) {
    Canvas big = large_board(car, true), small = small_board(car);
    out.insert(out.end(), big.pixels().begin(), big.pixels().end());
    out.insert(out.end(), small.pixels().begin(), small.pixels().end());
  }
  for (int car = 0; car < 4; ++car) {
    Canvas big = large_board(car, false);
    out.insert(out.end(), big.pixels().begin(), big.pixels().end());
  }
  return out;
}

Bytes status_bars() {
  Bytes out;
  for (bool gun : {true, false})
    for (int car = 0; car < 4; ++car) {
      Canvas c = status_bar(car, gun);
      out.insert(out.end(), c.pixels().begin(), c.pixels().end());
    }
  return out;
}

// The car model from above, from whole to wrecked over six frames, for each
// car index: dents, then cracked glass, smoke, flames and a burnt shell.
Bytes damage_pictures(int model) {
  const int w = 64, h = ra::kDamageFrameHeight;
  const double lengths[7] = {30, 36, 35, 37, 33, 36, 38}, widths[7] = {17, 17, 16, 18, 16, 18, 19};
  double scale = std::min(58 / lengths[model], 19.5 / widths[model]);
  Bytes portrait = car_portrait(model, w, h, scale);
  Bytes out;
  for (int car = 0; car < 4; ++car)
    for (int f = 0; f < ra::kDamageFrames; ++f)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          uint8_t v = portrait[static_cast<size_t>(y) * w + x];
          double dent = track::value_noise(x, y, 3, 300 + model);
          double rnd = track::hash01(x, y, 310 + model);
          bool body = v >= ra::kBodyFirst && v <= ra::kBodyLast;
          bool glass = v >= kGrey && v <= kGrey + 4;
          if (body && f >= 1 && dent > 0.86 - 0.07 * f) v = static_cast<uint8_t>(std::max<int>(ra::kBodyFirst, v - 3));
          if (glass && f >= 2 && rnd > 0.8 - 0.08 * f) v = grey(8);
          if (body && f == 5) v = grey(static_cast<int>(dent * 4));
          if (v != 0 && f >= 4 && dent > 0.9 - 0.05 * (f - 4) && rnd > 0.4) v = static_cast<uint8_t>(kFire + 3 + static_cast<int>(rnd * 5));
          if (v >= ra::kBodyFirst && v <= ra::kBodyLast) v = static_cast<uint8_t>(v + ra::kBodyStride * car);
          if (v == 0) {
            double puff = track::value_noise(x * 1.3, y * 1.3 + f * 3, 4, 320);
            bool smoke = f >= 3 && puff > 1.02 - 0.12 * f && std::abs(x - 34) < 6 + f * 4;
            v = smoke ? grey(2 + static_cast<int>(puff * 3)) : grey(0);
          }
          out.push_back(v);
        }
  return out;
}

// Digits 0..9, bold, 8 x 10: each a 6 x 9 pattern with a shadow.
Bytes big_digits() {
  static const char* const kDigits[10][9] = {
      {" #### ", "##  ##", "##  ##", "##  ##", "##  ##", "##  ##", "##  ##", "##  ##", " #### "},
      {"  ##  ", " ###  ", "  ##  ", "  ##  ", "  ##  ", "  ##  ", "  ##  ", "  ##  ", " #### "},
      {" #### ", "##  ##", "    ##", "   ## ", "  ##  ", " ##   ", "##    ", "##    ", "######"},
      {" #### ", "##  ##", "    ##", "    ##", "  ### ", "    ##", "    ##", "##  ##", " #### "},
      {"   ## ", "  ### ", " # ## ", "#  ## ", "######", "   ## ", "   ## ", "   ## ", "   ## "},
      {"######", "##    ", "##    ", "##### ", "    ##", "    ##", "    ##", "##  ##", " #### "},
      {" #### ", "##  ##", "##    ", "##### ", "##  ##", "##  ##", "##  ##", "##  ##", " #### "},
      {"######", "    ##", "    ##", "   ## ", "   ## ", "  ##  ", "  ##  ", "  ##  ", "  ##  "},
      {" #### ", "##  ##", "##  ##", " #### ", "##  ##", "##  ##", "##  ##", "##  ##", " #### "},
      {" #### ", "##  ##", "##  ##", "##  ##", " #####", "    ##", "    ##", "##  ##", " #### "}};
  Bytes out(ra::kBigDigits.bytes, 0);
  for (int g = 0; g < 10; ++g) {
    uint8_t* cell = out.data() + g * 80;
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 6; ++x)
        if (kDigits[g][y][x] == '#') {
          if (cell[(y + 1) * 8 + x + 1] == 0) cell[(y + 1) * 8 + x + 1] = kShade;
        }
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 6; ++x)
        if (kDigits[g][y][x] == '#') cell[y * 8 + x] = y < 4 ? grey(10) : grey(8);
  }
  return out;
}

// A drum of the places 1..4 rolling by: frame f shows place f / 7 + 1 when f is a multiple of 7.
Bytes position_drum(const ra::Sprite& s, int scale) {
  const int side = s.width, pitch = side;
  Canvas strip(side, pitch * 5, grey(0));
  const uint8_t colours[4] = {static_cast<uint8_t>(kAmber + 6), grey(9), static_cast<uint8_t>(kOrange), grey(6)};
  for (int p = 0; p < 4; ++p) {
    std::string t = std::to_string(p + 1);
    int tw = raster::Canvas::text_width(t, scale);
    int x = (side - tw) / 2, y = p * pitch + (pitch - 7 * scale) / 2;
    strip.text_shadowed(x, y, t, scale, colours[p], kShade);
  }
  Bytes out;
  for (int f = 0; f < s.frames; ++f) {
    int off = f * pitch / 7;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        uint8_t v = strip.get(x, std::min(off + y, pitch * 5 - 1));
        // The drum's curve: dimmer toward its top and bottom edges.
        if ((y < 3 || y >= side - 3) && v != grey(0)) v = grey(3);
        out.push_back(y == 0 || y == side - 1 ? static_cast<uint8_t>(kSteel + 3) : v);
      }
  }
  return out;
}

Bytes place_numbers() {
  Bytes out;
  for (int p = 1; p <= 4; ++p) {
    Canvas c(16, 16, 0);
    c.text_shadowed(1, 4, std::to_string(p), 1, grey(10), kShade);
    race_font::draw(c, 7, 6, p == 1 ? "ST" : p == 2 ? "ND" : p == 3 ? "RD" : "TH");
    out.insert(out.end(), c.pixels().begin(), c.pixels().end());
  }
  return out;
}

Bytes finish_flag() {
  const auto& s = ra::kFinishFlag;
  Canvas c(s.width, s.height, 0);
  c.rect(1, 1, 2, 27, grey(8));
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 18; ++x) {
      int wave = static_cast<int>(std::lround(std::sin(x * 0.45) * 1.2));
      c.set(3 + x, 2 + y + wave, ((x / 3 + y / 3) & 1) ? grey(0) : grey(10));
    }
  return c.pixels();
}

Bytes mine_icon() {
  Canvas c(8, 6, 0);
  c.ellipse(3, 3, 3, 2, grey(2));
  c.set(3, 2, static_cast<uint8_t>(kRed + 7));
  c.set(0, 3, grey(7));
  c.set(7, 3, grey(7));
  c.set(3, 0, grey(7));
  c.set(2, 2, grey(5));
  return c.pixels();
}

Bytes wreck_overlay() {
  Canvas c(64, 32, 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      if (((x + y) % 6) < 2) c.set(x, y, grey(0));
  c.rect(6, 11, 52, 11, grey(0));
  race_font::draw(c, 11, 14, "WRECKED", static_cast<uint8_t>(kRed + 6));
  return c.pixels();
}

Bytes damage_strip() {
  Canvas c(64, 9, 0);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 64; ++x) c.set(x, y, ((x + y) / 3) % 2 ? static_cast<uint8_t>(kRed + 3) : grey(0));
  return c.pixels();
}

}  // namespace

void add_panel_pictures(bpa_format::Writer& panel) {
  add_bpk_sized(panel, ra::kBoards, boards(), ra::kBoardsBytes);
  for (int model = 0; model < 6; ++model) add_bpk_sized(panel, ra::kDamageNames[model], damage_pictures(model), ra::kDamageBytes);
  add_bpk_sized(panel, ra::kStatusBar, status_bars(), ra::kStatusBarBytes);
  const std::pair<const ra::Sprite&, Bytes> pictures[] = {
      {ra::kWreckOverlay, wreck_overlay()},
      {ra::kBigDigits, big_digits()},
      {ra::kTinyFont, race_font::sheet()},
      {ra::kPlaceNumbers, place_numbers()},
      {ra::kOwnPosition, position_drum(ra::kOwnPosition, 4)},
      {ra::kOtherPosition, position_drum(ra::kOtherPosition, 3)},
      {ra::kFinishFlag, finish_flag()},
      {ra::kMineIcon, mine_icon()},
      {ra::kDamageStrip, damage_strip()},
  };
  for (const auto& [sprite, pixels] : pictures) add_bpk_sized(panel, sprite.name, pixels, sprite.bytes);
}
