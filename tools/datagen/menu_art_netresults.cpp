// The results panel of a network game: a dark plate with a title, column
// heads over the four player lines the game writes into it (number, name,
// points, money), and bands under those lines dark enough for both the
// highlight and the normal ink. Its corners are see-through.
#include <cstdlib>

#include "tools/datagen/menu_art.h"

using raster::Canvas;

namespace menu_art {

namespace {

constexpr int kW = 489, kH = 279;
// Where the game writes, in panel coordinates: the first line's top and the
// lines' pitch, and the columns of number, name, points and money.
constexpr int kFirstLine = 110, kPitch = 39, kLines = 4;
constexpr int kNumberX = 31, kNameX = 89, kPointsX = 297, kMoneyX = 384;
constexpr int kCorner = 12;

uint8_t grey(int n) { return static_cast<uint8_t>(kGrey + n); }
uint8_t cool(int n) { return static_cast<uint8_t>(kCool + n); }
uint8_t warm(int n) { return static_cast<uint8_t>(kWarm + n); }

// Leaves the four corners see-through, rounded with radius r.
void round_corners(Canvas& c, int r) {
  for (int y = 0; y < r; ++y)
    for (int x = 0; x < r; ++x) {
      const int dx = r - x, dy = r - y;
      if (dx * dx + dy * dy <= r * r) continue;
      c.set(x, y, kClear);
      c.set(kW - 1 - x, y, kClear);
      c.set(x, kH - 1 - y, kClear);
      c.set(kW - 1 - x, kH - 1 - y, kClear);
    }
}

// A strip of chequered squares, the finish flag's pattern.
void chequers(Canvas& c, int x, int y, int columns, int rows, int side) {
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i)
      c.rect(x + i * side, y + j * side, side, side, (i + j) % 2 ? grey(2) : grey(14));
}

Canvas results_panel() {
  Canvas c(kW, kH, cool(1));
  c.vgradient(0, kH - 1, cool(2), cool(0));
  c.frame(0, 0, kW, kH, 3, warm(11));
  c.frame(3, 3, kW - 6, kH - 6, 1, grey(1));

  // Title band with a chequered strip at either end.
  c.rect(4, 4, kW - 8, 46, cool(4));
  c.rect(4, 50, kW - 8, 2, warm(12));
  chequers(c, 10, 9, 4, 4, 9);
  chequers(c, kW - 10 - 36, 9, 4, 4, 9);
  c.text_shadowed((kW - Canvas::text_width("NETWORK GAME", 3)) / 2, 12, "NETWORK GAME", 3, warm(14), cool(0));
  c.text_centered(kW / 2, 38, "STANDING AFTER THE RACE", 1, grey(13));

  // Column heads over the lines.
  const int head = 74;
  c.text(kNumberX, head, "NO.", 2, cool(13));
  c.text(kNameX, head, "DRIVER", 2, cool(13));
  c.text(kPointsX, head, "POINTS", 2, cool(13));
  c.text(kMoneyX, head, "MONEY", 2, cool(13));
  c.rect(12, 94, kW - 24, 2, cool(8));

  // One band under each line, the ink's cell (12 rows) in its middle.
  for (int k = 0; k < kLines; ++k) {
    const int y = kFirstLine + kPitch * k - 7;
    c.rect(14, y, kW - 28, 26, grey(k % 2 ? 2 : 3));
    c.rect(14, y, kW - 28, 1, grey(6));
    c.rect(14, y + 25, kW - 28, 1, grey(1));
    c.rect(kNameX - 12, y + 3, 1, 20, grey(5));
    c.rect(kPointsX - 12, y + 3, 1, 20, grey(5));
    c.rect(kMoneyX - 12, y + 3, 1, 20, grey(5));
  }

  c.text_centered(kW / 2, kH - 20, "PRESS ENTER TO CONTINUE", 1, grey(9));
  round_corners(c, kCorner);
  return c;
}

}  // namespace

void add_net_results(bpa_format::Writer& menu) {
  add_unpacked(menu, "mp-res.bpk", results_panel(), static_cast<size_t>(kW) * kH);
}

}  // namespace menu_art
