#include "core/font.h"

#include "core/console.h"
#include "core/video.h"
#include "format/fonts.h"

namespace {

constexpr int kPitch = 640;
constexpr int kRows = 480;
constexpr int kFirstCode = 32;
constexpr int kPriceGlyphs = font_format::kPriceGlyphs;
// The size class in a font id's low byte.
constexpr int kClassBig = 1, kClassSmall = 2, kClassMedium = 3;
int size_class(int font_id) { return font_id & 0xFF; }

constexpr FontMetrics make_metrics(uint8_t w, uint8_t h, const uint8_t (&advance)[96]) {
  FontMetrics m{w, h, {}};
  for (int i = 0; i < 96; ++i) m.advance[i] = advance[i];
  return m;
}

constexpr FontMetrics make_medium() {
  FontMetrics m{9, 12, {}};
  for (int i = 0; i < font_format::kMediumGlyphs; ++i) m.advance[i] = font_format::kMediumAdvance;
  return m;
}

// Index of a font id in font_format::kSheets, or -1. Ids are 16-bit.
int sheet_slot(int font_id) {
  const int id = font_id & 0xFFFF;
  for (int i = 0; i < kFontSheetCount; ++i)
    if (font_format::kSheets[i].id != 0 && font_format::kSheets[i].id == id) return i;
  return -1;
}

// Text positions are offsets into the 640-byte-wide target: a glyph that
// starts past the end of a row starts on the next one. Only the start of a
// glyph wraps; its cell is then clipped like any other.
void wrap_to_row(int& x, int& y) {
  if (x >= kPitch) {
    y += x / kPitch;
    x %= kPitch;
  }
}

// Glyph count of a sheet, known from its metrics: a sheet ends with its last
// character that takes room (the medium sheet stops at code 93).
int glyph_count(const FontMetrics* m) {
  int n = 96;
  while (n > 0 && m->advance[n - 1] == 0) --n;
  return n;
}

// Draws one glyph cell at (x, y), clipped to the target and left of `right`;
// colour 0 is skipped unless the cell is opaque.
void blit_cell(const uint8_t* cell, int w, int h, int x, int y, bool opaque, int right = kPitch) {
  uint8_t* target = DrawTarget;
  if (!target || !cell) return;
  if (right > kPitch) right = kPitch;
  for (int row = 0; row < h; ++row) {
    int ty = y + row;
    if (ty < 0 || ty >= kRows) continue;
    for (int col = 0; col < w; ++col) {
      int tx = x + col;
      if (tx < 0 || tx >= right) continue;
      uint8_t v = cell[row * w + col];
      if (v || opaque) target[ty * kPitch + tx] = v;
    }
  }
}

int advance_of(const FontMetrics* m, unsigned char c) {
  if (c < kFirstCode || c > 127) return 0;
  return m->advance[c - kFirstCode];
}

int width_of(const FontMetrics& m, const char* text) {
  int w = 0;
  if (!text) return 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) w += advance_of(&m, *p);
  return w;
}

// Draws text with one sheet from (x, y); returns the x after the last character.
// With a right edge (above 0) the text stays on its row and is cut there.
int draw_run(const uint8_t* sheet, const FontMetrics* m, const char* text, int x, int y, int right = 0) {
  if (!text || !m) return x;
  int glyphs = glyph_count(m);
  int cell = m->cell_width * m->cell_height;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    unsigned char c = *p;
    if (c == kTextPad) {
      x += 1;
      continue;
    }
    int k = c - kFirstCode;
    if (right > 0) {
      if (x >= right) break;
    } else {
      wrap_to_row(x, y);
    }
    if (k >= 0 && k < glyphs && sheet)
      blit_cell(sheet + k * cell, m->cell_width, m->cell_height, x, y, false, right > 0 ? right : kPitch);
    x += advance_of(m, c);
  }
  return x;
}

const FontMetrics* metrics_of_class(int font_id) {
  switch (size_class(font_id)) {
    case kClassBig: return &kFontMetricsBig;
    case kClassSmall: return &kFontMetricsSmall;
    case kClassMedium: return &kFontMetricsMedium;
  }
  return nullptr;
}

}  // namespace

const FontMetrics kFontMetricsBig = make_metrics(32, 32, font_format::kBigAdvance);
const FontMetrics kFontMetricsSmall = make_metrics(16, 16, font_format::kSmallAdvance);
const FontMetrics kFontMetricsMedium = make_medium();

uint8_t* FontSheets[kFontSheetCount];

const uint8_t* font_sheet(int font_id) {
  int slot = sheet_slot(font_id);
  return slot < 0 ? nullptr : FontSheets[slot];
}

void font_draw(int font_id, const char* text, int x, int y) {
  int slot = sheet_slot(font_id);
  if (slot < 0) {
    con_printf("[Vrumm.Fonts] Unknown font id 0x%04X\n", static_cast<unsigned>(font_id) & 0xFFFFu);
    return;
  }
  draw_run(FontSheets[slot], metrics_of_class(font_id), text, x, y);
}

void font_draw_clipped(int font_id, const char* text, int x, int y, int right) {
  int slot = sheet_slot(font_id);
  if (slot < 0 || right <= 0) return;
  draw_run(FontSheets[slot], metrics_of_class(font_id), text, x, y, right);
}

void font_draw_xy(const uint8_t* sheet, const FontMetrics* metrics, const char* text, int x, int y) {
  draw_run(sheet, metrics, text, x, y);
}

void font_draw_raw(const uint8_t* sheet, const FontMetrics* metrics, const char* text, uint32_t offset) {
  draw_run(sheet, metrics, text, static_cast<int>(offset % kPitch), static_cast<int>(offset / kPitch));
}

int text_draw_markup_xy(const char* text, int x, int y) {
  if (!text) return 0;
  const uint8_t* sheet = font_sheet(kFontSmall);
  const int cell = kFontMetricsSmall.cell_width * kFontMetricsSmall.cell_height;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    unsigned char c = *p;
    if (c == '[' || c == '{' || c == '}') {
      sheet = font_sheet(c == '[' ? kFontSmallHighlight : c == '{' ? kFontSmall : kFontSmallAccent);
      continue;
    }
    wrap_to_row(x, y);
    if (c >= kFirstCode && c <= 127 && sheet)
      blit_cell(sheet + (c - kFirstCode) * cell, kFontMetricsSmall.cell_width, kFontMetricsSmall.cell_height, x, y,
                false);
    x += advance_of(&kFontMetricsSmall, c);
  }
  return 0;
}

int text_draw_markup(const char* text, uint32_t offset) {
  return text_draw_markup_xy(text, static_cast<int>(offset % kPitch), static_cast<int>(offset / kPitch));
}

int price_glyph_index(int c) { return c == '$' ? 0 : c - 47; }

uint8_t price_glyph_width(int c) {
  int k = price_glyph_index(c);
  return (k >= 0 && k < kPriceGlyphs) ? font_format::kPriceAdvance[k] : 0;
}

int price_draw_digits(const char* text, uint32_t offset) {
  if (!text) return 0;
  const uint8_t* sheet = FontSheets[kFontSheetCount - 1];
  int x = static_cast<int>(offset % kPitch);
  int y = static_cast<int>(offset / kPitch);
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    int k = price_glyph_index(*p);
    wrap_to_row(x, y);
    if (k >= 0 && k < kPriceGlyphs && sheet) blit_cell(sheet + k * 16 * 13, 16, 13, x, y, true);
    x += price_glyph_width(*p);
  }
  return 0;
}

int price_centre_offset(const char* text) {
  int w = 0;
  if (text)
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) w += price_glyph_width(*p);
  return (96 - w) / 2;
}

int font_text_width_big(const char* text) { return width_of(kFontMetricsBig, text); }
int font_text_half_width_big(const char* text) { return font_text_width_big(text) / 2; }
int font_text_width_small(const char* text) { return width_of(kFontMetricsSmall, text); }
int font_centre96_small(const char* text) { return (96 - font_text_width_small(text)) / 2; }
int font_text_width_medium(const char* text) { return width_of(kFontMetricsMedium, text); }
int font_centre96_medium(const char* text) { return (96 - font_text_width_medium(text)) / 2; }

int font_text_width(int font_id, const char* text) {
  switch (size_class(font_id)) {
    case kClassBig: return font_text_width_big(text);
    case kClassMedium: return font_text_width_medium(text);
    default: return font_text_width_small(text);
  }
}
