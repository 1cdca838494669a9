// The race display's clipped copies, glyphs, numbers and text.
#include <algorithm>
#include <cstring>

#include "format/race_art.h"
#include "race/blit.h"
#include "race/hud.h"
#include "race/hud_parts.h"
#include "race/race_buffers.h"
#include "race/race_world.h"

namespace art = race_art;

namespace {

// One past the last visible column, 416.
constexpr int32_t kScreenColumnEnd = kScreenColumn0 + 320;
// Glyph 0 is the space, which puts the character \"0\" (48) at glyph 16, the value of
// kTinyDigitGlyph.
constexpr int kFirstChar = 32;

}  // namespace

int32_t round_half_up(double x) { return math_round(x); }

// The sheet only points into the race buffers and owns nothing, so it must not be kept beyond
// their life.
GlyphSheet race_tiny_font() {
  return {Race.buffers.tiny_font, art::kTinyFont.width, art::kTinyFont.height, art::kTinyFont.frames};
}
GlyphSheet race_big_digits() {
  return {Race.buffers.big_digits, art::kBigDigits.width, art::kBigDigits.height, art::kBigDigits.frames};
}

void hud_blit(const uint8_t* picture, int w, int h, int pitch, int32_t row, int32_t column, bool masked) {
  // The bounds are in picture coordinates: at row -3 copying starts with picture row 3, and at
  // column 90 with picture column 6. The 64-bit arithmetic keeps far-off positions from
  // overflowing.
  const int64_t r0 = std::max<int64_t>(0, -int64_t{row}), r1 = std::min<int64_t>(h, int64_t{kBackBufferRows} - row);
  const int64_t c0 = std::max<int64_t>(0, int64_t{kScreenColumn0} - column);
  const int64_t c1 = std::min<int64_t>(w, int64_t{kScreenColumnEnd} - column);
  for (int64_t r = r0; r < r1; ++r) {
    const uint8_t* src = picture + r * pitch;
    uint8_t* dst = race_back_row(static_cast<int>(row + r));
    if (!masked) {
      // A picture wholly off to one side has c0 >= c1; without the test the negative length would
      // become a huge size_t.
      if (c0 < c1) std::memcpy(dst + column + c0, src + c0, static_cast<size_t>(c1 - c0));
      continue;
    }
    for (int64_t c = c0; c < c1; ++c)
      if (src[c]) dst[column + c] = src[c];
  }
}

// Both ends are inclusive, unlike the bounds in hud_blit. A range that is empty, or becomes so by
// clipping, clears nothing, which the bars rely on when full.
void hud_cut(int32_t r0, int32_t r1, int32_t c0, int32_t c1, bool panel_colours_only) {
  r0 = std::max(r0, 0);
  r1 = std::min(r1, kBackBufferRows - 1);
  c0 = std::max(c0, kScreenColumn0);
  c1 = std::min(c1, kScreenColumnEnd - 1);
  for (int32_t r = r0; r <= r1; ++r) {
    uint8_t* p = race_back_row(r);
    for (int32_t c = c0; c <= c1; ++c)
      if (!panel_colours_only || (p[c] >= art::kPanelFirst && p[c] <= art::kPanelLast)) p[c] = 0;
  }
}

void race_draw_digit(const GlyphSheet& font, int first, int32_t digit, int32_t row, int32_t column) {
  // Added in 64 bits and then clamped, so no digit can read outside the sheet; an out-of-range one
  // shows the first or last glyph.
  const int glyph = static_cast<int>(std::clamp<int64_t>(int64_t{first} + digit, 0, font.glyphs - 1));
  hud_blit(font.pixels + glyph * font.width * font.height, font.width, font.height, font.width, row, column, true);
}

int32_t race_draw_number(const GlyphSheet& font, int32_t value, int first, int32_t row, int32_t column, int32_t s2,
                         int32_t s3) {
  // The units digit of one- and two-digit numbers stays at `column`. With w = 6, column 41 and s2
  // = 6, a 7 draws 0 at 35 and 7 at 41 and returns 47; 42 uses the same two places. With s2 = -6
  // the 7 stands alone at 41.
  const int32_t w = font.width;
  if (value < 0) value = 0;
  if (value < 10) {
    if (s2 > 0) {
      race_draw_digit(font, first, 0, row, column - s2);
      race_draw_digit(font, first, value, row, column - s2 + w);
      return column - s2 + 2 * w;
    }
    race_draw_digit(font, first, value, row, column);
    return column + w;
  }
  if (value < 100) {
    // Only the size of s2 matters here; its sign decides just whether a single digit gets a
    // leading zero.
    const int32_t at = column - (s2 < 0 ? -s2 : s2);
    race_draw_digit(font, first, value / 10, row, at);
    race_draw_digit(font, first, value % 10, row, at + w);
    return at + 2 * w;
  }
  if (value < 1000) {
    // The caller places three digits itself: s3 = -2w keeps the units digit at `column`.
    const int32_t at = column + s3;
    race_draw_digit(font, first, value / 100, row, at);
    race_draw_digit(font, first, value / 10 % 10, row, at + w);
    race_draw_digit(font, first, value % 10, row, at + 2 * w);
    return at + 3 * w;
  }
  // Nothing was drawn, so the column comes back unchanged.
  return column;
}

void race_draw_tiny_text(int32_t row, int32_t column, std::string_view text) {
  const GlyphSheet font = race_tiny_font();
  for (size_t i = 0; i < text.size(); ++i) {
    const int64_t at = int64_t{column} + int64_t(i) * font.width;
    // Later characters lie further right still, so the loop can stop. Those left of the screen are
    // passed on and clipped.
    if (at >= kScreenColumnEnd) break;
    // Read as unsigned so that characters above 127 don't become negative codes.
    const int code = static_cast<unsigned char>(text[i]);
    const int glyph = code >= kFirstChar && code - kFirstChar < font.glyphs ? code - kFirstChar : 0;
    race_draw_digit(font, glyph, 0, row, static_cast<int32_t>(at));
  }
}
