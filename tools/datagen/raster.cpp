/*
 * Draws shapes and text into a canvas of one palette index per pixel, stored row by row from the
 * top. The shapes, text and copies end in set or rect, which drop whatever falls outside, so
 * callers may draw partly off the canvas. Later drawing covers earlier drawing, so the order of
 * calls decides what is seen. Palette entries are kept apart from the pixels, as levels of 0..63.
 */
#include "tools/datagen/raster.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace raster {

namespace {

// Each row must hold five characters, since text reads columns 0..4 without looking at the length.
struct Glyph {
  char ch;
  const char* rows[7];
};

// Our own 5x7 block letters ('#' set).
const Glyph kGlyphs[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"}},
    {'J', {"  ###", "    #", "    #", "    #", "    #", "#   #", " ### "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#### ", "    #", "    #", " ### ", "    #", "    #", "#### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {" ### ", "#    ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "    #", " ### "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
    {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {'=', {"     ", "     ", "#####", "     ", "#####", "     ", "     "}},
    {'\'', {"  #  ", "  #  ", " #   ", "     ", "     ", "     ", "     "}},
    {'"', {" # # ", " # # ", "     ", "     ", "     ", "     ", "     "}},
    {'/', {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "}},
    {'(', {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},
    {')', {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},
    {'&', {" ##  ", "#  # ", " ##  ", " #   ", "# # #", "#  # ", " ## #"}},
    {'%', {"##  #", "##  #", "   # ", "  #  ", " #   ", "#  ##", "#  ##"}},
    {'$', {"  #  ", " ####", "# #  ", " ### ", "  # #", "#### ", "  #  "}},
    {'#', {" # # ", " # # ", "#####", " # # ", "#####", " # # ", " # # "}},
    {'*', {"     ", "# # #", " ### ", "#####", " ### ", "# # #", "     "}},
};

const Glyph* find_glyph(char c) {
  // Small letters are drawn as capitals. The cast to unsigned char is needed because toupper is
  // undefined for negative values other than EOF.
  char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Glyph& g : kGlyphs)
    if (g.ch == u) return &g;
  // Characters without a picture, the space among them, give null, and text leaves a blank cell.
  return nullptr;
}

}  // namespace

void Palette::set(int index, Rgb c) {
  // An index outside 0..255 is ignored, so a ramp running past the end is simply cut short.
  if (index < 0 || index > 255) return;
  rgb[static_cast<size_t>(index) * 3 + 0] = static_cast<uint8_t>(std::clamp(c.r, 0, 63));
  rgb[static_cast<size_t>(index) * 3 + 1] = static_cast<uint8_t>(std::clamp(c.g, 0, 63));
  rgb[static_cast<size_t>(index) * 3 + 2] = static_cast<uint8_t>(std::clamp(c.b, 0, 63));
}

void Palette::ramp(int first, int count, Rgb from, Rgb to) {
  for (int i = 0; i < count; ++i) {
    // Both end colours are met exactly, as the divisor is one less than the count: 0 to 63 over
    // four entries gives 0, 21, 42, 63. A single entry divides by 1 and takes from.
    int d = count > 1 ? count - 1 : 1;
    set(first + i, {from.r + (to.r - from.r) * i / d, from.g + (to.g - from.g) * i / d,
                    from.b + (to.b - from.b) * i / d});
  }
}

// Neither side may be negative, as the cast to size_t would turn it into a huge size.
Canvas::Canvas(int width, int height, uint8_t fill)
    : w_(width), h_(height), px_(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

void Canvas::set(int x, int y, uint8_t c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  px_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)] = c;
}

uint8_t Canvas::get(int x, int y) const {
  // Outside the canvas reads as 0, which a caller cannot tell from a pixel of index 0.
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
  return px_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)];
}

void Canvas::fill(uint8_t c) { std::fill(px_.begin(), px_.end(), c); }

// Clips once and then writes straight to the pixels, without a test for each. With x = -2 and w =
// 5 it fills columns 0..2; a width or height of zero or less fills nothing.
void Canvas::rect(int x, int y, int w, int h, uint8_t c) {
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + w, w_), y1 = std::min(y + h, h_);
  for (int yy = y0; yy < y1; ++yy)
    for (int xx = x0; xx < x1; ++xx) px_[static_cast<size_t>(yy) * static_cast<size_t>(w_) + static_cast<size_t>(xx)] = c;
}

// The border lies inside the w by h box. Keep t within w and h, or the lower and right strips
// start before the box does.
void Canvas::frame(int x, int y, int w, int h, int t, uint8_t c) {
  rect(x, y, w, t, c);
  rect(x, y + h - t, w, t, c);
  rect(x, y, t, h, c);
  rect(x + w - t, y, t, h, c);
}

// The disc is 2r + 1 pixels across; radius 1 gives a plus of five pixels and radius 0 nothing.
void Canvas::disc(int cx, int cy, int r, uint8_t c) { ellipse(cx, cy, r, r, c); }

void Canvas::ellipse(int cx, int cy, int rx, int ry, uint8_t c) {
  if (rx <= 0 || ry <= 0) return;
  for (int dy = -ry; dy <= ry; ++dy)
    for (int dx = -rx; dx <= rx; ++dx) {
      // The ellipse equation multiplied through by rx² ry², which avoids fractions; long long
      // keeps the products from overflowing int. With rx = 3 and ry = 2, the row at dy = 1 needs 4
      // dx² + 9 <= 36, so dx runs from -2 to 2.
      long long lhs = static_cast<long long>(dx) * dx * ry * ry + static_cast<long long>(dy) * dy * rx * rx;
      if (lhs <= static_cast<long long>(rx) * rx * ry * ry) set(cx + dx, cy + dy, c);
    }
}

void Canvas::line(int x0, int y0, int x1, int y1, int thickness, uint8_t c) {
  int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  // One step per pixel of the longer axis leaves no gaps, and both ends are drawn. From (0, 0) to
  // (4, 2) the rows are 0, 0, 1, 1, 2.
  int steps = std::max(dx, dy);
  // An even thickness cannot be centred: 4 covers x - 2 to x + 1, leaning up and left.
  int half = thickness / 2;
  for (int i = 0; i <= steps; ++i) {
    // Equal end points give zero steps; the test avoids dividing by zero and leaves one dot.
    int x = steps ? x0 + (x1 - x0) * i / steps : x0;
    int y = steps ? y0 + (y1 - y0) * i / steps : y0;
    if (thickness <= 1)
      set(x, y, c);
    else
      rect(x - half, y - half, thickness, thickness, c);
  }
}

// Fills row by row between pairs of edge crossings, so areas the outline covers twice stay empty.
// The last point joins back to the first.
void Canvas::polygon(const std::vector<Point>& pts, uint8_t c) {
  if (pts.size() < 3) return;
  int ymin = pts[0].y, ymax = pts[0].y;
  for (const Point& p : pts) {
    ymin = std::min(ymin, p.y);
    ymax = std::max(ymax, p.y);
  }
  // Rows off the canvas are skipped before any edge is worked out.
  ymin = std::max(ymin, 0);
  ymax = std::min(ymax, h_ - 1);
  std::vector<int> xs;
  for (int y = ymin; y <= ymax; ++y) {
    xs.clear();
    // Rows are sampled at their middle, which no whole-numbered corner can lie on, so a corner is
    // never counted twice.
    double sy = y + 0.5;
    for (size_t i = 0; i < pts.size(); ++i) {
      const Point& a = pts[i];
      const Point& b = pts[(i + 1) % pts.size()];
      // A level edge fails both tests, so b.y - a.y below is never zero.
      if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy)) {
        double t = (sy - a.y) / (b.y - a.y);
        xs.push_back(static_cast<int>(a.x + t * (b.x - a.x) + 0.5));
      }
    }
    std::sort(xs.begin(), xs.end());
    // The right crossing is left out: corners (0, 0), (4, 0), (4, 3), (0, 3) fill columns 0..3 of
    // rows 0..2.
    for (size_t i = 0; i + 1 < xs.size(); i += 2)
      for (int x = xs[i]; x < xs[i + 1]; ++x) set(x, y, c);
  }
}

void Canvas::vgradient(int y0, int y1, int c0, int c1) {
  if (y1 < y0) return;
  // Both end rows are included, and the minimum of 1 lets a single row take c0. Indices are
  // blended as plain numbers, so c0 to c1 should be one ramp of the palette.
  int span = std::max(1, y1 - y0);
  for (int y = y0; y <= y1; ++y) rect(0, y, w_, 1, static_cast<uint8_t>(c0 + (c1 - c0) * (y - y0) / span));
}

int Canvas::text_width(const std::string& s, int scale) {
  // Each character takes six columns, the sixth a gap, and the last gap is dropped: two characters
  // at scale 3 are 36 - 3 = 33 wide.
  return s.empty() ? 0 : static_cast<int>(s.size()) * 6 * scale - scale;
}

int Canvas::text(int x, int y, const std::string& s, int scale, uint8_t c) {
  int pen = x;
  for (char ch : s) {
    if (const Glyph* g = find_glyph(ch)) {
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (g->rows[row][col] == '#') rect(pen + col * scale, y + row * scale, scale, scale, c);
    }
    // The pen moves on even when nothing was drawn, so the result agrees with text_width. A line
    // break is just another blank cell.
    pen += 6 * scale;
  }
  return text_width(s, scale);
}

void Canvas::text_centered(int cx, int y, const std::string& s, int scale, uint8_t c) {
  text(cx - text_width(s, scale) / 2, y, s, scale, c);
}

void Canvas::text_shadowed(int x, int y, const std::string& s, int scale, uint8_t c, uint8_t shadow) {
  // The offset is 1 up to scale 3 and 2 at scale 4, and the shadow reaches that far beyond
  // text_width.
  int off = std::max(1, scale / 2);
  // The shadow goes first so that the letters cover it.
  text(x + off, y + off, s, scale, shadow);
  text(x, y, s, scale, c);
}

// src should be a different canvas: copied onto itself with an offset, it would read pixels
// already overwritten.
void Canvas::blit(const Canvas& src, int x, int y, int transparent) {
  for (int yy = 0; yy < src.h_; ++yy)
    for (int xx = 0; xx < src.w_; ++xx) {
      uint8_t c = src.get(xx, yy);
      // A negative transparent copies every pixel; otherwise pixels of that index leave the target
      // as it was.
      if (transparent >= 0 && c == transparent) continue;
      set(x + xx, y + yy, c);
    }
}

}  // namespace raster
