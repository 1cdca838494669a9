// The boards' cloud of blocks: each 4 x 4 piece of the composed box flies in
// from a random column at the bottom in 70 steps, and falls away under gravity.
#include <cstring>

#include "core/clib.h"
#include "race/race_boards.h"
#include "race/race_buffers.h"
#include "race/race_world.h"

BoardAnimation Board;

namespace {

using namespace board;

constexpr int kScreenW = 320, kScreenH = 200;
// Block positions are 16.16 fixed point, so this is the largest x still left of column
// kStartColumnRange.
constexpr int32_t kRightBounce = (kStartColumnRange << 16) - 1;

// Runs when a block starts and again when the fall starts, so a falling block carries the box as
// it is composed by then.
void take_pixels(BoardBlock& b, int cx, int cy) {
  const uint8_t* box = Race.buffers.message_box_work;
  for (int r = 0; r < kBlockSide; ++r) {
    if (box)
      std::memcpy(b.pixels + r * kBlockSide, box + (cy + r) * kBoxWidth + cx, kBlockSide);
    else
      std::memset(b.pixels + r * kBlockSide, 0, kBlockSide);
  }
}

// Adding half before the shift sends halves upward: 0x18000, which is 1.5, gives 2.
int32_t rounded(int32_t v) { return (v + 0x8000) >> 16; }

void draw(const BoardBlock& b) {
  if (!Board.composed) return;
  const int x = rounded(b.x), y = rounded(b.y);
  for (int r = 0; r < kBlockSide; ++r) {
    // Rows and columns are clipped one by one, so a block hanging over an edge still shows its
    // visible part.
    if (y + r < 0 || y + r >= kScreenH) continue;
    for (int c = 0; c < kBlockSide; ++c)
      if (x + c >= 0 && x + c < kScreenW) Board.composed[(y + r) * kScreenW + x + c] = b.pixels[r * kBlockSide + c];
  }
}

// The box place of block i: rows run fastest, then columns.
int place_x(int i) { return kBlockSide * (i / kRows); }
int place_y(int i) { return kBlockSide * (i % kRows); }

// The box place comes from the shared cursors, not from the block's index, so blocks must start in
// array order to agree with place_x and place_y.
void start_block(BoardBlock& b) {
  BoardAnimation& a = Board;
  take_pixels(b, a.next_cx, a.next_cy);
  const int32_t column = a.start_columns[a.column_cursor];
  a.column_cursor = (a.column_cursor + 1) % kStartColumns;
  b.x = column << 16;
  b.y = kStartRow << 16;
  // In 70 steps from the start column on the bottom row to the box place.
  const int64_t to_x = a.next_cx + Race.view.panel_width / 2 - column + kBoxX;
  const int64_t to_y = a.next_cy + kBoxY - kStartRow;
  // A distance of 35 pixels gives 32768, half a pixel a step. The division drops less than 1/65536
  // pixel a step, too little to matter after rounding.
  b.vx = static_cast<int32_t>(to_x * 65536 / kFlightSteps);
  b.vy = static_cast<int32_t>(to_y * 65536 / kFlightSteps);
  b.steps = 0;
  a.started4 += 4;
  a.next_cy += kBlockSide;
  if (a.next_cy >= kBoxHeight) {
    a.next_cy = 0;
    a.next_cx += kBlockSide;
  }
}

}  // namespace

// A triangle wave that rises from 0 to the middle of the box and falls back; the double remainder
// keeps negative x in range.
int board_wave(int x) {
  const int m = ((x % kBoxWidth) + kBoxWidth) % kBoxWidth;
  return m < kBoxWidth / 2 ? m : kBoxWidth - 1 - m;
}

void board_reset() {
  BoardAnimation& a = Board;
  for (BoardBlock& b : a.blocks) b.steps = kNotStarted;
  for (int32_t& c : a.start_columns) c = clib_rand() % kStartColumnRange;
  a.column_cursor = 0;
  a.next_cx = a.next_cy = 0;
  a.started4 = 0;
  a.arrived = 0;
  a.n = 1;
}

void board_fly_in_step() {
  BoardAnimation& a = Board;
  int starts = 0, arrived = 0;
  for (BoardBlock& b : a.blocks) {
    // A block started here is neither moved nor drawn until the next call.
    if (b.steps == kNotStarted) {
      if (starts < kStartsPerStep && a.started4 < kBlocks * 4) {
        start_block(b);
        ++starts;
      }
      continue;
    }
    // Cuts the last move short so that the block stops on its place: at step 68 with n = 5 it
    // moves twice. An arrived block gets 0 moves but is still drawn and counted.
    const int moves = b.steps + a.n < kFlightSteps ? a.n : kFlightSteps - b.steps;
    for (int k = 0; k < moves; ++k) {
      b.x += b.vx;
      b.y += b.vy;
    }
    b.steps = static_cast<uint8_t>(b.steps + moves);
    draw(b);
    if (b.steps == kFlightSteps) ++arrived;
  }
  a.arrived = arrived;
}

int board_start_fall() {
  int started = 0;
  for (int i = 0; i < kBlocks; ++i) {
    BoardBlock& b = Board.blocks[i];
    b.vx = (clib_rand() % 4 - 2) << 16;
    // Thrown up hardest in the middle of the box.
    b.vy = (clib_rand() % 3 - board_wave(place_x(i)) / 25) * 65536;
    take_pixels(b, place_x(i), place_y(i));
    if (b.steps <= kFlightSteps) ++started;
  }
  return started;
}

int board_fall_step() {
  const int32_t n = Board.n;
  int gone = 0;
  for (BoardBlock& b : Board.blocks) {
    // Passes by the blocks that board_start_fall did not count.
    if (b.steps > kFlightSteps) continue;
    for (int32_t k = 0; k < n; ++k) {
      b.vy += kGravity;
      b.x += b.vx;
      b.y += b.vy;
    }
    if (b.x < 1) {
      b.x = 0;
      b.vx = -b.vx;
    } else if (b.x > kRightBounce) {
      b.x = kStartColumnRange << 16;
      b.vx = -b.vx;
    }
    // A block below the start row keeps being moved and counted on later calls, so the result is
    // how many are down now, not how many have just left.
    if (rounded(b.y) > kStartRow) {
      b.steps = kFlightSteps;
      ++gone;
    } else {
      draw(b);
    }
  }
  return gone;
}
