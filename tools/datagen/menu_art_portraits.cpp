// The career's characters: the sponsor, the fixer, the reaper and the pill
// dealer of the dialogues (104 x 128), and the loan shark of the market and
// his collection (96 x 96). Each is a bust against a backdrop of his own trade.
#include <algorithm>
#include <cmath>

#include "tools/datagen/menu_art.h"

using raster::Canvas;
using raster::Point;

namespace menu_art {

namespace {

constexpr int kEarth = 32;  // 32..47 dark to light brown
constexpr int kSky = 48;    // 48..63 night blue
constexpr int kDusk = 8;    // 8..15 smoky violet

uint8_t c8(int v) { return static_cast<uint8_t>(v); }

// Shoulders and a neck for a bust centred on cx whose chin sits at chin_y.
void shoulders(Canvas& c, int cx, int chin_y, int half_width, uint8_t cloth, uint8_t shade) {
  int h = c.height();
  c.polygon({{cx - half_width, h}, {cx - half_width + 6, chin_y + 14}, {cx - 14, chin_y + 4}, {cx + 14, chin_y + 4},
             {cx + half_width - 6, chin_y + 14}, {cx + half_width, h}},
            cloth);
  c.line(cx - half_width + 8, chin_y + 20, cx - half_width + 4, h, 2, shade);
  c.line(cx + half_width - 8, chin_y + 20, cx + half_width - 4, h, 2, shade);
}

// Eyes looking at the viewer, with brows; `squint` narrows them.
void eyes(Canvas& c, int cx, int y, int gap, bool squint, uint8_t brow) {
  for (int s : {-1, 1}) {
    int ex = cx + s * gap;
    c.ellipse(ex, y, 4, squint ? 1 : 2, kWhite);
    c.rect(ex - 1, y - (squint ? 0 : 1), 2, squint ? 1 : 3, c8(kGrey));
    c.line(ex - 5, y - 5 + (s > 0 ? 1 : 0), ex + 5, y - 5 + (s > 0 ? 0 : 1), 2, brow);
  }
}

Canvas sponsor() {
  Canvas c(104, 128, c8(kSky));
  // A night skyline through the office window.
  c.vgradient(0, 127, kSky + 1, kSky + 6);
  raster::Rng rng(31);
  for (int x = 0; x < 104; x += 13) {
    int top = rng.range(18, 60);
    c.rect(x, top, 12, 128 - top, c8(kSky));
    for (int wy = top + 4; wy < 120; wy += 7)
      for (int wx = x + 2; wx < x + 10; wx += 4)
        if (rng.range(0, 2)) c.rect(wx, wy, 2, 3, c8(kWarm + 13));
  }
  c.rect(0, 0, 104, 3, c8(kGrey + 3));
  c.rect(50, 0, 3, 128, c8(kGrey + 3));
  // Suit, shirt and a red tie.
  shoulders(c, 52, 76, 52, c8(kGrey + 2), c8(kGrey + 1));
  c.polygon({{42, 80}, {52, 110}, {62, 80}}, c8(kGrey + 15));
  c.polygon({{49, 82}, {55, 82}, {57, 112}, {52, 118}, {47, 112}}, c8(kWarm + 3));
  c.polygon({{36, 84}, {46, 84}, {51, 112}}, c8(kGrey + 4));
  c.polygon({{68, 84}, {58, 84}, {53, 112}}, c8(kGrey + 4));
  // Head: a wide jaw, slicked hair, shades and a fat cigar in the grin.
  c.rect(45, 66, 14, 14, c8(kSkin + 3));
  c.ellipse(52, 50, 21, 26, c8(kSkin + 4));
  c.ellipse(52, 28, 22, 10, c8(kGrey + 1));
  c.rect(31, 28, 5, 14, c8(kGrey + 1));
  c.rect(68, 28, 5, 14, c8(kGrey + 1));
  c.line(36, 25, 66, 22, 1, c8(kGrey + 5));
  c.rect(36, 42, 14, 7, c8(kGrey));
  c.rect(54, 42, 14, 7, c8(kGrey));
  c.rect(50, 43, 4, 2, c8(kGrey));
  c.rect(38, 43, 4, 2, c8(kCool + 12));
  c.rect(56, 43, 4, 2, c8(kCool + 12));
  c.rect(51, 50, 3, 8, c8(kSkin + 2));
  c.polygon({{42, 62}, {62, 62}, {58, 67}, {46, 67}}, kWhite);
  c.line(42, 62, 62, 62, 1, c8(kSkin));
  c.line(60, 64, 84, 58, 4, c8(kEarth + 6));
  c.disc(85, 58, 2, c8(kWarm + 10));
  c.disc(90, 50, 3, c8(kGrey + 8));
  c.disc(94, 42, 4, c8(kGrey + 6));
  // A gold ring on the hand that signs the cheques.
  c.ellipse(22, 118, 10, 8, c8(kSkin + 3));
  c.rect(18, 112, 8, 3, c8(kWarm + 14));
  return c;
}

Canvas pill_dealer() {
  Canvas c(104, 128, c8(kEarth + 2));
  // A brick wall in a back alley.
  for (int y = 0; y < 128; y += 8) {
    c.rect(0, y, 104, 1, c8(kEarth));
    for (int x = (y / 8) % 2 ? 0 : 10; x < 104; x += 20) c.rect(x, y, 1, 8, c8(kEarth));
  }
  raster::Rng rng(57);
  for (int i = 0; i < 60; ++i) {
    const int y = rng.range(0, 127);
    c.set(rng.range(0, 103), y, c8(kEarth + 4));
  }
  c.text(4, 2, "PILLZ", 2, c8(kGreen + 9));
  // A hood drawn low over the face, a green jacket.
  shoulders(c, 52, 78, 50, c8(kGreen + 3), c8(kGreen + 1));
  c.ellipse(52, 52, 30, 36, c8(kGreen + 4));
  c.ellipse(52, 56, 20, 26, c8(kGrey + 1));
  c.ellipse(52, 62, 16, 20, c8(kSkin + 1));
  c.polygon({{36, 48}, {68, 48}, {66, 56}, {38, 56}}, c8(kGrey + 1));
  eyes(c, 52, 58, 7, true, c8(kGrey + 1));
  c.rect(51, 62, 2, 6, c8(kSkin));
  c.line(45, 72, 59, 70, 1, c8(kGrey + 2));
  c.rect(44, 74, 16, 3, c8(kGrey + 3));  // stubble
  c.line(41, 88, 41, 110, 1, kWhite);     // hood strings
  c.line(63, 88, 63, 110, 1, kWhite);
  // The goods, held up in an open hand.
  c.ellipse(80, 112, 14, 10, c8(kSkin + 2));
  c.rect(73, 90, 14, 20, c8(kWarm + 9));
  c.rect(72, 86, 16, 5, kWhite);
  c.rect(75, 96, 10, 7, kWhite);
  c.text(76, 97, "RX", 1, c8(kWarm + 2));
  for (int k = 0; k < 3; ++k) c.ellipse(18 + k * 7, 118 - k * 2, 3, 2, c8(kCool + 12 - k * 3));
  return c;
}

Canvas fixer() {
  Canvas c(104, 128, c8(kDusk + 1));
  // A smoky back room under a hanging lamp.
  c.vgradient(0, 127, kDusk + 3, kDusk);
  c.polygon({{30, 0}, {74, 0}, {96, 40}, {8, 40}}, c8(kDusk + 4));
  c.rect(50, 0, 4, 6, c8(kGrey + 2));
  for (int k = 0; k < 5; ++k) c.ellipse(16 + k * 18, 20 + (k % 2) * 8, 10, 4, c8(kDusk + 5));
  // Trench coat with raised collar.
  shoulders(c, 52, 80, 52, c8(kEarth + 7), c8(kEarth + 4));
  c.polygon({{30, 88}, {44, 80}, {50, 112}}, c8(kEarth + 9));
  c.polygon({{74, 88}, {60, 80}, {54, 112}}, c8(kEarth + 9));
  c.polygon({{48, 84}, {56, 84}, {52, 104}}, c8(kGrey + 3));
  // A lean face with a scar, stubble and a fedora tipped low.
  c.rect(46, 70, 12, 12, c8(kSkin + 2));
  c.ellipse(52, 56, 18, 24, c8(kSkin + 3));
  c.rect(36, 70, 32, 10, c8(kSkin + 1));
  c.ellipse(52, 78, 12, 5, c8(kSkin + 1));
  eyes(c, 52, 52, 8, true, c8(kGrey + 2));
  c.line(62, 44, 66, 64, 1, c8(kWarm + 1));  // the scar
  c.rect(51, 56, 3, 9, c8(kSkin + 1));
  c.line(45, 70, 59, 70, 2, c8(kWarm + 1));
  c.ellipse(52, 38, 36, 6, c8(kGrey + 3));
  c.polygon({{34, 38}, {38, 14}, {52, 10}, {66, 14}, {70, 38}}, c8(kGrey + 3));
  c.polygon({{46, 14}, {52, 20}, {58, 14}}, c8(kGrey + 1));
  c.rect(35, 30, 34, 5, c8(kWarm + 1));
  // A cigarette and its smoke.
  c.line(58, 72, 70, 76, 2, kWhite);
  c.set(71, 76, c8(kWarm + 11));
  for (int k = 0; k < 4; ++k) c.disc(74 + k * 3, 70 - k * 8, 2 + k, c8(kDusk + 5 + (k % 2)));
  return c;
}

Canvas reaper() {
  Canvas c(104, 128, c8(kGrey));
  // Fog over a field of crosses.
  c.vgradient(60, 127, kGrey, kGrey + 3);
  for (int x = 6; x < 104; x += 22) {
    c.rect(x + 3, 96, 3, 22, c8(kGrey + 5));
    c.rect(x, 101, 9, 3, c8(kGrey + 5));
  }
  // The scythe behind him.
  c.line(88, 8, 80, 127, 3, c8(kEarth + 5));
  c.polygon({{88, 8}, {60, 2}, {30, 8}, {12, 22}, {36, 14}, {62, 12}, {86, 16}}, c8(kGrey + 13));
  c.line(14, 21, 60, 6, 1, kWhite);
  // Black robe and hood.
  shoulders(c, 50, 82, 52, c8(kGrey + 1), c8(kGrey + 2));
  c.ellipse(50, 54, 28, 36, c8(kGrey + 1));
  c.polygon({{24, 60}, {50, 14}, {76, 60}}, c8(kGrey + 1));
  c.ellipse(50, 58, 18, 24, c8(kGrey));
  // The skull, its sockets glowing.
  c.ellipse(50, 56, 14, 16, c8(kGrey + 13));
  c.rect(42, 66, 16, 10, c8(kGrey + 12));
  c.ellipse(44, 54, 4, 5, c8(kGrey));
  c.ellipse(56, 54, 4, 5, c8(kGrey));
  c.disc(44, 55, 1, c8(kWarm + 4));
  c.disc(56, 55, 1, c8(kWarm + 4));
  c.polygon({{50, 60}, {47, 66}, {53, 66}}, c8(kGrey));
  for (int k = 0; k < 5; ++k) c.rect(43 + k * 3, 70, 2, 5, kWhite);
  c.line(42, 72, 58, 72, 1, c8(kGrey + 4));
  // A bony hand on the snath.
  for (int k = 0; k < 4; ++k) c.rect(74 + k * 3, 88 + (k % 2), 2, 9, c8(kGrey + 12));
  return c;
}

Canvas loan_shark() {
  Canvas c(96, 96, c8(kGreen + 1));
  // Stacks of banknotes on the shelves of his back office.
  for (int y = 10; y < 96; y += 24) {
    c.rect(0, y + 14, 96, 3, c8(kEarth + 5));
    for (int x = 2; x < 96; x += 16) {
      c.rect(x, y + 4, 12, 10, c8(kGreen + 7));
      c.rect(x, y + 8, 12, 2, c8(kGreen + 11));
    }
  }
  // A pinstriped bulk with a gold chain.
  shoulders(c, 48, 66, 50, c8(kGrey + 3), c8(kGrey + 1));
  for (int x = 4; x < 92; x += 6) c.line(x, 80, x + (x < 48 ? -4 : 4), 95, 1, c8(kGrey + 6));
  c.polygon({{38, 70}, {48, 92}, {58, 70}}, c8(kGrey + 14));
  c.line(36, 72, 48, 88, 2, c8(kWarm + 14));
  c.line(60, 72, 48, 88, 2, c8(kWarm + 14));
  c.disc(48, 89, 3, c8(kWarm + 15));
  // A bald head, small mean eyes and a grin full of shark teeth.
  c.rect(38, 58, 20, 12, c8(kSkin + 3));
  c.ellipse(48, 40, 22, 24, c8(kSkin + 4));
  c.ellipse(42, 24, 8, 4, c8(kSkin + 6));  // the shine on his pate
  c.ellipse(26, 42, 3, 6, c8(kSkin + 3));
  c.ellipse(70, 42, 3, 6, c8(kSkin + 3));
  eyes(c, 48, 38, 8, true, c8(kGrey + 1));
  c.ellipse(48, 46, 4, 3, c8(kSkin + 2));
  c.rect(34, 52, 28, 9, c8(kGrey));
  for (int k = 0; k < 7; ++k) {
    c.polygon({{35 + k * 4, 52}, {39 + k * 4, 52}, {37 + k * 4, 57}}, kWhite);
    c.polygon({{35 + k * 4, 61}, {39 + k * 4, 61}, {37 + k * 4, 56}}, kWhite);
  }
  c.set(52, 55, c8(kWarm + 15));  // a gold tooth
  return c;
}

}  // namespace

void add_portraits(bpa_format::Writer& menu) {
  add_unpacked(menu, "spons1b.bpk", sponsor(), 104 * 128);
  add_unpacked(menu, "drugdeal.bpk", pill_dealer(), 104 * 128);
  add_unpacked(menu, "event_2.bpk", fixer(), 104 * 128);
  add_unpacked(menu, "reaper_x.bpk", reaper(), 104 * 128);
  add_unpacked(menu, "dealer2b.bpk", loan_shark(), 96 * 96);
}

}  // namespace menu_art
