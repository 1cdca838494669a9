/*
 * Fills triangles row by row from edge tables. An unsorted fill orders its corners and passes them
 * to its sorted counterpart, which scans the long edge (top to bottom) into one table and the two
 * short edges (through the middle corner) into another, then clips the rows and fills between the
 * two tables. The tables are global and overwritten by every fill, so two fills must not run at
 * once. The sorted fills rely on the caller for the corner order.
 */
#include "race/fillers.h"

#include <algorithm>

#include "race/race_buffers.h"

int32_t EdgeShortX[kEdgeRows];
int32_t EdgeLongX[kEdgeRows];
int32_t EdgeShortShade[kEdgeRows];
int32_t EdgeLongShade[kEdgeRows];

namespace {

constexpr int kEdgeLastRow = kEdgeFirstRow + kEdgeRows - 1;
constexpr int32_t kFillRows = kBackBufferRows;

// The fixed point runs on 32-bit patterns that may wrap on wild corners; the
// arithmetic is done unsigned so that wrapping is defined.
inline int32_t wrap_add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrap_sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t fix16(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) << 16); }

// The row is not checked here and must lie in -400..599; the fills read only rows already clipped
// to 0..199.
inline int32_t edge(const int32_t* table, int row) { return table[row - kEdgeFirstRow]; }

// The back-buffer columns of one row's span: screen columns left .. right - 1,
// kept inside the 512-byte row. Returns false when nothing is left.
inline bool span_of(int row, int32_t& first, int32_t& end, int32_t& left) {
  // The middle corner may lie on either side of the long edge, so the smaller value is taken as
  // the left one. Screen columns 10 and 14 give back-buffer columns 106 to 109, because the right
  // column is left out. The 64-bit sums keep extreme columns from overflowing before they are
  // clamped.
  const int32_t a = edge(EdgeLongX, row), b = edge(EdgeShortX, row);
  left = std::min(a, b) >> 16;
  const int32_t right = std::max(a, b) >> 16;
  first = std::max<int64_t>(int64_t{left} + kBackBufferScreenColumn, 0);
  end = static_cast<int32_t>(std::min<int64_t>(int64_t{right} + kBackBufferScreenColumn, kBackBufferPitch));
  return first < end;
}

// Sorts three corners into top (first with the smallest y), bottom (last with
// the largest y) and middle (the remaining one).
inline void order_corners(const int32_t y[3], int& top, int& bottom, int& middle) {
  // Taking the first smallest and the last largest keeps top and bottom distinct even when all
  // rows are equal (0 and 2). The indices sum to 3, which yields the middle: rows {9, 5, 5} give
  // top 1, bottom 0, middle 2.
  top = 0;
  for (int i = 1; i < 3; ++i)
    if (y[i] < y[top]) top = i;
  bottom = 2;
  for (int i = 1; i >= 0; --i)
    if (y[i] > y[bottom]) bottom = i;
  middle = 3 - top - bottom;
}

// Both short edges share one table. Each scan stops a row before its end, so the middle corner's
// row comes from the second scan. With a flat top the first scan stores nothing and the second
// starts at the top row.
void scan_x_edges(int32_t xt, int32_t yt, int32_t xb, int32_t yb, int32_t xm, int32_t ym) {
  tri_edge_scan(0, xm, xt, yt, ym, EdgeShortX);
  tri_edge_scan(0, xb, xm, ym, yb, EdgeShortX);
  tri_edge_scan(0, xb, xt, yt, yb, EdgeLongX);
}

}  // namespace

void tri_edge_scan(int extra, int32_t x_end, int32_t x_start, int32_t y_start, int32_t y_end, int32_t* table) {
  const int64_t rows = int64_t{y_end} - y_start;
  if (rows == 0) return;
  // An edge from x 10 to 20 over rows 0 to 4 has a step of 2.5. With the half added to the start,
  // the rows hold 10.5, 13, 15.5 and 18, so the later shift by 16 rounds to the nearest column.
  const int32_t step = static_cast<int32_t>(int64_t{fix16(wrap_sub(x_end, x_start))} / rows);
  const int32_t start = wrap_add(fix16(x_start), 32768);
  const int64_t first = std::max<int64_t>(y_start, kEdgeFirstRow);
  const int64_t last = std::min<int64_t>(int64_t{y_start} + rows + extra - 1, kEdgeLastRow);
  for (int64_t row = first; row <= last; ++row) {
    // Counted from the edge's real start, so rows cut off above the table still move the value
    // along.
    const uint32_t k = static_cast<uint32_t>(row - y_start);
    table[row - kEdgeFirstRow] = static_cast<int32_t>(static_cast<uint32_t>(start) + k * static_cast<uint32_t>(step));
  }
}

bool tri_clip_y(int32_t& y_top, int32_t& y_bottom) {
  if (y_top < 0) {
    if (y_bottom <= 0) return false;
    y_top = 0;
  }
  if (y_bottom > kFillRows) {
    if (y_top >= kFillRows) return false;
    y_bottom = kFillRows;
  }
  return y_top != y_bottom;
}

void tri_fill_flat_sorted(int32_t colour, int32_t xt, int32_t yt, int32_t xb, int32_t yb, int32_t xm, int32_t ym) {
  scan_x_edges(xt, yt, xb, yb, xm, ym);
  // Clipping comes after the scan, so cutting rows off changes neither the slopes nor the table
  // entries of the remaining rows.
  if (!tri_clip_y(yt, yb)) return;
  const uint8_t c = static_cast<uint8_t>(colour);
  for (int row = yt; row < yb; ++row) {
    int32_t first, end, left;
    if (!span_of(row, first, end, left)) continue;
    uint8_t* p = race_back_row(row);
    std::fill(p + first, p + end, c);
  }
}

void tri_fill_remap_sorted(const uint8_t* table, int32_t xt, int32_t yt, int32_t xb, int32_t yb, int32_t xm,
                           int32_t ym) {
  scan_x_edges(xt, yt, xb, yb, xm, ym);
  if (!tri_clip_y(yt, yb)) return;
  for (int row = yt; row < yb; ++row) {
    int32_t first, end, left;
    if (!span_of(row, first, end, left)) continue;
    uint8_t* p = race_back_row(row);
    // The old pixel is the index, so the table needs an entry for each of the 256 byte values.
    for (int32_t col = first; col < end; ++col) p[col] = table[p[col]];
  }
}

void tri_fill_gouraud_sorted(int32_t xt, int32_t yt, int32_t xb, int32_t yb, int32_t xm, int32_t ym, int32_t st,
                             int32_t sb, int32_t sm) {
  scan_x_edges(xt, yt, xb, yb, xm, ym);
  tri_edge_scan(1, sm, st, yt, ym, EdgeShortShade);
  tri_edge_scan(1, sb, sm, ym, yb, EdgeShortShade);
  tri_edge_scan(1, sb, st, yt, yb, EdgeLongShade);
  if (!tri_clip_y(yt, yb)) return;
  // One shade step, measured across the middle row, serves the whole triangle.
  const int mr = (yt + yb) >> 1;
  // Width and shade difference are both long minus short, so their signs cancel when the long edge
  // is on the left. Shades 20 at column 10 and 40 at column 20 give a step of 2 either way. A zero
  // width would divide by zero and gets step 0.
  const int32_t width = wrap_sub(edge(EdgeLongX, mr), edge(EdgeShortX, mr)) >> 16;
  const int32_t step =
      width == 0 ? 0
                 : static_cast<int32_t>(int64_t{wrap_sub(edge(EdgeLongShade, mr), edge(EdgeShortShade, mr))} / width);
  for (int row = yt; row < yb; ++row) {
    int32_t first, end, left;
    if (!span_of(row, first, end, left)) continue;
    // The step runs left to right, so the row must start from the shade of whichever edge is on
    // the left.
    const bool short_left = edge(EdgeLongX, row) >= edge(EdgeShortX, row);
    uint32_t shade = static_cast<uint32_t>(short_left ? edge(EdgeShortShade, row) : edge(EdgeLongShade, row));
    // Columns clipped off the row's start still move the shade along.
    shade += static_cast<uint32_t>(first - (int64_t{left} + kBackBufferScreenColumn)) * static_cast<uint32_t>(step);
    uint8_t* p = race_back_row(row);
    for (int32_t col = first; col < end; ++col) {
      p[col] = static_cast<uint8_t>(shade >> 16);
      shade += static_cast<uint32_t>(step);
    }
  }
}

void tri_fill_flat(int32_t colour, int32_t y0, int32_t x0, int32_t y1, int32_t x1, int32_t y2, int32_t x2) {
  const int32_t x[3] = {x0, x1, x2}, y[3] = {y0, y1, y2};
  int t, b, m;
  order_corners(y, t, b, m);
  // The sorted fills take x before y, the reverse of the pairs this function receives.
  tri_fill_flat_sorted(colour, x[t], y[t], x[b], y[b], x[m], y[m]);
}

void tri_fill_remap(const uint8_t* table, int32_t y0, int32_t x0, int32_t y1, int32_t x1, int32_t y2, int32_t x2) {
  const int32_t x[3] = {x0, x1, x2}, y[3] = {y0, y1, y2};
  int t, b, m;
  order_corners(y, t, b, m);
  tri_fill_remap_sorted(table, x[t], y[t], x[b], y[b], x[m], y[m]);
}

void tri_fill_gouraud(int32_t s0, int32_t y0, int32_t x0, int32_t s1, int32_t y1, int32_t x1, int32_t s2, int32_t y2,
                      int32_t x2) {
  const int32_t x[3] = {x0, x1, x2}, y[3] = {y0, y1, y2}, s[3] = {s0, s1, s2};
  int t, b, m;
  order_corners(y, t, b, m);
  tri_fill_gouraud_sorted(x[t], y[t], x[b], y[b], x[m], y[m], s[t], s[b], s[m]);
}
