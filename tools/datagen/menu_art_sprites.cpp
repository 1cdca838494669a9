// Small pictures of the menus: the 50-frame cursor, the wipe mask, the chat
// separator, the driver faces, arrows, highlight corners and sliders.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "format/separator_art.h"
#include "tools/datagen/menu_art.h"

using raster::Canvas;
using raster::Point;

namespace menu_art {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Frames stacked top to bottom in one canvas, `w` wide.
Canvas stack(const std::vector<Canvas>& frames, int w, int h) {
  Canvas out(w, h * static_cast<int>(frames.size()), kClear);
  for (size_t i = 0; i < frames.size(); ++i) out.blit(frames[i], 0, static_cast<int>(i) * h);
  return out;
}

// A right-pointing arrow spinning about its long axis: it narrows as it turns
// (never below a third of its height) and shows a darker back face.
Canvas cursor_frame(int f) {
  Canvas c(20, 20, kClear);
  double a = 2.0 * kPi * f / 50.0;
  double k = std::cos(a);
  double squeeze = 0.3 + 0.7 * std::fabs(k);
  auto py = [&](double y) { return static_cast<int>(std::lround(10 + (y - 10) * squeeze)); };
  bool front = k >= 0;
  uint8_t edge = static_cast<uint8_t>(front ? kWarm + 9 : kWarm + 4);
  uint8_t face = static_cast<uint8_t>(front ? kWarm + 15 : kWarm + 8);
  c.polygon({{1, py(6)}, {10, py(6)}, {10, py(1)}, {19, 10}, {10, py(19)}, {10, py(14)}, {1, py(14)}}, edge);
  c.polygon({{3, py(8)}, {11, py(8)}, {11, py(4)}, {17, 10}, {11, py(16)}, {11, py(12)}, {3, py(12)}}, face);
  return c;
}

// Frame f reveals the pixels of a 15x15 tile nearest its centre first; frame 0 reveals all.
Bytes wipe_mask() {
  std::vector<int> order(225);
  std::iota(order.begin(), order.end(), 0);
  auto weight = [](int i) {
    int r = i / 15 - 7, c = i % 15 - 7;
    return (std::abs(r) + std::abs(c)) * 64 + ((r * 7 + c * 13) & 31);
  };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return weight(a) < weight(b); });
  Bytes mask(2250, 0);
  for (int f = 0; f < 10; ++f) {
    int shown = f == 0 ? 225 : (10 - f) * 225 / 10;
    for (int k = 0; k < shown; ++k) mask[f * 225 + order[k]] = 1;
  }
  return mask;
}

Canvas separator() {
  namespace art = separator_art;
  Canvas c(art::kW, art::kH, kClear);
  c.rect(0, 0, art::kW, 1, static_cast<uint8_t>(kGrey + 8));
  for (int y = 1; y < art::kBarRows - 1; ++y) c.rect(0, y, art::kW, 1, static_cast<uint8_t>(kWarm + 4 + (y - 1) * 2));
  c.rect(0, art::kBarRows - 1, art::kW, 1, static_cast<uint8_t>(kGrey + 1));
  for (int x = 6; x < art::kW; x += 40)
    c.polygon({{x, 1}, {x + 6, 1}, {x + 10, 2}, {x + 10, 3}, {x + 6, 4}, {x, 4}, {x + 4, 3}, {x + 4, 2}},
              static_cast<uint8_t>(kGrey + 2));
  // The chat hints stand in the gap.
  c.rect(art::kGapLeft, 0, art::kGapRight - art::kGapLeft, art::kH, kClear);
  return c;
}

// Twenty drivers: skin, hair and clothes vary with the index.
Canvas face(int i) {
  Canvas c(64, 64, static_cast<uint8_t>(kCool + 2 + i % 5));
  for (int y = 0; y < 64; y += 4) c.rect(0, y, 64, 1, static_cast<uint8_t>(kCool + 1 + i % 5));
  uint8_t skin = static_cast<uint8_t>(kSkin + i % 6);
  uint8_t hair = static_cast<uint8_t>((i % 4 == 0 ? kWarm + 2 : i % 4 == 1 ? kGrey + 1 : i % 4 == 2 ? kWarm + 12 : kGrey + 10));
  uint8_t shirt = static_cast<uint8_t>((i % 3 == 0 ? kWarm : i % 3 == 1 ? kGreen : kCool) + 6 + i % 5);
  c.ellipse(32, 64, 26, 14, shirt);                                  // shoulders
  c.rect(27, 44, 10, 8, skin);                                       // neck
  c.ellipse(32, 30, 14 + i % 3, 17, skin);                           // head
  if (i % 5 == 3) {
    c.ellipse(32, 20, 17, 12, static_cast<uint8_t>(kWarm + 1 + i % 3));  // helmet
    c.rect(15, 22, 34, 4, static_cast<uint8_t>(kGrey + 12));
  } else {
    c.ellipse(32, 17, 15 + i % 3, 8 + i % 4, hair);                  // hair
    if (i % 2) c.rect(17, 17, 4, 12 + i % 5, hair);                  // side locks
  }
  c.rect(24, 28, 5, 3, kWhite);
  c.rect(35, 28, 5, 3, kWhite);
  c.rect(26, 28, 2, 3, static_cast<uint8_t>(kGrey));
  c.rect(37, 28, 2, 3, static_cast<uint8_t>(kGrey));
  if (i % 4 == 1) c.frame(22, 26, 20, 7, 1, static_cast<uint8_t>(kGrey));  // glasses
  c.rect(31, 32, 2, 6, static_cast<uint8_t>(kSkin + 6));
  c.rect(27, 40, 10, 2, static_cast<uint8_t>(i % 2 ? kWarm + 1 : kGrey + 3));
  if (i % 6 == 2) c.rect(25, 42, 14, 4, hair);  // beard
  return c;
}

// Highlight corners: an L of 24x24 in the pulse colours, opening towards the box.
Canvas corners() {
  Canvas out(24, 96, kClear);
  for (int k = 0; k < 4; ++k) {
    Canvas c(24, 24, kClear);
    bool right = k & 1, bottom = k & 2;
    int x0 = right ? 14 : 0, y0 = bottom ? 14 : 0;
    c.rect(right ? 0 : 0, bottom ? 19 : 2, 24, 3, static_cast<uint8_t>(kPulse + 12));
    c.rect(right ? 19 : 2, 0, 3, 24, static_cast<uint8_t>(kPulse + 12));
    c.rect(x0 + 2, y0 + 2, 6, 6, static_cast<uint8_t>(kPulse + 15));
    out.blit(c, 0, k * 24);
  }
  return out;
}

Canvas slider(int w, int h, bool colours) {
  Canvas c(w, h, kClear);
  int y = h / 2 - 3;
  if (colours) {
    // The car colours in order: the slider strip shows the car ramps' source only approximately.
    for (int x = 0; x < w; ++x) c.rect(x, y, 1, 6, static_cast<uint8_t>(kCar + 4 + (x * 12) / w));
  } else {
    for (int x = 0; x < w; ++x) c.rect(x, y, 1, 6, static_cast<uint8_t>(kGreen + 2 + (x * 13) / w));
  }
  c.frame(0, y - 1, w, 8, 1, static_cast<uint8_t>(kGrey + 10));
  for (int x = 0; x < w; x += std::max(8, w / 16)) c.rect(x, y + 8, 1, 3, static_cast<uint8_t>(kGrey + 10));
  return c;
}

Canvas knob() {
  Canvas c(10, 24, kClear);
  c.rect(1, 0, 8, 24, static_cast<uint8_t>(kGrey + 12));
  c.rect(1, 0, 8, 1, kWhite);
  c.rect(1, 0, 1, 24, kWhite);
  c.rect(4, 4, 2, 16, static_cast<uint8_t>(kWarm + 10));
  return c;
}

}  // namespace

// A filled arrow in a w x h box pointing up, down, left or right.
Canvas arrow(int w, int h, char dir, bool pressed) {
  Canvas c(w, h, static_cast<uint8_t>(pressed ? kWarm + 3 : kGrey + 3));
  c.frame(0, 0, w, h, 1, static_cast<uint8_t>(pressed ? kWarm + 12 : kGrey + 8));
  uint8_t ink = static_cast<uint8_t>(pressed ? kWhite : kWarm + 12);
  int cx = w / 2, cy = h / 2;
  int r = std::min(w, h) / 2 - 2;
  if (dir == 'u') c.polygon({{cx, cy - r}, {cx + r * 2, cy + r}, {cx - r * 2, cy + r}}, ink);
  if (dir == 'd') c.polygon({{cx - r * 2, cy - r}, {cx + r * 2, cy - r}, {cx, cy + r}}, ink);
  if (dir == 'l') c.polygon({{cx - r, cy}, {cx + r, cy - r * 2}, {cx + r, cy + r * 2}}, ink);
  if (dir == 'r') c.polygon({{cx + r, cy}, {cx - r, cy - r * 2}, {cx - r, cy + r * 2}}, ink);
  return c;
}

void add_menu_sprites(bpa_format::Writer& menu) {
  std::vector<Canvas> frames;
  for (int f = 0; f < 50; ++f) frames.push_back(cursor_frame(f));
  add_unpacked(menu, "cursor.bpk", stack(frames, 20, 20), 20000);
  add_bpk(menu, "15x150.bpk", wipe_mask());
  add_unpacked(menu, "chatlin1.bpk", separator(), 6400);
  for (int i = 0; i < 20; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "face%02d.bpk", i + 1);
    add_unpacked(menu, name, face(i), 4096);
  }
  add_unpacked(menu, "facearr1.bpk",
               stack({arrow(68, 16, 'u', false), arrow(68, 16, 'd', false), arrow(68, 16, 'u', true),
                      arrow(68, 16, 'd', true)},
                     68, 16),
               4352);
  add_unpacked(menu, "trarr1.bpk",
               stack({arrow(16, 84, 'l', false), arrow(16, 84, 'r', false), arrow(16, 84, 'l', true),
                      arrow(16, 84, 'r', true)},
                     16, 84),
               5376);
  add_unpacked(menu, "choo2.bpk", corners(), 2304);
  add_unpacked(menu, "slidcop2.bpk", slider(294, 16, true), 4704);
  add_unpacked(menu, "slidmus2.bpk", slider(172, 24, false), 4128);
  add_unpacked(menu, "slidcur3.bpk", knob(), 240);
  add_unpacked(menu, "volcur2.bpk", knob(), 240);
}

}  // namespace menu_art
