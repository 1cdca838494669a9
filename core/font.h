// Bitmap fonts by id, small-font mark-up, price digits, widths and centring.
// Everything draws into the current DrawTarget (640 x 480), clipped to it.
#pragma once
#include <cstdint>

#include "format/fonts.h"

// The fonts by id (font_format holds them with the sheets they name).
using font_format::kFontBig;
using font_format::kFontBigBright;
using font_format::kFontBigDim;
using font_format::kFontMedium;
using font_format::kFontSmall;
using font_format::kFontSmallAccent;
using font_format::kFontSmallHighlight;

struct FontMetrics {
  uint8_t cell_width;
  uint8_t cell_height;
  uint8_t advance[96];  // codes 32 to 127
};

extern const FontMetrics kFontMetricsBig;
extern const FontMetrics kFontMetricsSmall;
extern const FontMetrics kFontMetricsMedium;

// The sheets of "MENU.BPA" by id (0 for the price digits), in the order of
// font_format::kSheets; the price sheet is last.
inline constexpr int kFontSheetCount = 8;

// The loaded sheets, in the order of font_format::kSheets; null while not loaded
// (the picture sets point them at their entries).
extern uint8_t* FontSheets[kFontSheetCount];

inline constexpr uint8_t kTextPad = 0xFA;  // moves one pixel right, draws nothing

void font_draw(int font_id, const char* text, int x, int y);
// A line inside a box: it stays on its row and is cut at x `right` (exclusive),
// however long it is.
void font_draw_clipped(int font_id, const char* text, int x, int y, int right);
void font_draw_xy(const uint8_t* sheet, const FontMetrics* metrics, const char* text, int x, int y);
void font_draw_raw(const uint8_t* sheet, const FontMetrics* metrics, const char* text, uint32_t offset);
int text_draw_markup_xy(const char* text, int x, int y);
int text_draw_markup(const char* text, uint32_t offset);
int price_draw_digits(const char* text, uint32_t offset);
int price_centre_offset(const char* text);
int price_glyph_index(int c);
uint8_t price_glyph_width(int c);
int font_text_width_big(const char* text);
int font_text_half_width_big(const char* text);
int font_text_width_small(const char* text);
int font_centre96_small(const char* text);
int font_text_width_medium(const char* text);
int font_centre96_medium(const char* text);
// The width of a text in the size class of a font id (the small one for any
// id that is not big or medium).
int font_text_width(int font_id, const char* text);

// The sheet of a font id, or null (unknown id or sheet not loaded).
const uint8_t* font_sheet(int font_id);
