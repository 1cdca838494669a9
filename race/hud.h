// What the race shows besides the track: the side panel with a board per car
// and the local car's instruments, the small status panel that replaces it on
// the full-width view, the finish animation, the lap times, the low-health
// warnings, and the race font's text and numbers. They show the clocks and age
// by the delta of the frame clock (frame_clock.h) as it last ran.
#pragma once
#include <cstdint>
#include <string_view>

// Race set-up: the frame clock's start, the speed dial's rim, and the panel slots
// (slot 0 the local car, slots 1..3 the other cars in increasing order).
void hud_init();
// The full-width view's lap display timer, then the status panel.
void race_update_timers();
// The whole side panel of the narrower view.
void hud_draw_panel();
// The 64 x 32 status panel at the screen's top left.
void hud_draw_status();
// One frame of the winner's animation at the screen's top right.
void hud_draw_finish_anim();
// Minutes, seconds and hundredths of `ticks` in the side panel's timer row.
void hud_draw_lap_time(int32_t ticks);

// The truncation of x when its fraction is below 0.5, else that of x + 1.
int32_t round_half_up(double x);

// A glyph sheet: glyphs of width x height one after another.
struct GlyphSheet {
  const uint8_t* pixels;
  int width, height, glyphs;
};
// The 6 x 6 race font, the 8 x 10 digits.
GlyphSheet race_tiny_font();
GlyphSheet race_big_digits();
inline constexpr int kTinyDigitGlyph = 16;  // the race font's "0"

// Race text is drawn at back-buffer positions (row, column = screen column + 96)
// and clipped to rows 0..199 and the screen columns 96..415.
// Glyph `first + digit` (clamped to the sheet), masked.
void race_draw_digit(const GlyphSheet& font, int first, int32_t digit, int32_t row, int32_t column);
// 0..999 (a negative value as 0, 1000 and above not at all); returns the column
// after the last digit. s2 = -width right-aligns one and two digits, s2 = +width
// always shows two; three digits start at column + s3.
int32_t race_draw_number(const GlyphSheet& font, int32_t value, int first, int32_t row, int32_t column, int32_t s2,
                         int32_t s3);
// A string in the 6 x 6 font, 6 columns a character; characters outside the
// font draw as a space.
void race_draw_tiny_text(int32_t row, int32_t column, std::string_view text);
