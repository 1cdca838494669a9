// Drawing for the generated pictures: an 8-bit canvas with filled shapes,
// lines and a built-in 5x7 block font, and 6-bit palettes with ramps.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datagen/datagen.h"

namespace raster {

struct Rgb {
  int r, g, b;  // 0..63
};

struct Palette {
  Bytes rgb = Bytes(768, 0);
  void set(int index, Rgb c);
  // `count` entries from `first`, blending linearly from `from` to `to`.
  void ramp(int first, int count, Rgb from, Rgb to);
};

struct Point {
  int x, y;
};

class Canvas {
 public:
  Canvas(int width, int height, uint8_t fill = 0);
  int width() const { return w_; }
  int height() const { return h_; }
  const Bytes& pixels() const { return px_; }
  Bytes& pixels() { return px_; }

  void set(int x, int y, uint8_t c);
  uint8_t get(int x, int y) const;
  void fill(uint8_t c);
  void rect(int x, int y, int w, int h, uint8_t c);
  void frame(int x, int y, int w, int h, int thickness, uint8_t c);
  void disc(int cx, int cy, int r, uint8_t c);
  void ellipse(int cx, int cy, int rx, int ry, uint8_t c);
  void line(int x0, int y0, int x1, int y1, int thickness, uint8_t c);
  void polygon(const std::vector<Point>& pts, uint8_t c);
  // Rows y0..y1 shaded from colour index c0 to c1 (a ramp in the palette).
  void vgradient(int y0, int y1, int c0, int c1);
  // Block-font text; lower-case letters are drawn as capitals. `scale` is the
  // size of one font cell in pixels. Returns the width drawn.
  int text(int x, int y, const std::string& s, int scale, uint8_t c);
  void text_centered(int cx, int y, const std::string& s, int scale, uint8_t c);
  // Text with a one-cell drop shadow.
  void text_shadowed(int x, int y, const std::string& s, int scale, uint8_t c, uint8_t shadow);
  static int text_width(const std::string& s, int scale);
  // Copies `src` to (x, y); colour `transparent` (or -1 for none) is skipped.
  void blit(const Canvas& src, int x, int y, int transparent = -1);

 private:
  int w_, h_;
  Bytes px_;
};

// A cheap deterministic generator for textures and scatter. Draw each value
// into a statement of its own, never two in one call's arguments: compilers
// evaluate arguments in different orders, and the data set would differ.
// Where values are drawn last argument first (y before x), that is the order
// the data set has always been made in, kept so its bytes stay the same.
struct Rng {
  uint32_t state;
  explicit Rng(uint32_t seed) : state(seed ? seed : 1) {}
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1)); }
};

}  // namespace raster
