#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/bpa.h"
#include "core/draw.h"
#include "core/font.h"
#include "core/heap.h"
#include "core/video.h"
#include "format/fonts.h"
#include "test_support.h"

namespace {

// Sheets whose every glyph is one pixel at the cell's top-left corner, in a
// colour of its own sheet, so a test sees where each glyph landed and from
// which sheet.
class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target.assign(640 * 480, 0);
    DrawTarget = target.data();
    for (int i = 0; i < kFontSheetCount; ++i) {
      const auto& s = font_format::kSheets[i];
      sheets[i].assign(s.bytes, 0);
      for (int k = 0; k < s.glyphs; ++k) sheets[i][static_cast<size_t>(k) * s.cell_width * s.cell_height] = 10 + i;
      FontSheets[i] = sheets[i].data();
    }
  }
  void TearDown() override {
    DrawTarget = nullptr;
    for (auto& s : FontSheets) s = nullptr;
  }
  uint8_t at(int x, int y) const { return target[y * 640 + x]; }
  // Columns of row y holding a non-zero pixel.
  std::vector<int> inked(int y) const {
    std::vector<int> xs;
    for (int x = 0; x < 640; ++x)
      if (at(x, y)) xs.push_back(x);
    return xs;
  }
  void fill_sheet(int i, uint8_t v) { std::fill(sheets[i].begin(), sheets[i].end(), v); }

  std::vector<uint8_t> target;
  std::vector<uint8_t> sheets[kFontSheetCount];
  ExitTrap trap;
};

TEST_F(FontTest, AdvancesAndPadding) {
  font_draw(kFontBigBright, "AA", 100, 10);  // big A advances 22
  EXPECT_EQ(inked(10), (std::vector<int>{100, 122}));
  EXPECT_EQ(at(100, 10), 12);  // the sheet of kFontBigBright
  font_draw_raw(sheets[4].data(), &kFontMetricsSmall, "A\xFA\xFA\xFA" "A", 640 * 20 + 50);
  EXPECT_EQ(inked(20), (std::vector<int>{50, 64}));  // 11 + three pads
  font_draw(kFontMedium, "AB", 0, 30);
  EXPECT_EQ(inked(30), (std::vector<int>{0, 9}));
  // Outside a sheet's glyph range: nothing drawn, no room taken.
  font_draw(kFontMedium, "A" "a" "\x85" "B", 0, 40);
  EXPECT_EQ(inked(40), (std::vector<int>{0, 9}));
  font_draw(kFontSmallHighlight, "A\x01" "B", 0, 50);
  EXPECT_EQ(inked(50), (std::vector<int>{0, 11}));
  EXPECT_EQ(font_text_width_medium("Aa~"), 9);
  EXPECT_EQ(font_text_width_small("A\x90"), 11);
  font_draw(kFontBigDim, "", 0, 60);
  EXPECT_TRUE(inked(60).empty());
}

TEST_F(FontTest, MarkupSwitchesSheetsWithoutTakingRoom) {
  text_draw_markup_xy("[A{B}C", 200, 100);
  EXPECT_EQ(inked(100), (std::vector<int>{200, 211, 222}));
  EXPECT_EQ(at(200, 100), 10 + 3);  // kFontSmallHighlight
  EXPECT_EQ(at(211, 100), 10 + 4);  // kFontSmall
  EXPECT_EQ(at(222, 100), 10 + 5);  // kFontSmallAccent
  text_draw_markup(">", 640 * 110 + 7);  // starts on the kFontSmall sheet
  EXPECT_EQ(at(7, 110), 10 + 4);
}

TEST_F(FontTest, WidthsAndCentring) {
  struct Case {
    const char* text;
    int small, big, medium, centre_small, centre_medium;
  } cases[] = {
      {"", 0, 0, 0, 48, 48},
      {"AB", 22, 43, 18, 37, 39},
      {"MMMMMMMA", 109, 211, 72, -6, 12},  // (96 - 109) / 2 truncates toward zero
  };
  for (auto c : cases) {
    EXPECT_EQ(font_text_width_small(c.text), c.small) << c.text;
    EXPECT_EQ(font_text_width_big(c.text), c.big) << c.text;
    EXPECT_EQ(font_text_width_medium(c.text), c.medium) << c.text;
    EXPECT_EQ(font_centre96_small(c.text), c.centre_small) << c.text;
    EXPECT_EQ(font_centre96_medium(c.text), c.centre_medium) << c.text;
  }
  EXPECT_EQ(font_text_half_width_big("AB"), 21);
  EXPECT_EQ(font_text_half_width_big("MMMMMMMA"), 105);
  EXPECT_EQ(price_centre_offset("$100"), 23);
  EXPECT_EQ(price_centre_offset(""), 48);
  EXPECT_EQ(price_centre_offset("$1234567"), (96 - (14 + 9 + 13 * 5 + 12)) / 2);
  EXPECT_EQ(price_glyph_index('$'), 0);
  EXPECT_EQ(price_glyph_index('0'), 1);
  EXPECT_EQ(price_glyph_index('9'), 10);
  EXPECT_EQ(price_glyph_width('7'), 12);
  EXPECT_EQ(price_glyph_width('x'), 0);
}

TEST_F(FontTest, UnknownIdIsLoggedAndDrawsNothing) {
  font_draw(0x502, "ABC", 10, 10);
  font_draw(0x10502, "ABC", 10, 10);
  font_draw(0, "ABC", 10, 10);  // the price sheet has no id
  EXPECT_EQ(trap.output(),
            "[Vrumm.Fonts] Unknown font id 0x0502\n[Vrumm.Fonts] Unknown font id 0x0502\n"
            "[Vrumm.Fonts] Unknown font id 0x0000\n");
  for (uint8_t v : target) ASSERT_EQ(v, 0);
  // Ids are 16-bit: bits above them do not make a known id unknown.
  trap.clear();
  font_draw(0x10301, "A", 10, 10);
  EXPECT_EQ(trap.output(), "");
  EXPECT_EQ(at(10, 10), 12);
  target[10 * 640 + 10] = 0;
  // A known id whose sheet is not loaded draws nothing and logs nothing.
  trap.clear();
  FontSheets[0] = nullptr;
  font_draw(kFontBigDim, "ABC", 10, 10);
  EXPECT_EQ(trap.output(), "");
  for (uint8_t v : target) ASSERT_EQ(v, 0);
}

TEST_F(FontTest, PriceDigitsAreOpaque) {
  fill_sheet(7, 0);
  for (int k = 0; k < 11; ++k) sheets[7][k * 16 * 13 + 5] = static_cast<uint8_t>(40 + k);
  std::fill(target.begin(), target.end(), 99);
  price_draw_digits("$10", 640 * 200 + 300);
  EXPECT_EQ(at(305, 200), 40);            // '$'
  EXPECT_EQ(at(300 + 14 + 5, 200), 42);   // '1'
  EXPECT_EQ(at(300 + 23 + 5, 200), 41);   // '0'
  EXPECT_EQ(at(300, 200), 0);             // colour 0 copied too
  EXPECT_EQ(at(300 + 23 + 15, 212), 0);   // last row and column of the last cell
  EXPECT_EQ(at(300 + 23 + 16, 212), 99);
  EXPECT_EQ(at(300, 213), 99);
}

TEST_F(FontTest, GlyphsAreClippedToTheTarget) {
  for (int i = 0; i < kFontSheetCount; ++i) fill_sheet(i, 7);
  font_draw(kFontBigBright, "WW", 630, 470);
  EXPECT_EQ(at(639, 479), 7);
  EXPECT_EQ(at(0, 471), 0);  // no wrap onto the next row
  font_draw(kFontBigBright, "W", -20, -20);
  EXPECT_EQ(at(0, 0), 7);
  EXPECT_EQ(at(12, 12), 0);
  font_draw_raw(sheets[3].data(), &kFontMetricsSmall, "M", 640 * 479 + 635);
  text_draw_markup("MMMM", 640 * 478 + 630);
  price_draw_digits("$999", 640 * 470 + 620);
  EXPECT_EQ(at(0, 472), 0);
}

// Positions are offsets into the 640-wide target: a glyph starting past the
// end of a row lands at the start of the next one, whichever way it is drawn.
TEST_F(FontTest, GlyphsPastTheRowEndStartOnTheNextRow) {
  font_draw_raw(sheets[4].data(), &kFontMetricsSmall, "AB", 640 * 100 + 630);
  text_draw_markup("AB", 640 * 110 + 630);
  text_draw_markup_xy("AB", 630, 120);
  font_draw(kFontSmall, "A\xFA" "B", 630, 130);
  price_draw_digits("$1", 640 * 140 + 630);
  struct Case {
    int row, first_x, next_x;
  } cases[] = {{100, 630, 1}, {110, 630, 1}, {120, 630, 1}, {130, 630, 2}, {140, 630, 4}};
  for (auto c : cases) {
    EXPECT_NE(at(c.first_x, c.row), 0) << c.row;
    EXPECT_NE(at(c.next_x, c.row + 1), 0) << c.row;
  }
  font_draw(kFontSmall, "A", 700, 150);  // a start past the row end wraps too
  EXPECT_EQ(inked(151), (std::vector<int>{60}));
  EXPECT_TRUE(inked(150).empty());
}

// Every generated glyph is drawn to its own advance: nothing reaches into the
// next glyph, at least one column stays clear before it, and the letters and
// digits of the proportional fonts fill their advance from its left edge, so
// words show no gaps inside them. The medium font is fixed-pitch.
TEST(GeneratedFonts, GlyphsFillTheirAdvances) {
  TempDir dir;
  copy_data_set(dir.path());
  ScopedCwd cwd(dir.path());
  mem_init();
  for (int i = 0; i < kFontSheetCount; ++i) {
    const auto& s = font_format::kSheets[i];
    const bool fixed_pitch = s.id == kFontMedium;
    uint8_t* sheet = bpk_load_new("MENU.BPA", s.entry, s.bytes);
    for (int k = 0; k < s.glyphs; ++k) {
      int code = s.id == 0 ? (k == 0 ? '$' : '0' + k - 1) : 32 + k;
      int advance = s.id == 0 ? font_format::kPriceAdvance[k]
                    : fixed_pitch ? font_format::kMediumAdvance
                    : (s.id & 0xFF) == 1 ? font_format::kBigAdvance[k]
                                         : font_format::kSmallAdvance[k];
      int first = s.cell_width, last = -1;
      for (int y = 0; y < s.cell_height; ++y)
        for (int x = 0; x < s.cell_width; ++x)
          if (sheet[(k * s.cell_height + y) * s.cell_width + x]) first = std::min(first, x), last = std::max(last, x);
      if (last < 0) continue;
      SCOPED_TRACE(testing::Message() << s.entry << " '" << static_cast<char>(code) << "'");
      EXPECT_LE(last, advance - 2);
      if (!fixed_pitch && std::isalnum(code)) {
        EXPECT_LE(first, 1);
        EXPECT_GE(last, advance - 4);
      }
    }
    mem_free(sheet);
  }
  mem_free_all();
}

// The generated sheets load at their exact sizes, every printable glyph of
// the id fonts has ink in its sheet's own colour and stays inside its cell,
// and the palettes and corners are there.
TEST(GeneratedFonts, SheetsPalettesAndCornersLoad) {
  TempDir dir;
  copy_data_set(dir.path());
  ScopedCwd cwd(dir.path());
  mem_init();
  uint8_t pal[768];
  bpa_load_or_die("MENU.BPA", pal, sizeof pal, "menu.pal");
  std::vector<int> inks;
  for (int i = 0; i < kFontSheetCount; ++i) {
    const auto& s = font_format::kSheets[i];
    uint8_t* sheet = bpk_load_new("MENU.BPA", s.entry, s.bytes);
    const int cell = s.cell_width * s.cell_height;
    int blank = 0;
    for (int k = 0; k < s.glyphs; ++k) {
      int ink = 0;
      for (int p = 0; p < cell; ++p) ink += sheet[k * cell + p] == font_format::kInk[i];
      if (ink == 0) ++blank;
    }
    EXPECT_EQ(blank, s.id == 0 ? 0 : 1) << s.entry;  // only the space is empty
    uint8_t ink = font_format::kInk[i];
    EXPECT_GT(pal[ink * 3] + pal[ink * 3 + 1] + pal[ink * 3 + 2], 60) << s.entry;
    inks.push_back(ink);
    mem_free(sheet);
  }
  std::sort(inks.begin(), inks.end());
  EXPECT_EQ(std::unique(inks.begin(), inks.end()), inks.end());
  // Entries that cannot be chosen (kFontBigDim) look dimmer than the ones that can (kFontBig).
  auto brightness = [&](int sheet) {
    const uint8_t* c = pal + font_format::kInk[sheet] * 3;
    return 30 * c[0] + 59 * c[1] + 11 * c[2];
  };
  EXPECT_LT(brightness(0), brightness(1));
  EXPECT_LT(brightness(1), brightness(2));
  for (int frame : {4, 7}) EXPECT_GT(pal[frame * 3] + pal[frame * 3 + 1] + pal[frame * 3 + 2], 40);
  uint8_t* copper = bpa_load_new("MENU.BPA", "bgcop.pal", 1536);
  uint8_t* cars = bpa_load_new("MENU.BPA", "copper.pal", 768);
  for (int i = 0; i < 1536; ++i) ASSERT_LE(copper[i], 63);
  for (int i = 0; i < 768; ++i) ASSERT_LE(cars[i], 63);
  for (const char* corner : {"corn3a.bpk", "corn3b.bpk"}) {
    uint8_t* set = bpk_load_new("MENU.BPA", corner, kCornerSetBytes);
    EXPECT_NE(std::count(set, set + kCornerSetBytes, 0), kCornerSetBytes) << corner;
  }
  mem_free_all();
}

}  // namespace
