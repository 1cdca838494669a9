// The shop's entries of "MENU.BPA": the packed animations (cars on the
// dealer's turntable, engines, tyres, armour, repair, Continue), each frame
// packed alone and padded to its length in the shared frame table; and the
// still pictures in the frame order of format/shop_art.h (status panel and
// its pips, item boxes, the fully upgraded parts, the dealer's box, arrows
// and name plates).
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "format/menu_frames.h"
#include "format/shop_art.h"
#include "records/catalogue.h"
#include "tools/datagen/car_sprites.h"
#include "tools/datagen/menu_art_shop.h"

using raster::Canvas;
using raster::Point;

namespace menu_art {

namespace {

using namespace shop;

constexpr double kPi = 3.14159265358979323846;

Canvas stack(const std::vector<Canvas>& frames) {
  Canvas out(frames[0].width(), frames[0].height() * static_cast<int>(frames.size()), kClear);
  for (size_t i = 0; i < frames.size(); ++i) out.blit(frames[i], 0, static_cast<int>(i) * frames[0].height());
  return out;
}


// A sunken well: dark inside, its edges lit the other way round.
void well(Canvas& c, int x, int y, int w, int h, uint8_t inside) {
  c.rect(x, y, w, h, inside);
  bevel(c, x, y, w, h, grey(0), grey(6));
}

Canvas frame_of(int row, int f) {
  using namespace menu_frames;
  if (row < kEngineRow) return dealer_car(row - kCarRow, f);
  if (row < kTyreRow) return engine(row - kEngineRow, f);
  if (row < kArmourRow) return tyre(row - kTyreRow, f);
  if (row < kRepairRow) return armour(row - kArmourRow, f);
  if (row == kRepairRow) return repair(f);
  return continue_flag(f);
}

// --- Still pictures -------------------------------------------------------

// The status panel: name strip, face well, money strip, the three pip rows with
// their labels, the damage gauge, speed and standings place.
Canvas status_panel() {
  Canvas c(shop_art::kStatusW, shop_art::kStatusH, grey(3));
  for (int y = 0; y < c.height(); y += 4) c.rect(2, y, c.width() - 4, 1, grey(2));
  bevel(c, 0, 0, c.width(), c.height(), grey(8), grey(0));
  well(c, 2, 0, 92, 15, grey(1));                  // the name
  well(c, 14, 15, 68, 66, grey(0));                // the face (64 x 64 at column 16)
  well(c, 2, 80, 92, 16, grey(1));                 // the money
  const char* labels[3] = {"ENGINE", "TIRES", "ARMOR"};
  for (int k = 0; k < 3; ++k) {
    c.text(4, 98 + 24 * k, labels[k], 1, warm(12));
    c.rect(2, 106 + 24 * k, 92, 14, grey(2));
  }
  c.text(4, 169, "DAMAGE", 1, warm(12));
  well(c, 2, 179, 48, 9, grey(0));                  // the gauge: 44 pixels from column 4
  for (int k = 1; k < 4; ++k) c.rect(3 + 11 * k, 187, 1, 1, grey(6));
  c.text(81, 179, "%", 1, grey(10));
  c.rect(2, 191, 92, 1, grey(5));
  c.text(4, 197, "SPEED", 1, warm(12));
  c.text(4, 212, "RANK", 1, warm(12));
  well(c, 60, 193, 34, 14, grey(1));
  well(c, 60, 208, 34, 14, grey(1));
  return c;
}

// Filled pips of levels 1..4, the empty pip and a spare.
Canvas pips() {
  std::vector<Canvas> frames;
  const uint8_t fills[4] = {green(10), cool(11), warm(13), warm(6)};
  for (int k = 0; k < shop_art::kPipFrames; ++k) {
    Canvas p(shop_art::kPipW, shop_art::kPipH, grey(2));
    bool filled = k < 4;
    uint8_t fill = filled ? fills[k] : grey(3);
    p.rect(1, 1, 18, 8, grey(0));
    p.rect(2, 2, 16, 6, fill);
    if (filled) {
      p.rect(2, 2, 16, 1, lighter(fill, 3));
      p.rect(2, 7, 16, 1, lighter(fill, -3));
      for (int i = 0; i <= k; ++i) p.rect(4 + i * 4, 4, 2, 2, lighter(fill, -5));
    }
    frames.push_back(p);
  }
  return stack(frames);
}

// Item boxes: label strip, icon well and price strip.
Canvas item_boxes() {
  const char* labels[shop_art::kItemBoxFrames] = {"ENGINE", "TIRES", "ARMOR", "REPAIR", "CONTINUE"};
  std::vector<Canvas> frames;
  for (int k = 0; k < shop_art::kItemBoxFrames; ++k) {
    Canvas b(shop_art::kBoxSide, shop_art::kBoxSide, grey(3));
    bevel(b, 0, 0, 96, 96, grey(8), grey(0));
    b.rect(1, 1, 94, 14, grey(4));
    b.text(5, 5, labels[k], 1, grey(0));
    b.text(4, 4, labels[k], 1, warm(13));
    if (k == shop_art::kBoxRepair) b.text(85, 4, "%", 1, grey(10));
    well(b, 0, 16, 96, 64, grey(1));
    well(b, 2, 81, 92, 14, grey(1));
    if (k == shop_art::kBoxContinue) b.text_centered(48, 85, "PRESS ENTER", 1, green(12));
    frames.push_back(b);
  }
  return stack(frames);
}

// The fully upgraded parts: the part of that level with a gold badge.
Canvas top_levels() {
  std::vector<Canvas> frames;
  for (int kind = 0; kind < 3; ++kind)
    for (int level = 0; level < 4; ++level) {
      Canvas p = kind == 0 ? engine(level, 0) : kind == 1 ? tyre(level, 0) : armour(level, 7);
      p.rect(62, 2, 32, 13, warm(6));
      p.rect(63, 3, 30, 11, warm(12));
      p.rect(63, 3, 30, 1, warm(15));
      p.text_centered(78, 5, "MAX", 1, grey(0));
      frames.push_back(p);
    }
  return stack(frames);
}

// The dealer's box: name plate strip, car well and price strip.
Canvas dealer_box() {
  Canvas b(shop_art::kBoxSide, shop_art::kBoxSide, grey(3));
  bevel(b, 0, 0, 96, 96, grey(8), grey(0));
  well(b, 0, 16, 96, 64, grey(1));
  well(b, 2, 81, 92, 14, grey(1));
  return b;
}

// Tall buttons either side of the dealer's car: left, right, then both pressed.
Canvas arrows() {
  std::vector<Canvas> frames;
  for (int k = 0; k < 4; ++k) {
    const bool right = k % 2 == 1, pressed = k >= 2;
    Canvas a(shop_art::kArrowW, shop_art::kArrowH, pressed ? warm(4) : grey(4));
    bevel(a, 0, 0, 16, 64, pressed ? warm(1) : grey(9), pressed ? warm(9) : grey(1));
    a.set(0, 0, kClear);
    a.set(15, 0, kClear);
    a.set(0, 63, kClear);
    a.set(15, 63, kClear);
    const int cy = 32 + (pressed ? 1 : 0), tip = right ? 12 : 3, back = right ? 4 : 11;
    const uint8_t ink = pressed ? grey(15) : warm(13);
    a.polygon({{back + 1, cy - 10 + 1}, {tip + 1, cy + 1}, {back + 1, cy + 10 + 1}}, pressed ? warm(1) : grey(1));
    a.polygon({{back, cy - 10}, {tip, cy}, {back, cy + 10}}, ink);
    for (int y = 6; y < 58; y += 6)
      if (y < cy - 12 || y > cy + 12) a.rect(5, y, 6, 1, pressed ? warm(6) : grey(6));
    frames.push_back(a);
  }
  return stack(frames);
}

Canvas name_plates() {
  std::vector<Canvas> frames;
  for (int model = 0; model < kCarModelCount; ++model) {
    const char* name = car_model_name(model);
    Canvas p(shop_art::kPlateW, shop_art::kPlateH, grey(5));
    p.rect(1, 1, 94, 7, grey(6));
    bevel(p, 0, 0, 96, 16, grey(10), grey(1));
    p.set(3, 3, grey(12));
    p.set(92, 3, grey(12));
    p.set(3, 12, grey(12));
    p.set(92, 12, grey(12));
    p.text_centered(49, 5, name, 1, grey(1));
    p.text_centered(48, 4, name, 1, warm(14));
    frames.push_back(p);
  }
  return stack(frames);
}

}  // namespace

namespace shop {

void draw_lit_car(Canvas& c, int model, double heading, double scale, double squash, int shadow) {
  const int w = c.width(), h = c.height();
  const std::vector<CarPixel> view = car_view(model, heading, w, h, scale, squash);
  auto part = [&](int x, int y) {
    return x < 0 || y < 0 || x >= w || y >= h ? CarPart::None : view[static_cast<size_t>(y) * w + x].part;
  };
  constexpr int kTop = -2, kHeight = 5;  // the roof's offset in the picture and the body's height
  if (shadow >= 0)
    for (int y = 0; y < h; ++y)  // the shadow on the ground, down and to the right
      for (int x = 0; x < w; ++x)
        if (part(x - 3, y - kTop - kHeight - 1) != CarPart::None) c.set(x, y, static_cast<uint8_t>(shadow));
  // The sides: the outline drawn down from the top, bottom first.
  for (int d = kHeight; d >= 1; --d)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const CarPart p = part(x, y);
        if (p == CarPart::None) continue;
        uint8_t side = grey(3);
        switch (p) {
          case CarPart::Body:
          case CarPart::Trim:
          case CarPart::Stripe: side = static_cast<uint8_t>(kCar + (d >= kHeight - 1 ? 5 : 8)); break;
          case CarPart::Tyre: side = grey(1); break;
          case CarPart::Glass: side = cool(2); break;
          case CarPart::Chrome: side = grey(9); break;
          case CarPart::Lamp: side = d <= 2 ? warm(13) : static_cast<uint8_t>(kCar + 5); break;
          case CarPart::Tail: side = d <= 2 ? warm(2) : static_cast<uint8_t>(kCar + 5); break;
          default: break;
        }
        c.set(x, y + kTop + d, side);
      }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const CarPixel& p = view[static_cast<size_t>(y) * w + x];
      if (p.part == CarPart::None) continue;
      const int lit = static_cast<int>(std::lround(p.lit * 6));
      uint8_t colour = 0;
      switch (p.part) {
        case CarPart::Body: {
          const int v = std::clamp(12 + lit, 4, 19);
          colour = static_cast<uint8_t>(v <= 15 ? kCar + v : kCar + 16 + (v - 15) * 2);
          break;
        }
        case CarPart::Trim: colour = static_cast<uint8_t>(kCar + std::clamp(7 + lit / 2, 3, 10)); break;
        case CarPart::Stripe: colour = static_cast<uint8_t>(kCar + 16 + std::clamp(5 + lit / 2, 2, 9)); break;
        case CarPart::Glass: {
          const double gx = (x - w / 2) / (w * 40.0 / 96), gy = (y - h / 2) / (h * 30.0 / 64);
          colour = std::fabs(gx + gy * 0.8 + 0.2) < 0.025 ? grey(13) : cool(std::clamp(4 + lit / 2, 2, 7));
          break;
        }
        case CarPart::Tyre: colour = grey(lit > 2 ? 2 : 1); break;
        case CarPart::Chrome: colour = grey(std::clamp(11 + lit / 2, 7, 14)); break;
        case CarPart::Lamp: colour = warm(14 + (lit > 0 ? 1 : 0)); break;
        case CarPart::Tail: colour = warm(std::clamp(2 + lit / 3, 1, 4)); break;
        case CarPart::Grille: colour = grey(std::clamp(2 + lit / 3, 1, 3)); break;
        case CarPart::Steel: colour = grey(std::clamp(8 + lit / 2, 5, 12)); break;
        case CarPart::Accent: colour = warm(std::clamp(3 + lit / 3, 2, 5)); break;
        case CarPart::Spike: colour = grey(std::clamp(11 + lit / 2, 8, 14)); break;
        default: colour = grey(std::clamp(2 + lit / 3, 1, 4)); break;
      }
      c.set(x, y + kTop, colour);
    }
}

// The dealer's turntable under a spotlight; the car turns on it, laid out and
// lit as in the race's car sheets, seen at a slant, its body in the car ramps.
Canvas dealer_car(int model, int f) {
  Canvas c(kW, kH, cool(1));
  c.ellipse(48, 14, 46, 22, cool(2));
  c.rect(0, 40, kW, 24, grey(3));
  c.ellipse(48, 42, 47, 19, grey(6));
  c.ellipse(48, 41, 45, 17, grey(4));
  c.ellipse(48, 41, 40, 14, grey(5));
  draw_lit_car(c, model, 0.75 * kPi - 2.0 * kPi * f / 64.0, 2.0, 0.55, grey(2));
  return c;
}

}  // namespace shop

void add_shop_animations(bpa_format::Writer& menu) {
  using namespace menu_frames;
  for (int row = 0; row < kAnimationCount; ++row) {
    const PackedAnimation& a = kAnimations[row];
    Bytes block;
    for (int f = 0; f < a.frames; ++f) {
      Canvas frame = frame_of(row, f);
      std::string what = std::string(a.entry) + " frame " + std::to_string(f);
      Bytes packed = pack_checked(frame.pixels(), what);
      size_t length = static_cast<size_t>(PackedFrameSizeTables[row][f]);
      if (packed.size() > length)
        throw std::runtime_error(what + ": packed size " + std::to_string(packed.size()) + " exceeds " +
                                 std::to_string(length));
      packed.resize(length, 0);
      block.insert(block.end(), packed.begin(), packed.end());
    }
    block.resize(a.block_bytes, 0);
    add_raw(menu, a.entry, std::move(block), a.block_bytes);
  }
}

void add_shop_pictures(bpa_format::Writer& menu) {
  add_unpacked(menu, shop_art::kStatusPanel, status_panel(), shop_art::kStatusW * shop_art::kStatusH);
  add_unpacked(menu, shop_art::kPips, pips(), 1200);
  add_unpacked(menu, shop_art::kItemBoxes, item_boxes(), 46080);
  add_unpacked(menu, shop_art::kTopLevels, top_levels(), 73728);
  add_unpacked(menu, shop_art::kDealerBox, dealer_box(), 9216);
  add_unpacked(menu, shop_art::kArrows, arrows(), 4096);
  add_unpacked(menu, shop_art::kNamePlates, name_plates(), 9216);
}

}  // namespace menu_art
