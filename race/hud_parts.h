// The pieces the race display's files share: clipped copies
// into the back buffer, the bars, mine icons, damage figure and warnings.
#pragma once
#include <cstdint>

#include "format/race_art.h"
#include "race/race_buffers.h"

// Back-buffer column of screen column 0, and of the side panel's column 0.
inline constexpr int32_t kScreenColumn0 = 96;
int32_t hud_panel_column0();

// A w x h picture (rows `pitch` bytes apart) with its top-left at back-buffer
// (row, column), clipped to rows 0..199 and the screen columns; `masked`
// leaves the picture's 0 pixels out.
void hud_blit(const uint8_t* picture, int w, int h, int pitch, int32_t row, int32_t column, bool masked);
// Clears the pixels of rows r0..r1 and back-buffer columns c0..c1 (clipped the
// same way); with `panel_colours_only` just those of colours 64..127.
void hud_cut(int32_t r0, int32_t r1, int32_t c0, int32_t c1, bool panel_colours_only);
// One pixel of the same, with `row0` the back buffer's row 0 (for pixel-by-pixel cuts).
inline void hud_cut_pixel(uint8_t* row0, int32_t row, int32_t column, bool panel_colours_only) {
  if (row < 0 || row >= kBackBufferRows || column < kScreenColumn0 || column >= kScreenColumn0 + 320) return;
  uint8_t& p = row0[row * kBackBufferPitch + column];
  if (!panel_colours_only || (p >= race_art::kPanelFirst && p <= race_art::kPanelLast)) p = 0;
}

// The instruments of the local car, placed from an origin column (screen
// column 0 of the status panel, or the side panel's column 0).
void hud_turbo_bar(int32_t first_row, int32_t origin);
void hud_ammo_bar(int32_t first_row, int32_t origin);
void hud_mine_icons(int32_t row, int32_t origin);
// Damage in percent with the 8 x 10 digits, its last column at `last_column`.
void hud_damage_percent(int32_t row, int32_t last_column);
// Minutes, seconds and hundredths of `ticks` at `row`.
void hud_lap_split(int32_t row, int32_t origin, int32_t ticks);
// The lap time to show: the last lap's while the lap display runs (which
// lowers it by the frame delta), else the current lap's.
int32_t hud_shown_lap_ticks();
// The low-health warnings, each once per race.
void hud_warnings();
