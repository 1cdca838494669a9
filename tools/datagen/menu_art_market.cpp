// The underground market's goods: mines, spiked bumpers, rocket fuel and the
// sabotage kit, each on its shelf under a lamp, and the same shelves emptied
// with a "SOLD OUT" band; the market's title strips.
#include <string>

#include "format/market_art.h"
#include "tools/datagen/menu_art.h"

using raster::Canvas;

namespace menu_art {

namespace {

constexpr int S = market_art::kSide;

uint8_t c8(int v) { return static_cast<uint8_t>(v); }

// A dark steel locker with a lamp's cone of light and a shelf board.
Canvas shelf() {
  Canvas c(S, S, c8(kGrey + 2));
  c.polygon({{34, 0}, {62, 0}, {92, 80}, {4, 80}}, c8(kGrey + 3));
  c.rect(0, 80, S, 6, c8(kGrey + 6));
  c.rect(0, 86, S, 10, c8(kGrey + 1));
  c.frame(0, 0, S, S, 2, c8(kGrey + 5));
  for (int x : {5, 90})
    for (int y : {5, 90}) c.disc(x, y, 1, c8(kGrey + 9));
  c.rect(44, 0, 8, 4, c8(kWarm + 12));
  return c;
}

void mine(Canvas& c, int cx, int cy, int r) {
  for (int k = 0; k < 8; ++k) {
    static const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    c.line(cx, cy, cx + dx[k] * (r + 4), cy + dy[k] * (r + 4), 2, c8(kGrey + 9));
  }
  c.disc(cx, cy, r, c8(kGrey + 7));
  c.disc(cx - r / 3, cy - r / 3, r / 3, c8(kGrey + 11));
  c.disc(cx, cy, r / 3, c8(kWarm + 2));
  c.set(cx, cy, c8(kWarm + 13));
}

Canvas mines() {
  Canvas c = shelf();
  mine(c, 26, 66, 10);
  mine(c, 70, 66, 10);
  mine(c, 48, 60, 12);
  mine(c, 36, 36, 8);
  mine(c, 60, 36, 8);
  c.text_shadowed(6, 8, "X8", 2, c8(kWarm + 14), c8(kGrey));
  return c;
}

Canvas spikes() {
  Canvas c = shelf();
  // A bumper bar studded with steel thorns, its brackets below.
  for (int k = 0; k < 7; ++k) {
    int x = 10 + k * 12;
    c.polygon({{x, 48}, {x + 10, 48}, {x + 5, 22}}, c8(kGrey + 12));
    c.line(x + 5, 24, x + 5, 46, 1, c8(kGrey + 7));
  }
  c.rect(6, 48, 84, 14, c8(kGrey + 10));
  c.rect(6, 48, 84, 3, c8(kGrey + 14));
  c.rect(6, 59, 84, 3, c8(kGrey + 6));
  c.rect(20, 62, 8, 18, c8(kGrey + 5));
  c.rect(68, 62, 8, 18, c8(kGrey + 5));
  return c;
}

Canvas fuel() {
  Canvas c = shelf();
  // A red jerrycan with the flame mark.
  c.polygon({{24, 28}, {70, 28}, {74, 32}, {74, 80}, {22, 80}, {22, 32}}, c8(kWarm + 2));
  c.rect(26, 32, 44, 44, c8(kWarm + 4));
  c.line(28, 34, 68, 74, 2, c8(kWarm + 1));
  c.line(68, 34, 28, 74, 2, c8(kWarm + 1));
  c.rect(30, 16, 22, 12, c8(kGrey + 8));
  c.rect(34, 19, 14, 6, c8(kGrey + 2));
  c.rect(60, 18, 8, 10, c8(kGrey + 10));
  c.polygon({{48, 40}, {58, 56}, {54, 68}, {42, 68}, {38, 56}}, c8(kWarm + 15));
  c.polygon({{48, 50}, {53, 60}, {51, 66}, {45, 66}, {43, 60}}, c8(kWarm + 9));
  return c;
}

Canvas sabotage() {
  Canvas c = shelf();
  // A cut brake line, a wrench and a wheel nut rolling away.
  c.line(8, 30, 40, 38, 3, c8(kWarm + 3));
  c.line(56, 44, 88, 32, 3, c8(kWarm + 3));
  c.line(40, 38, 44, 36, 3, c8(kGrey + 11));
  c.line(52, 46, 56, 44, 3, c8(kGrey + 11));
  for (int k = 0; k < 5; ++k) c.line(47, 41, 40 + k * 4, 26 + (k % 2) * 4, 1, c8(kWarm + 14));
  c.line(18, 76, 70, 50, 5, c8(kGrey + 11));
  c.disc(74, 48, 9, c8(kGrey + 11));
  c.disc(77, 46, 4, c8(kGrey + 2));
  c.disc(14, 78, 7, c8(kGrey + 11));
  c.disc(12, 80, 3, c8(kGrey + 2));
  c.disc(82, 72, 6, c8(kGrey + 9));
  c.disc(82, 72, 2, c8(kGrey + 2));
  c.text_shadowed(6, 6, "SHH", 2, c8(kWarm + 14), c8(kGrey));
  return c;
}

// The same shelf with nothing on it but a red band across.
Canvas sold_out(int good) {
  Canvas c = shelf();
  static const char* const kLeft[4] = {"MINES", "BUMPERS", "FUEL", "SABOTAGE"};
  c.text_centered(S / 2, 64, kLeft[good], 1, c8(kGrey + 6));
  for (int k = -6; k <= 6; ++k) c.line(0, 70 + k, S, 22 + k, 1, c8(kWarm + 1));
  c.line(0, 63, S, 15, 1, c8(kWarm + 6));
  c.line(0, 77, S, 29, 1, c8(kWarm + 6));
  // The words along the band, one letter a step up.
  const std::string words = "SOLD OUT";
  for (size_t i = 0; i < words.size(); ++i) {
    int x = 9 + static_cast<int>(i) * 10;
    c.text(x, 60 - (x * 48) / S, std::string(1, words[i]), 2, kWhite);
  }
  return c;
}

Canvas goods() {
  Canvas strip(S, S * market_art::kFrames, c8(kGrey + 2));
  const Canvas on_sale[market_art::kGoodCount] = {mines(), spikes(), fuel(), sabotage()};
  for (int g = 0; g < market_art::kGoodCount; ++g) {
    strip.blit(on_sale[g], 0, S * market_art::on_sale_frame(g));
    strip.blit(sold_out(g), 0, S * market_art::sold_out_frame(g));
  }
  for (int f = 2 * market_art::kGoodCount; f < market_art::kFrames; ++f) strip.blit(shelf(), 0, S * f);
  return strip;
}

}  // namespace

void add_market_art(bpa_format::Writer& menu) {
  add_unpacked(menu, market_art::kGoods, goods(), static_cast<size_t>(market_art::kFrameBytes) * market_art::kFrames);
  add_unpacked(menu, "blacktx1.bpk", title_strip(16, "UNDERGROUND MARKET"), 640 * 16);
  add_unpacked(menu, "blacktx2.bpk", title_strip(16, "NETGAME UNDERGROUND MARKET"), 640 * 16);
}

}  // namespace menu_art
