// The message boards that interrupt a race (pause, race over, someone
// aborting, abort confirmation, connection lost, welcome): composed in the
// message box, they fly in from the bottom of the screen as a cloud of 4 x 4
// blocks, wait for a key, then break apart and fall away. The race does not
// advance while a board is up: its clock is set back when the board closes.
#pragma once
#include <cstdint>
#include <string_view>

namespace board {
inline constexpr int kBoxWidth = 204, kBoxHeight = 76;
inline constexpr int kBoxY = 64;  // the box's top row; its left column is 57 + panel_width / 2
inline constexpr int kBoxX = 57;
inline constexpr int kLines = 9, kLineChars = 32;
inline constexpr int kBlockSide = 4;
inline constexpr int kColumns = kBoxWidth / kBlockSide, kRows = kBoxHeight / kBlockSide;  // 51 x 19
inline constexpr int kBlocks = kColumns * kRows;                                          // 969
inline constexpr int kFlightSteps = 70;
inline constexpr uint8_t kNotStarted = 100;
inline constexpr int kStartsPerStep = 19;
inline constexpr int kStartColumns = 100, kStartColumnRange = 316;
inline constexpr int32_t kStartRow = 196;  // blocks rise from the bottom edge
inline constexpr int32_t kGravity = 13107;  // 0.2 pixel per step per step, 16.16
}  // namespace board

// One 4 x 4 piece of the box. Positions and velocities are 16.16 screen pixels.
struct BoardBlock {
  int32_t x, y;
  int32_t vx, vy;
  uint8_t pixels[board::kBlockSide * board::kBlockSide];
  uint8_t steps;  // kNotStarted, else steps flown (70 = arrived or, falling, gone)
};

struct BoardAnimation {
  BoardBlock blocks[board::kBlocks];
  int32_t next_cx, next_cy;  // the box place the next starting block takes
  int32_t started4;          // blocks started x 4
  int32_t start_columns[board::kStartColumns];
  int32_t column_cursor;
  int32_t arrived;  // blocks at their place after the last fly-in step
  int32_t n;        // steps in this board frame (ticks since the last, at least 1)
  uint8_t* composed;  // the 320 x 200 frame being composed
};
extern BoardAnimation Board;

// Board n's text in the message box work copy (n outside 0..5: the plain box).
void race_show_message(int n);
// Nine lines of 32 characters from the top of the box, in the 6 x 6 race font.
void msgbox_print_text(int column, int line, std::string_view text);
// The single-player board: returns when it has been closed and has fallen away.
// auto_close closes it by itself once every block has arrived.
void race_board_show(int auto_close);
// The network board: waiting = 1 waits for another player's decision,
// waiting = 0 takes the local player's and sends it.
void race_board_show_mp(int waiting);

// The animation, for a board's frames: every block not started, the start
// columns drawn, the counters at 0; then fly-in steps, fall velocities and fall
// steps (which return how many blocks are gone below the screen). They draw
// into Board.composed when it is set.
void board_reset();
void board_fly_in_step();
// Gives every block its fall velocity and returns how many had started.
int board_start_fall();
int board_fall_step();
// x mod 204 when that is below 102, else 203 - (x mod 204).
int board_wave(int x);

// Text in the 6 x 6 race font into a 320-wide buffer: character i at column
// 6 i, rows 0..5, 0 see-through; characters outside the font are skipped.
void font6_draw_string(uint8_t* buffer, std::string_view text);
