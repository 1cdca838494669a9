// The race's triangle fillers: one colour, an interpolated colour index, and a
// colour remap of what lies beneath. Corners are whole screen pixels: x is the
// screen column (back-buffer column - 96), y the back-buffer row. Each fill
// scans its edges into 16.16 edge tables, clips to rows 0..199 and fills the
// rows from the top corner down to (not including) the bottom corner's row.
#pragma once
#include <cstdint>

// Edge tables for rows -400..599 (entry = row + 400), 16.16 values.
inline constexpr int kEdgeRows = 1000;
inline constexpr int kEdgeFirstRow = -400;
extern int32_t EdgeShortX[kEdgeRows];
extern int32_t EdgeLongX[kEdgeRows];
extern int32_t EdgeShortShade[kEdgeRows];
extern int32_t EdgeLongShade[kEdgeRows];

// Corners as (y, x) pairs, or (shade, y, x) triples for the interpolated fill.
void tri_fill_flat(int32_t colour, int32_t y0, int32_t x0, int32_t y1, int32_t x1, int32_t y2, int32_t x2);
void tri_fill_remap(const uint8_t* table, int32_t y0, int32_t x0, int32_t y1, int32_t x1, int32_t y2, int32_t x2);
void tri_fill_gouraud(int32_t s0, int32_t y0, int32_t x0, int32_t s1, int32_t y1, int32_t x1, int32_t s2, int32_t y2,
                      int32_t x2);

// The fills proper, corners already ordered: top, bottom, middle.
void tri_fill_flat_sorted(int32_t colour, int32_t xt, int32_t yt, int32_t xb, int32_t yb, int32_t xm, int32_t ym);
void tri_fill_remap_sorted(const uint8_t* table, int32_t xt, int32_t yt, int32_t xb, int32_t yb, int32_t xm,
                           int32_t ym);
void tri_fill_gouraud_sorted(int32_t xt, int32_t yt, int32_t xb, int32_t yb, int32_t xm, int32_t ym, int32_t st,
                             int32_t sb, int32_t sm);

// One edge into `table`: from row y_start, (y_end - y_start) + extra rows of
// x (or shade) stepping from x_start towards x_end; only rows -400..599 are stored.
void tri_edge_scan(int extra, int32_t x_end, int32_t x_start, int32_t y_start, int32_t y_end, int32_t* table);
// Clips both rows to 0..200 in place; false when no row is left to fill.
bool tri_clip_y(int32_t& y_top, int32_t& y_bottom);
