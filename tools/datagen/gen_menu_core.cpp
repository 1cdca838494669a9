// The core's share of "MENU.BPA": the menu palette with its index roles, the
// car-colour and copper palettes, every font sheet and the frame-box corners.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "format/fonts.h"
#include "tools/datagen/datagen.h"

namespace {

// Our own 5x8 pixel font: capitals and digits on rows 0 to 6, lower case from
// row 2 with descenders on row 7. Code 127 is the text-entry cursor.
constexpr int kGridW = 5;
constexpr int kGridH = 8;
constexpr const char* kGlyphs[96][kGridH] = {
    {".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."},  // 32 ' '
    {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#..", "....."},  // 33 '!'
    {".#.#.", ".#.#.", ".#.#.", ".....", ".....", ".....", ".....", "....."},  // 34 '"'
    {".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#.", "....."},  // 35 '#'
    {"..#..", ".####", "#.#..", ".###.", "..#.#", "####.", "..#..", "....."},  // 36 '$'
    {"##..#", "##..#", "...#.", "..#..", ".#...", "#..##", "#..##", "....."},  // 37 '%'
    {".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#", "....."},  // 38 '&'
    {"..#..", "..#..", ".#...", ".....", ".....", ".....", ".....", "....."},  // 39 "'"
    {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#.", "....."},  // 40 '('
    {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#...", "....."},  // 41 ')'
    {".....", "..#..", "#.#.#", ".###.", "#.#.#", "..#..", ".....", "....."},  // 42 '*'
    {".....", "..#..", "..#..", "#####", "..#..", "..#..", ".....", "....."},  // 43 '+'
    {".....", ".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."},  // 44 ','
    {".....", ".....", ".....", "#####", ".....", ".....", ".....", "....."},  // 45 '-'
    {".....", ".....", ".....", ".....", ".....", ".##..", ".##..", "....."},  // 46 '.'
    {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#....", "....."},  // 47 '/'
    {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###.", "....."},  // 48 '0'
    {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", "..#..", "....."},  // 49 '1'
    {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####", "....."},  // 50 '2'
    {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###.", "....."},  // 51 '3'
    {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#.", "....."},  // 52 '4'
    {"#####", "#....", "####.", "....#", "....#", "#...#", ".###.", "....."},  // 53 '5'
    {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###.", "....."},  // 54 '6'
    {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#...", "....."},  // 55 '7'
    {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###.", "....."},  // 56 '8'
    {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##..", "....."},  // 57 '9'
    {".....", ".##..", ".##..", ".....", ".##..", ".##..", ".....", "....."},  // 58 ':'
    {".....", ".##..", ".##..", ".....", ".##..", "..#..", ".#...", "....."},  // 59 ';'
    {"...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#.", "....."},  // 60 '<'
    {".....", ".....", "#####", ".....", "#####", ".....", ".....", "....."},  // 61 '='
    {".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#...", "....."},  // 62 '>'
    {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#..", "....."},  // 63 '?'
    {".###.", "#...#", "#.###", "#.#.#", "#.###", "#....", ".####", "....."},  // 64 '@'
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", "....."},  // 65 'A'
    {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####.", "....."},  // 66 'B'
    {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###.", "....."},  // 67 'C'
    {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###..", "....."},  // 68 'D'
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####", "....."},  // 69 'E'
    {"#####", "#....", "#....", "####.", "#....", "#....", "#....", "....."},  // 70 'F'
    {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####", "....."},  // 71 'G'
    {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", "....."},  // 72 'H'
    {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###.", "....."},  // 73 'I'
    {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##..", "....."},  // 74 'J'
    {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#", "....."},  // 75 'K'
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####", "....."},  // 76 'L'
    {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#", "....."},  // 77 'M'
    {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "....."},  // 78 'N'
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###.", "....."},  // 79 'O'
    {"####.", "#...#", "#...#", "####.", "#....", "#....", "#....", "....."},  // 80 'P'
    {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#", "....."},  // 81 'Q'
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#", "....."},  // 82 'R'
    {".####", "#....", "#....", ".###.", "....#", "....#", "####.", "....."},  // 83 'S'
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "....."},  // 84 'T'
    {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###.", "....."},  // 85 'U'
    {"#...#", "#...#", "#...#", ".#.#.", ".#.#.", ".#.#.", "..#..", "....."},  // 86 'V'
    {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#.", "....."},  // 87 'W'
    {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#", "....."},  // 88 'X'
    {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#..", "....."},  // 89 'Y'
    {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####", "....."},  // 90 'Z'
    {".###.", ".#...", ".#...", ".#...", ".#...", ".#...", ".###.", "....."},  // 91 '['
    {"#....", "#....", ".#...", "..#..", "...#.", "....#", "....#", "....."},  // 92 '\\'
    {".###.", "...#.", "...#.", "...#.", "...#.", "...#.", ".###.", "....."},  // 93 ']'
    {"..#..", ".#.#.", "#...#", ".....", ".....", ".....", ".....", "....."},  // 94 '^'
    {".....", ".....", ".....", ".....", ".....", ".....", ".....", "#####"},  // 95 '_'
    {".#...", "..#..", ".....", ".....", ".....", ".....", ".....", "....."},  // 96 '`'
    {".....", ".....", ".###.", "....#", ".####", "#...#", ".####", "....."},  // 97 'a'
    {"#....", "#....", "####.", "#...#", "#...#", "#...#", "####.", "....."},  // 98 'b'
    {".....", ".....", ".###.", "#....", "#....", "#...#", ".###.", "....."},  // 99 'c'
    {"....#", "....#", ".####", "#...#", "#...#", "#...#", ".####", "....."},  // 100 'd'
    {".....", ".....", ".###.", "#...#", "#####", "#....", ".###.", "....."},  // 101 'e'
    {"..##.", ".#..#", ".#...", "###..", ".#...", ".#...", ".#...", "....."},  // 102 'f'
    {".....", ".....", ".####", "#...#", "#...#", ".####", "....#", ".###."},  // 103 'g'
    {"#....", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#", "....."},  // 104 'h'
    {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###.", "....."},  // 105 'i'
    {"...#.", ".....", "..##.", "...#.", "...#.", "...#.", "#..#.", ".##.."},  // 106 'j'
    {"#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "....."},  // 107 'k'
    {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###.", "....."},  // 108 'l'
    {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "....."},  // 109 'm'
    {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#", "....."},  // 110 'n'
    {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###.", "....."},  // 111 'o'
    {".....", ".....", "####.", "#...#", "#...#", "####.", "#....", "#...."},  // 112 'p'
    {".....", ".....", ".####", "#...#", "#...#", ".####", "....#", "....#"},  // 113 'q'
    {".....", ".....", "#.##.", "##..#", "#....", "#....", "#....", "....."},  // 114 'r'
    {".....", ".....", ".####", "#....", ".###.", "....#", "####.", "....."},  // 115 's'
    {".#...", ".#...", "###..", ".#...", ".#...", ".#..#", "..##.", "....."},  // 116 't'
    {".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#", "....."},  // 117 'u'
    {".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#..", "....."},  // 118 'v'
    {".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#.", "....."},  // 119 'w'
    {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "....."},  // 120 'x'
    {".....", ".....", "#...#", "#...#", "#...#", ".####", "....#", ".###."},  // 121 'y'
    {".....", ".....", "#####", "...#.", "..#..", ".#...", "#####", "....."},  // 122 'z'
    {"...##", "..#..", "..#..", ".#...", "..#..", "..#..", "...##", "....."},  // 123 '{'
    {"..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "....."},  // 124 '|'
    {"##...", "..#..", "..#..", "...#.", "..#..", "..#..", "##...", "....."},  // 125 '}'
    {".....", ".....", ".#...", "#.#.#", "...#.", ".....", ".....", "....."},  // 126 '~'
    {"#####", "#####", "#####", "#####", "#####", "#####", "#####", "....."},  // 127 cursor
};

struct Rgb {
  int r, g, b;
};

void put(Bytes& pal, int index, Rgb c) {
  pal[index * 3] = static_cast<uint8_t>(std::clamp(c.r, 0, 63));
  pal[index * 3 + 1] = static_cast<uint8_t>(std::clamp(c.g, 0, 63));
  pal[index * 3 + 2] = static_cast<uint8_t>(std::clamp(c.b, 0, 63));
}

void ramp(Bytes& pal, int first, int count, Rgb from, Rgb to) {
  for (int i = 0; i < count; ++i) {
    int d = count > 1 ? count - 1 : 1;
    put(pal, first + i,
        {from.r + (to.r - from.r) * i / d, from.g + (to.g - from.g) * i / d, from.b + (to.b - from.b) * i / d});
  }
}

// A colour of full saturation at hue h (0 to 1) and value v (0 to 63).
Rgb hue(double h, double v, double sat = 1.0) {
  h -= std::floor(h);
  double x = h * 6.0;
  int sector = static_cast<int>(x) % 6;
  double f = x - std::floor(x);
  double p = v * (1 - sat), q = v * (1 - sat * f), t = v * (1 - sat * (1 - f));
  double r = 0, g = 0, b = 0;
  switch (sector) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
  return {static_cast<int>(std::lround(r)), static_cast<int>(std::lround(g)), static_cast<int>(std::lround(b))};
}

}  // namespace

// Index roles: 0 black; 1 shadow; 4 and 7 the frame colours; 16-31 pulsed;
// 64-95 the car ramps; 96-127 never faded; 128-175 greys, warm and cool
// ramps; 176-182 highlight; 192-223 the copper ramp (196 box interior);
// 224-239 greens; 240-247 skin; 248-255 the font inks (255 white).
Bytes menu_palette() {
  Bytes pal(768, 0);
  put(pal, 1, {3, 3, 5});
  put(pal, 2, {12, 12, 14});
  put(pal, 3, {24, 24, 28});
  put(pal, 4, {20, 30, 44});  // frame of an inactive box: steel blue
  put(pal, 5, {40, 40, 44});
  put(pal, 6, {50, 20, 12});
  put(pal, 7, {63, 50, 16});  // frame of an active box: gold
  ramp(pal, 8, 8, {10, 8, 20}, {40, 36, 56});
  ramp(pal, 16, 16, {30, 10, 0}, {63, 58, 20});  // pulsed: ember to yellow
  ramp(pal, 32, 16, {8, 5, 2}, {48, 34, 20});    // earth
  ramp(pal, 48, 16, {4, 8, 16}, {30, 44, 60});   // sky
  for (int n = 0; n < 16; ++n) {
    put(pal, 64 + n, {40 * (16 + 9 * n) / 160, 40 * (16 + 9 * n) / 160, 40 * (16 + 9 * n) / 160});
    put(pal, 80 + n, {40 + n * 23 / 16, 40 + n * 23 / 16, 40 + n * 23 / 16});
  }
  ramp(pal, 96, 16, {2, 4, 10}, {22, 30, 48});    // message area, steady
  ramp(pal, 112, 16, {30, 34, 40}, {63, 63, 63}); // message text, steady
  ramp(pal, 128, 16, {4, 4, 4}, {60, 60, 60});
  ramp(pal, 144, 16, {40, 0, 0}, {63, 60, 0});
  ramp(pal, 160, 16, {0, 0, 20}, {10, 60, 63});
  ramp(pal, 176, 7, {10, 8, 2}, {63, 56, 20});
  ramp(pal, 183, 9, {20, 0, 30}, {55, 30, 63});
  ramp(pal, 192, 32, {0, 0, 0}, {31, 20, 10});
  ramp(pal, 224, 16, {0, 12, 0}, {30, 63, 30});
  ramp(pal, 240, 8, {30, 18, 12}, {62, 48, 38});
  put(pal, 248, {30, 26, 20});  // kFontBigDim: dull brown, for entries that cannot be chosen
  put(pal, 249, {63, 36, 8});   // kFontBig: orange
  put(pal, 250, {63, 63, 24});  // kFontSmallHighlight: yellow
  put(pal, 251, {58, 58, 60});  // kFontSmall: light grey
  put(pal, 252, {24, 60, 63});  // kFontSmallAccent: cyan
  put(pal, 253, {36, 63, 36});  // kFontMedium: green
  put(pal, 254, {63, 63, 40});  // price digits
  put(pal, 255, {63, 63, 63});  // kFontBigBright: white
  return pal;
}

namespace {

// The colours a player can give the car: 32 hues in 8 strengths.
Bytes car_colour_palette() {
  Bytes pal(768, 0);
  for (int i = 0; i < 256; ++i) {
    int strength = i / 32;
    double sat = strength < 6 ? 1.0 : 0.45;
    put(pal, i, hue((i % 32) / 32.0, 28 + strength * 5, sat));
  }
  return pal;
}

// The copper cycle: one slow turn round the colour wheel over 512 steps.
Bytes copper_palette() {
  Bytes pal(1536, 0);
  for (int i = 0; i < 512; ++i) {
    Rgb c = hue(i / 512.0, 44 + 12 * std::sin(i * 6.283185307179586 / 128.0), 0.8);
    pal[i * 3] = static_cast<uint8_t>(std::clamp(c.r, 0, 63));
    pal[i * 3 + 1] = static_cast<uint8_t>(std::clamp(c.g, 0, 63));
    pal[i * 3 + 2] = static_cast<uint8_t>(std::clamp(c.b, 0, 63));
  }
  return pal;
}

struct FontStyle {
  int pen;         // stroke width and height in pixels
  int rows;        // pixel rows the grid's rows are spread over
  int grid_rows;   // grid rows used (8, or 7 without descenders)
  int left, top;   // margin inside the cell
  int shadow;      // shadow offset in pixels (0 none)
  int background;  // -1 see-through, else the colour of every other pixel
  int gap;         // pixels kept clear before the next glyph; -1: the grid's own width, centred (fixed pitch)
  int narrow_gap;  // the gap of a glyph that `gap` would leave under three pixels wide (0: no such glyphs)
};

// Draws glyph `g` into a cell of w x h. The grid's marks become pen-sized
// blocks joined by strokes to their neighbours (a diagonal only where no
// straight path already joins them), so the glyph can be spread over the
// width its advance gives without thinning or thickening a stroke.
void draw_glyph(Bytes& sheet, size_t at, int w, int h, int g, int advance, const FontStyle& st, uint8_t ink) {
  if (st.background >= 0) std::fill(sheet.begin() + at, sheet.begin() + at + w * h, st.background);
  auto mark = [&](int c, int r) {
    return c >= 0 && c < kGridW && r >= 0 && r < st.grid_rows && kGlyphs[g][r][c] == '#';
  };
  int c0 = kGridW, c1 = -1;
  for (int r = 0; r < st.grid_rows; ++r)
    for (int c = 0; c < kGridW; ++c)
      if (mark(c, r)) c0 = std::min(c0, c), c1 = std::max(c1, c);
  if (c1 < 0) return;
  int width;  // of the ink, without the shadow
  int x0 = st.left;
  if (st.gap < 0) {
    width = (c1 - c0 + 1) * st.pen;
    x0 += std::max(0, (advance - width - st.shadow) / 2);
  } else {
    width = std::max(1, advance - st.left - st.shadow - st.gap);
    if (st.narrow_gap > 0 && width < 3) {
      width = std::max(1, advance - st.left - st.shadow - st.narrow_gap);
      // A dot or a bar stands in the middle of its advance, apart from its
      // neighbours on both sides: a colon after a word starts a column.
      if (width <= st.pen) x0 += (advance - st.left - st.shadow - width) / 2;
    }
  }
  const int p = std::min(st.pen, width);  // a slot narrower than the pen takes a finer one
  auto col_x = [&](int c) {
    if (c1 == c0) return x0 + (width - p) / 2;
    return x0 + ((c - c0) * (width - p) * 2 + (c1 - c0)) / (2 * (c1 - c0));
  };
  auto row_y = [&](int r) {
    int span = st.rows - p, steps = st.grid_rows - 1;
    return st.top + (r * span * 2 + steps) / (2 * steps);
  };
  auto plot = [&](int x, int y, uint8_t colour, bool over) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t& px = sheet[at + y * w + x];
    if (over || px == 0 || px == st.background) px = colour;
  };
  // The pen moved from one mark's corner to another's, one pixel step at a time.
  auto stroke = [&](int xa, int ya, int xb, int yb, int off, uint8_t colour, bool over) {
    int dx = std::abs(xb - xa), dy = std::abs(yb - ya), steps = std::max(dx, dy);
    for (int i = 0; i <= steps; ++i) {
      int x = steps ? xa + ((xb - xa) * i * 2 + (xb > xa ? steps : -steps)) / (2 * steps) : xa;
      int y = steps ? ya + ((yb - ya) * i * 2 + (yb > ya ? steps : -steps)) / (2 * steps) : ya;
      for (int v = 0; v < p; ++v)
        for (int u = 0; u < p; ++u) plot(x + u + off, y + v + off, colour, over);
    }
  };
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0 && st.shadow == 0) continue;
    int off = pass == 0 ? st.shadow : 0;
    uint8_t colour = pass == 0 ? font_format::kShadow : ink;
    for (int r = 0; r < st.grid_rows; ++r)
      for (int c = 0; c < kGridW; ++c) {
        if (!mark(c, r)) continue;
        int x = col_x(c), y = row_y(r);
        stroke(x, y, x, y, off, colour, pass == 1);
        if (mark(c + 1, r)) stroke(x, y, col_x(c + 1), y, off, colour, pass == 1);
        if (mark(c, r + 1)) stroke(x, y, x, row_y(r + 1), off, colour, pass == 1);
        for (int side : {-1, 1})
          if (mark(c + side, r + 1) && !mark(c + side, r) && !mark(c, r + 1))
            stroke(x, y, col_x(c + side), row_y(r + 1), off, colour, pass == 1);
      }
  }
}

// Proportional fonts keep a gap of their own before the next glyph; the
// fixed-pitch medium font centres the grid's own width in its 9 pixels. The
// small font's letters start a row below the cell's top, so a line drawn right
// under a picture keeps a row clear of it (its descenders keep one row), and
// keep three pixels before the next glyph, so the screens' labels end clear of
// the value columns that follow them.
const FontStyle kBigStyle{3, 24, 8, 1, 3, 2, -1, 2, 0};
const FontStyle kSmallStyle{2, 16, 8, 0, 1, 0, -1, 3, 2};
const FontStyle kMediumStyle{1, 8, 8, 1, 2, 1, -1, -1, 0};
const FontStyle kPriceStyle{2, 12, 7, 1, 0, 1, 0, 1, 0};

Bytes font_sheet(const font_format::Sheet& s, uint8_t ink) {
  const int w = s.cell_width, h = s.cell_height;
  Bytes sheet(s.bytes, 0);
  if (static_cast<uint32_t>(s.glyphs * w * h) != s.bytes) throw std::runtime_error(std::string(s.entry) + ": size");
  for (int k = 0; k < s.glyphs; ++k) {
    size_t at = static_cast<size_t>(k) * w * h;
    if (s.id == 0) {
      int code = k == 0 ? '$' : '0' + (k - 1);
      draw_glyph(sheet, at, w, h, code - 32, font_format::kPriceAdvance[k], kPriceStyle, ink);
    } else if ((s.id & 0xFF) == 1) {
      draw_glyph(sheet, at, w, h, k, font_format::kBigAdvance[k], kBigStyle, ink);
    } else if ((s.id & 0xFF) == 2) {
      draw_glyph(sheet, at, w, h, k, font_format::kSmallAdvance[k], kSmallStyle, ink);
    } else {
      draw_glyph(sheet, at, w, h, k, font_format::kMediumAdvance, kMediumStyle, ink);
    }
  }
  return sheet;
}

// Four 32x20 corner sprites (top-left, top-right, bottom-left, bottom-right)
// that join the box's border lines: rows 1 and 13, columns 1 and 27.
Bytes corner_set(uint8_t border, uint8_t accent) {
  constexpr int W = 32, H = 20;
  Bytes set(4 * W * H, 0);
  for (int q = 0; q < 4; ++q) {
    bool right = q & 1, bottom = q & 2;
    int line_row = bottom ? 13 : 1, line_col = right ? 27 : 1;
    auto px = [&](int x, int y, uint8_t c) {
      if (x >= 0 && x < W && y >= 0 && y < H) set[q * W * H + y * W + x] = c;
    };
    // Border lines running out to the sprite's edges where the box continues them.
    for (int x = 0; x < W; ++x)
      if (right ? x <= line_col : x >= line_col) px(x, line_row, border);
    for (int y = 0; y < H; ++y)
      if (bottom ? y <= line_row : y >= line_row) px(line_col, y, border);
    // An inner line and a rivet in the corner.
    int dx = right ? -1 : 1, dy = bottom ? -1 : 1;
    for (int i = 2; i < 12; ++i) {
      px(line_col + dx * i, line_row + dy * 2, border);
      px(line_col + dx * 2, line_row + dy * i, border);
    }
    for (int a = 4; a <= 6; ++a)
      for (int b = 4; b <= 6; ++b) px(line_col + dx * a, line_row + dy * b, accent);
    px(line_col + dx * 5, line_row + dy * 5, border);
  }
  return set;
}

}  // namespace

void gen_menu_core(DataSet& ds) {
  bpa_format::Writer& menu = ds.archives["MENU.BPA"];
  add_raw(menu, "menu.pal", menu_palette(), 768);
  add_raw(menu, "copper.pal", car_colour_palette(), 768);
  add_raw(menu, "bgcop.pal", copper_palette(), 1536);
  for (int i = 0; i < font_format::kSheetCount; ++i)
    add_bpk(menu, font_format::kSheets[i].entry, font_sheet(font_format::kSheets[i], font_format::kInk[i]));
  add_bpk(menu, "corn3a.bpk", corner_set(7, 16));
  add_bpk(menu, "corn3b.bpk", corner_set(4, 3));
}
