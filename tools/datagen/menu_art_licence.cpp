// The licence card and its face box. The card leaves dark wells (the box
// interior colour) wherever the game draws and erases over it: the name, the
// colour slider and the weapons question, so that erasing never shows a seam.
#include "format/career_art.h"
#include "tools/datagen/menu_art.h"

using raster::Canvas;

namespace menu_art {

namespace {

constexpr int kW = career_art::kLicenceCardW, kH = career_art::kLicenceCardH;
constexpr uint8_t kPrint = career_art::kLicencePrint;
static_assert(kPrint == kGrey + 5, "the card's small print is a mid grey of the menu palette");

// A recessed well in the box colour with a light lower-right edge.
void well(Canvas& c, int x, int y, int w, int h) {
  c.rect(x - 2, y - 2, w + 4, h + 4, static_cast<uint8_t>(kGrey + 6));
  c.rect(x, y + h, w + 2, 2, static_cast<uint8_t>(kGrey + 14));
  c.rect(x + w, y, 2, h + 2, static_cast<uint8_t>(kGrey + 14));
  c.rect(x, y, w, h, kBox);
}

void label(Canvas& c, int x, int y, const std::string& text, int scale) {
  c.text(x, y, text, scale, static_cast<uint8_t>(kCool + 2));
}

Canvas licence_card() {
  Canvas c(kW, kH, static_cast<uint8_t>(kGrey + 11));
  // Security print: fine diagonal hatching a shade darker than the card.
  for (int k = -kH; k < kW; k += 9) c.line(k, kH, k + kH, 0, 1, static_cast<uint8_t>(kGrey + 10));
  c.frame(0, 0, kW, kH, 2, static_cast<uint8_t>(kGrey + 14));
  c.frame(2, 2, kW - 4, kH - 4, 1, static_cast<uint8_t>(kGrey + 7));

  // Title band, and the small print under it: the only rows of the card that
  // are neither greyed while the name is typed nor taken by the face, the
  // name, the colour or the car.
  c.rect(4, 4, kW - 8, 30, static_cast<uint8_t>(kCool + 3));
  c.rect(4, 34, kW - 8, 2, static_cast<uint8_t>(kWarm + 10));
  c.text_shadowed(14, 8, "RUINWAY DRIVING LICENCE", 3, static_cast<uint8_t>(kWarm + 13), static_cast<uint8_t>(kCool));
  c.text(kW - Canvas::text_width("CLASS X", 1) - 12, 22, "CLASS X", 1, static_cast<uint8_t>(kGrey + 14));
  c.text(14, 39, "VALID ON EVERY ROAD OF RUINWAY, PAVED OR NOT", 1, kPrint);
  c.text(14, 49, "NO REFUNDS. NO MERCY. KEEP THIS CARD WITH YOU AT ALL TIMES.", 1, kPrint);

  // Identity: the face box stands at (25, 60); name and colour to its right, the car on the right.
  label(c, 110, 70, "DRIVER'S NAME", 2);
  well(c, 105, 92, 307, 40);
  well(c, 101, 139, 294, 24);
  label(c, 110, 167, "CAR COLOUR", 1);
  c.text(300, 167, "ARROWS CHANGE IT", 1, kPrint);
  label(c, 420, 52, "YOUR CAR", 1);
  c.rect(414, 62, 100, 100, static_cast<uint8_t>(kGrey + 6));

  // The new career's question: weapons.
  c.rect(8, 180, kW - 16, 2, static_cast<uint8_t>(kCool + 3));
  label(c, 22, 211, "WEAPONS", 2);
  well(c, 132, 200, 245, 38);
  c.text(392, 205, "GUNS, MINES,", 1, static_cast<uint8_t>(kCool + 2));
  c.text(392, 215, "THE MARKET AND", 1, static_cast<uint8_t>(kCool + 2));
  c.text(392, 225, "DIRTY JOBS", 1, static_cast<uint8_t>(kCool + 2));
  return c;
}

// 68 x 102: the face's up arrow, a dark frame for the 64 x 64 face, the down arrow.
Canvas face_box() {
  Canvas c(68, 102, static_cast<uint8_t>(kGrey + 2));
  c.blit(arrow(68, 16, 'u', false), 0, 0);
  c.frame(0, 16, 68, 70, 2, static_cast<uint8_t>(kGrey + 8));
  c.blit(arrow(68, 16, 'd', false), 0, 86);
  return c;
}

}  // namespace

void add_licence_art(bpa_format::Writer& menu) {
  add_unpacked(menu, career_art::kLicenceCard, licence_card(), static_cast<size_t>(kW) * kH);
  add_unpacked(menu, "facesel1.bpk", face_box(), 6936);
}

}  // namespace menu_art
