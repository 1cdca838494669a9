// The pictures of the career's screens after the shop: the results and
// statistics panels with the standings table's rows, the class titles and
// points badges, the place plates and the finishers' cars in their row
// ramps; the sign-up line; the pre-race strip and drivers' panel; and the
// Adversary: his portrait, his challenge's heading, picture and escape box.
#include <algorithm>
#include <cmath>
#include <string>

#include "format/career_art.h"
#include "tools/datagen/menu_art.h"
#include "tools/datagen/menu_art_shop.h"

using raster::Canvas;

namespace menu_art {

namespace {

namespace art = career_art;
using shop::bevel;
using shop::cool;
using shop::green;
using shop::grey;
using shop::warm;

constexpr double kPi = 3.14159265358979323846;

uint8_t c8(int v) { return static_cast<uint8_t>(v); }

// The class colours: easy green, medium blue, hard red.
uint8_t class_tone(int race_class, int n) {
  // Holds n inside a 16-step ramp, so callers may ask past its end: class_titles() wants 10 + f
  // for its upper edge, which stays at 15 from f = 5 on.
  n = std::clamp(n, 0, 15);
  return race_class == 0 ? green(n) : race_class == 1 ? cool(n) : warm(n);
}

void chequer(Canvas& c, int x, int y, int w, int h, int cell, uint8_t a, uint8_t b) {
  // Cells are counted from (x, y), not from the canvas's corner, so the top left cell takes b and
  // its direct neighbours a, wherever the board stands.
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) c.set(x + xx, y + yy, ((xx / cell) + (yy / cell)) % 2 ? a : b);
}

// A dark metal plate: ruled body, bevelled edge, corners cut (colour 0).
Canvas metal_plate(int w, int h) {
  Canvas c(w, h, grey(2));
  for (int y = 3; y < h; y += 4) c.rect(2, y, w - 4, 1, grey(1));
  bevel(c, 0, 0, w, h, grey(6), grey(0));
  // The cut takes 3, 2 and 1 pixels from the outermost rows at the four corners. It comes after
  // the bevel, which would otherwise paint the corners again.
  for (int k = 0; k < 3; ++k) {
    c.rect(0, k, 3 - k, 1, kClear);
    c.rect(w - 3 + k, k, 3 - k, 1, kClear);
    c.rect(0, h - 1 - k, 3 - k, 1, kClear);
    c.rect(w - 3 + k, h - 1 - k, 3 - k, 1, kClear);
  }
  return c;
}

Canvas results_frame() {
  Canvas c(art::kResultsFrameW, art::kResultsFrameH, kClear);
  c.rect(8, 0, 38, art::kResultsFrameH, grey(2));
  bevel(c, 8, 0, 38, art::kResultsFrameH, grey(7), grey(0));
  chequer(c, 15, 6, 24, art::kResultsFrameH - 12, 6, kWhite, grey(0));
  // Rivets down both edges of the rail.
  for (int y = 10; y < art::kResultsFrameH - 6; y += 24) {
    // The rail covers x 8 to 45 and the chequer 15 to 38, so 11 and 42 are the middles of the two
    // seven-pixel margins.
    c.disc(11, y, 1, grey(9));
    c.disc(42, y, 1, grey(9));
  }
  return c;
}

Canvas results_panel() {
  Canvas c = metal_plate(art::kResultsPanelW, art::kResultsPanelH);
  c.rect(3, 3, art::kResultsPanelW - 6, 21, grey(1));
  c.rect(3, 24, art::kResultsPanelW - 6, 1, warm(9));
  // The band fills 17 of the last 20 rows; the 3 below it stay free for the plate's bevel and cut
  // corners.
  const int prompt_top = art::kResultsPanelH - 20;
  c.rect(3, prompt_top, art::kResultsPanelW - 6, 17, grey(1));
  c.rect(3, prompt_top - 1, art::kResultsPanelW - 6, 1, warm(9));
  return c;
}

Canvas table_cell(int w, bool player) {
  Canvas c(w, art::kRowH, player ? cool(5) : grey(3));
  c.rect(0, 0, w, 1, player ? cool(9) : grey(5));
  c.rect(0, art::kRowH - 1, w, 1, player ? cool(2) : grey(1));
  c.rect(0, 0, 1, art::kRowH, player ? cool(8) : grey(4));
  c.rect(w - 1, 0, 1, art::kRowH, player ? cool(2) : grey(1));
  return c;
}

Canvas class_titles(int race_class) {
  Canvas c(art::kTitleW, art::kTitleH * art::kTitleFrames, kClear);
  for (int f = 0; f < art::kTitleFrames; ++f) {
    const int top = f * art::kTitleH;
    // The frames are stacked downwards, with f lifting the whole shading by one step a frame.
    // Inside a frame y * 5 / kTitleH adds 0 to 4 from top to bottom, so frame 0 runs from tone 2
    // to tone 6.
    for (int y = 0; y < art::kTitleH; ++y) c.rect(0, top + y, art::kTitleW, 1, class_tone(race_class, 2 + f + y * 5 / art::kTitleH));
    c.rect(0, top, art::kTitleW, 1, class_tone(race_class, 10 + f));
    c.rect(0, top + art::kTitleH - 1, art::kTitleW, 1, class_tone(race_class, 1));
    chequer(c, 4, top + 4, 36, 12, 4, kWhite, grey(0));
    chequer(c, art::kTitleW - 40, top + 4, 36, 12, 4, kWhite, grey(0));
  }
  return c;
}

Canvas badge(int race_class) {
  Canvas c(art::kBadgeW, art::kBadgeH, class_tone(race_class, 6));
  c.rect(0, 0, art::kBadgeW, 1, class_tone(race_class, 12));
  c.rect(0, art::kBadgeH - 1, art::kBadgeW, 1, class_tone(race_class, 2));
  c.rect(art::kBadgeW - 1, 0, 1, art::kBadgeH, class_tone(race_class, 2));
  c.polygon({{2, 4}, {9, 9}, {2, 14}}, class_tone(race_class, 14));  // a pennant pointing at the points
  c.set(0, 0, kClear);
  c.set(0, art::kBadgeH - 1, kClear);
  return c;
}

Canvas place_plate() {
  Canvas c = metal_plate(art::kPlateW, art::kPlateH);
  // The medallion for the finishing place, the portrait well, the car stage
  // and the name strip.
  c.disc(18, 22, 16, warm(8));
  c.disc(18, 22, 14, grey(1));
  c.rect(32, 2, 68, 68, grey(0));
  // Dark before light, the reverse of the plate's own bevel, makes the portrait well look sunk
  // instead of raised.
  bevel(c, 32, 2, 68, 68, grey(0), grey(5));
  // The shade changes after thirteen rows: 2 to 14 get cool(1), 15 to 27 cool(2), 28 to 40
  // cool(3). The fourth shade ends up under the grey floor laid next from row 40.
  for (int y = 2; y < 54; ++y) c.rect(100, y, 100, 1, cool(std::clamp(1 + (y - 2) * 4 / 52, 1, 5)));
  c.rect(100, 40, 100, 14, grey(4));
  c.rect(100, 40, 100, 1, grey(7));
  c.rect(102, 55, 98, 16, grey(1));
  c.rect(102, 55, 98, 1, warm(9));
  return c;
}

// The finisher's car of one row: the body in that row's two ramps (8 shades
// of the colour, then 8 from it to white), on colour 0.
Canvas result_car(int model, int row) {
  Canvas c(art::kResultCarW, art::kResultCarH, kClear);
  shop::draw_lit_car(c, model, 0.8 * kPi, 2.0, 0.55, -1);
  // Squeezes the two 16-step car ramps into 16 colours from base: 64..79 become base + 0..7 and
  // 80..95 become base + 8..15, so 79 gives base + 7 and 80 gives base + 8. Other indices, colour
  // 0 included, stay as drawn.
  const int base = art::kRowRampBase[row];
  for (uint8_t& p : c.pixels()) {
    if (p >= kCar && p < kCar + 16) p = c8(base + (p - kCar) / 2);
    else if (p >= kCar + 16 && p < kCar + 32) p = c8(base + 8 + (p - kCar - 16) / 2);
  }
  return c;
}

Canvas result_cars() {
  // One tall column with a model's row colours kept together: model 1 in row 0 follows model 0's
  // last row. Whoever cuts a car out must use the same order.
  Canvas c(art::kResultCarW, art::kResultCarH * art::kResultCarModels * art::kResultCarRows, kClear);
  for (int m = 0; m < art::kResultCarModels; ++m)
    for (int r = 0; r < art::kResultCarRows; ++r)
      c.blit(result_car(m, r), 0, (m * art::kResultCarRows + r) * art::kResultCarH);
  return c;
}

Canvas signup_line() {
  Canvas c(art::kSignupLineW, art::kSignupLineH, warm(12));
  c.rect(0, 1, art::kSignupLineW, 1, warm(6));
  return c;
}

Canvas prep_strip() {
  Canvas c(art::kPrepStripW, art::kPrepStripH, grey(1));
  chequer(c, 0, 0, art::kPrepStripW, 8, 8, kWhite, grey(0));
  c.rect(0, 8, art::kPrepStripW, 2, warm(9));
  c.rect(0, art::kPrepStripH - 2, art::kPrepStripW, 2, warm(6));
  const std::string text = "START YOUR ENGINES";
  const int w = Canvas::text_width(text, 3);
  // A scratch canvas holding the text as a mask of ones, so that its pixels can be coloured by row
  // below.
  Canvas glyphs(w, 21, 0);
  glyphs.text(0, 0, text, 3, 1);
  const int x0 = (art::kPrepStripW - w) / 2;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < w; ++x) {
      if (!glyphs.get(x, y)) continue;
      // The shadow lies two pixels right and two down, where the scan arrives later. A letter
      // pixel there then overwrites it, so one pass serves both. The letters fade from index 31 on
      // row 0 to 21 on row 20, inside the pulsed range.
      c.set(x0 + x + 2, 20 + y + 2, grey(0));
      c.set(x0 + x, 20 + y, c8(kPulse + 15 - y * 10 / 20));
    }
  return c;
}

Canvas prep_panel() {
  Canvas c = metal_plate(art::kPrepPanelW, art::kPrepPanelH);
  c.rect(3, 3, art::kPrepPanelW - 6, 18, grey(1));
  c.text_centered(art::kPrepPanelW / 2, 6, "STARTING GRID", 2, warm(13));
  for (int k = 0; k < 4; ++k) {
    // The box and panel positions share one origin, so subtracting the panel's gives places on
    // this canvas. Moving the panel alone would shift the boxes on it.
    const int x = art::kDriverBoxX[k] - art::kPrepPanelX, y = art::kDriverBoxY[k] - art::kPrepPanelY;
    c.rect(x, y, art::kDriverBoxW, art::kDriverBoxH, grey(3));
    bevel(c, x, y, art::kDriverBoxW, art::kDriverBoxH, grey(7), grey(0));
    c.rect(x + 33, y + 3, 66, 66, grey(0));  // the portrait's well
    c.rect(x + 3, y + 73, art::kDriverBoxW - 6, 15, grey(1));  // the name strip
    c.rect(x + 3, y + 72, art::kDriverBoxW - 6, 1, warm(9));
    c.text(x + 6, y + 6, std::to_string(k + 1), 3, warm(12));
  }
  return c;
}

// The Adversary's fire-crowned head over his dark car: `side` pixels square
// for the portrait, or the challenge's larger picture.
void adversary_head(Canvas& c, int cx, int cy, int r) {
  // A fixed seed gives the same flames on every run, and a generator of its own leaves the
  // caller's random sequence alone.
  raster::Rng rng(666);
  // The crown of flames.
  for (int i = 0; i < 9; ++i) {
    // Nine flames fan from 0.1 to 0.9 of a half turn: the first stands about 0.86 r left of the
    // centre, the fifth on it, the ninth as far right. The sine makes the middle ones tallest, up
    // to 0.9 r above cy - r, before the random factor shortens them.
    const double a = kPi * (0.1 + 0.8 * i / 8.0);
    const int fx = cx - static_cast<int>(std::cos(a) * r * 0.9);
    const int top = cy - r - static_cast<int>(r * (0.5 + 0.4 * std::sin(a)) * (0.7 + 0.3 * rng.range(0, 10) / 10.0));
    c.polygon({{fx - r / 5, cy - r / 3}, {fx, top}, {fx + r / 5, cy - r / 3}}, warm(10 + i % 4));
    c.polygon({{fx - r / 10, cy - r / 3}, {fx, top + r / 3}, {fx + r / 10, cy - r / 3}}, warm(15));
  }
  // Helmet and visor, and the eyes that burn through it.
  c.ellipse(cx, cy, r, r * 11 / 10, grey(1));
  c.ellipse(cx - r / 4, cy - r / 3, r / 2, r / 3, grey(4));
  c.ellipse(cx, cy + r / 8, r * 3 / 4, r / 3, grey(0));
  // The + 1 counters the integer division at small sizes: r = 16 gives a half height of 2 instead
  // of 1, and r = 44 gives 4.
  c.ellipse(cx - r / 3, cy + r / 8, r / 6, r / 12 + 1, warm(14));
  c.ellipse(cx + r / 3, cy + r / 8, r / 6, r / 12 + 1, warm(14));
  c.rect(cx - r / 12, cy + r * 11 / 20, r / 6, r / 3, grey(3));
  // Horns.
  c.polygon({{cx - r * 4 / 5, cy - r / 2}, {cx - r * 13 / 10, cy - r * 3 / 2}, {cx - r / 2, cy - r * 3 / 4}}, grey(9));
  c.polygon({{cx + r * 4 / 5, cy - r / 2}, {cx + r * 13 / 10, cy - r * 3 / 2}, {cx + r / 2, cy - r * 3 / 4}}, grey(9));
}

Canvas adversary_face() {
  Canvas c(64, 64, warm(1));
  for (int y = 0; y < 64; y += 2) c.rect(0, y, 64, 1, warm(y < 32 ? 2 : 0));
  // Centred below the 64-pixel edge, so just the top of the ellipse shows, from row 54 down, as
  // shoulders.
  c.ellipse(32, 68, 28, 14, grey(2));
  adversary_head(c, 32, 36, 16);
  return c;
}

Canvas challenge_picture() {
  Canvas c(art::kChallengePictureW, art::kChallengePictureH, grey(0));
  for (int y = 0; y < 140; ++y) c.rect(0, y, art::kChallengePictureW, 1, warm(std::clamp(y / 12, 0, 9)));
  raster::Rng rng(13);
  for (int i = 0; i < 220; ++i) {
    // Colour and row are drawn into locals first because C++ leaves the order of evaluating
    // arguments open. With several draws inside the call, compilers could scatter the sparks
    // differently, and the output must be the same bytes everywhere.
    const uint8_t glow = warm(rng.range(8, 15));
    const int y = rng.range(0, 139);
    c.set(rng.range(0, 255), y, glow);
  }
  adversary_head(c, 128, 78, 44);
  // His car below, black with warm glints: the car ramps turned to greys.
  Canvas car(200, 96, kClear);
  shop::draw_lit_car(car, 6, 0.7 * kPi, 3.4, 0.55, -1);
  // The shade ramp 64..79 becomes grey(0) to grey(5) and the tint ramp 80..95 becomes warm(3) to
  // warm(8); for example 79 gives grey(5) and 95 gives warm(8). Other pixels keep their index.
  for (uint8_t& p : car.pixels())
    if (p >= kCar && p < kCar + 32) p = p < kCar + 16 ? grey((p - kCar) / 3) : warm(3 + (p - kCar - 16) / 3);
  c.rect(0, 170, art::kChallengePictureW, 58, grey(1));
  // At x 28 the 200-wide car is centred on 128, under the head. Its colour 0 is skipped, so the
  // ground painted just before shows round it.
  c.blit(car, 28, 128, kClear);
  bevel(c, 0, 0, art::kChallengePictureW, art::kChallengePictureH, warm(9), grey(0));
  return c;
}

Canvas challenge_heading() {
  Canvas c(art::kChallengeHeadingW, art::kChallengeHeadingH, kClear);
  c.text_centered(art::kChallengeHeadingW / 2 + 1, 2, "THE ADVERSARY CHALLENGES YOU", 2, grey(0));
  c.text_centered(art::kChallengeHeadingW / 2, 1, "THE ADVERSARY CHALLENGES YOU", 2, c8(kPulse + 12));
  return c;
}

Canvas escape_box() {
  Canvas c = metal_plate(art::kEscapeBoxW, art::kEscapeBoxH);
  // A key cap reading ESC, and what it does.
  c.rect(30, 12, 55, 34, grey(9));
  bevel(c, 30, 12, 55, 34, grey(13), grey(5));
  c.text_centered(57, 22, "ESC", 2, grey(1));
  c.text_centered(57, 58, "TO", 2, warm(13));
  c.text_centered(57, 76, "DECLINE", 2, warm(13));
  return c;
}

}  // namespace

void add_career_art(bpa_format::Writer& menu) {
  // The sizes given here repeat the constants that shape the canvases, so a picture's dimensions
  // must change in both places.
  add_unpacked(menu, art::kResultsFrame, results_frame(), art::kResultsFrameW * art::kResultsFrameH);
  add_unpacked(menu, art::kResultsPanel, results_panel(), art::kResultsPanelW * art::kResultsPanelH);
  // k has two meanings that merely share the count of three: a column of the standings table for
  // the row cells, and a race class for the titles and badges.
  for (int k = 0; k < 3; ++k) {
    add_unpacked(menu, art::kRowPlain[k], table_cell(art::kRowW[k], false), art::kRowW[k] * art::kRowH);
    add_unpacked(menu, art::kRowPlayer[k], table_cell(art::kRowW[k], true), art::kRowW[k] * art::kRowH);
    add_unpacked(menu, art::kClassTitles[k], class_titles(k), art::kTitleW * art::kTitleH * art::kTitleFrames);
    add_unpacked(menu, art::kBadges[k], badge(k), art::kBadgeW * art::kBadgeH);
  }
  add_unpacked(menu, art::kPlacePlate, place_plate(), art::kPlateW * art::kPlateH);
  add_unpacked(menu, art::kResultCars, result_cars(),
               art::kResultCarW * art::kResultCarH * art::kResultCarModels * art::kResultCarRows);
  add_unpacked(menu, art::kAdversaryFace, adversary_face(), 64 * 64);
  add_unpacked(menu, art::kSignupLine, signup_line(), art::kSignupLineW * art::kSignupLineH);
  add_unpacked(menu, art::kPrepStrip, prep_strip(), art::kPrepStripW * art::kPrepStripH);
  add_unpacked(menu, art::kPrepPanel, prep_panel(), art::kPrepPanelW * art::kPrepPanelH);
  add_unpacked(menu, art::kChallengeHeading, challenge_heading(), art::kChallengeHeadingW * art::kChallengeHeadingH);
  add_unpacked(menu, art::kChallengePicture, challenge_picture(), art::kChallengePictureW * art::kChallengePictureH);
  add_unpacked(menu, art::kEscapeBox, escape_box(), art::kEscapeBoxW * art::kEscapeBoxH);
  add_track_maps(menu);
}

}  // namespace menu_art
