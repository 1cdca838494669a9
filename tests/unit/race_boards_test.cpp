// Race boards: the blocks' flight and fall, the boards' texts in the box, and
// the single-player board's closing keys, F1 and clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "core/clib.h"
#include "race/race_boards.h"
#include "race_screen_rig.h"
#include "sound_rig.h"

namespace {

using race_rig::RaceScreens;

// Rounds a 16.16 fixed-point position to the nearest pixel by adding half before the shift:
// 0x17FFF gives 1, 0x18000 gives 2.
int32_t px(int32_t v) { return (v + 0x8000) >> 16; }

// Drives the global Board one step at a time, without race_board_show, by lending it screen_ to
// draw into.
class Boards : public RaceScreens {
 protected:
  std::vector<uint8_t> screen_ = std::vector<uint8_t>(320 * 200, 0);
  // Sets every start column alike, so a flight can be repeated exactly. Board.n is the number of
  // steps the next call advances, and it goes back to 1 here because some tests leave it larger.
  void start_board(int32_t panel_width, int32_t start_column) {
    Race.view.panel_width = panel_width;
    race_show_message(-1);
    board_reset();
    for (int32_t& c : Board.start_columns) c = start_column;
    Board.composed = screen_.data();
    Board.n = 1;
  }
  // Board outlives the fixture, so the pointer into screen_ must be cleared before the vector is
  // destroyed.
  void TearDown() override {
    Board.composed = nullptr;
    RaceScreens::TearDown();
  }
};

TEST_F(Boards, EveryBlockLandsOnItsPlaceInTheBoxAfterSeventySteps) {
  struct Case {
    int32_t panel, column;
  } cases[] = {{64, 0}, {64, 315}, {0, 150}, {37, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "panel " << c.panel << " column " << c.column);
    start_board(c.panel, c.column);
    // This call only launches the blocks, leaving their step count at 0. Landing therefore takes
    // 70 more calls, 71 in all.
    board_fly_in_step();  // the first column of blocks starts
    ASSERT_EQ(Board.blocks[0].steps, 0);
    EXPECT_EQ(px(Board.blocks[0].y), board::kStartRow);
    for (int k = 0; k < 69; ++k) board_fly_in_step();
    EXPECT_NE(Board.blocks[0].steps, 70) << "one step short";
    board_fly_in_step();
    // The box shifts right by half the panel width, in whole pixels: a panel of 64 adds 32, one of
    // 37 adds 18.
    const int left = board::kBoxX + c.panel / 2;
    for (int i = 0; i < board::kRows; ++i) {
      const BoardBlock& b = Board.blocks[i];
      EXPECT_EQ(b.steps, 70);
      EXPECT_EQ(px(b.x), left);
      EXPECT_EQ(px(b.y), board::kBoxY + 4 * i);
    }
    // What lands is the box as composed, and it is drawn where it lands.
    for (int i = 0; i < board::kRows; ++i)
      for (int p = 0; p < 16; ++p) ASSERT_EQ(Board.blocks[i].pixels[p], box_pixel(p % 4, 4 * i + p / 4));
    // Alone in the sky, the first column draws the box's first four columns.
    start_board(c.panel, c.column);
    // started4 counts started blocks times four, and reaches kBlocks * 4 when all have started.
    // This value leaves just one column's worth to go.
    Board.started4 = (board::kBlocks - board::kRows) * 4;
    for (int k = 0; k < 71; ++k) {
      // Without clearing before each step, pixels drawn along the way could remain and upset the
      // checks for 0 beside the landed column.
      std::fill(screen_.begin(), screen_.end(), 0);
      board_fly_in_step();
    }
    for (int y = 0; y < board::kBoxHeight; ++y)
      for (int x = 0; x < 4; ++x) ASSERT_EQ(screen_[(board::kBoxY + y) * 320 + left + x], box_pixel(x, y));
    EXPECT_EQ(screen_[(board::kBoxY - 1) * 320 + left], 0);
    EXPECT_EQ(screen_[board::kBoxY * 320 + left + 4], 0);
    start_board(c.panel, c.column);
    board_fly_in_step();
    for (int k = 0; k < 70; ++k) board_fly_in_step();
    // A late frame of many steps stops every block on its place.
    Board.n = 200;
    board_fly_in_step();
    // Block kRows tops the second column, which starts one call after the first and so is still a
    // step short. The 200 steps must not carry it past its place, 4 pixels right of the first
    // column.
    EXPECT_EQ(px(Board.blocks[board::kRows].x), left + 4);
    EXPECT_EQ(px(Board.blocks[board::kRows].y), board::kBoxY);
  }
}

TEST_F(Boards, SeveralStepsInOneFrameEqualAsManySingleSteps) {
  // Returns the raw fixed-point position, not the rounded pixel, so even a fractional difference
  // between the ways of splitting the steps fails the comparison.
  auto flight = [&](std::vector<int> frames) {
    start_board(64, 100);
    board_fly_in_step();
    for (int n : frames) {
      Board.n = n;
      board_fly_in_step();
    }
    return std::pair{Board.blocks[5].x, Board.blocks[5].y};
  };
  EXPECT_EQ(flight({1, 1, 1, 1, 1, 1, 1}), flight({7}));
  EXPECT_EQ(flight({1, 1, 1, 1, 1, 1, 1}), flight({3, 4}));
  auto fall = [&](std::vector<int> frames) {
    start_board(64, 100);
    board_fly_in_step();
    board_fly_in_step();
    // board_start_fall takes its velocities from clib_rand, so each run needs the same seed right
    // before it to be comparable.
    clib_srand(3);
    board_start_fall();
    for (int n : frames) {
      Board.n = n;
      board_fall_step();
    }
    return std::tuple{Board.blocks[7].x, Board.blocks[7].y, Board.blocks[7].vy};
  };
  EXPECT_EQ(fall({1, 1, 1, 1, 1}), fall({5}));
  EXPECT_EQ(fall({1, 1, 1, 1, 1}), fall({2, 3}));
}

TEST_F(Boards, BlocksFallOffTheBottomAndBounceOffTheSides) {
  start_board(64, 0);
  for (int k = 0; k < 3; ++k) board_fly_in_step();
  // Block 0 is thrown against the left edge, block 1 against the right one.
  clib_srand(1);
  // Each of the three calls above started one column, and the return value counts the blocks now
  // falling.
  EXPECT_EQ(board_start_fall(), 3 * board::kRows);
  // These values replace the random ones. From 0.5 a speed of -2 would reach -1.5, so the block is
  // held at 0 and its speed reversed. From 315.5 a speed of 2 would reach 317.5, so it is held at
  // 316, the last column where a block 4 pixels wide fits.
  Board.blocks[0].x = 0x8000;
  Board.blocks[0].vx = -2 << 16;
  Board.blocks[1].x = (315 << 16) + 0x8000;
  Board.blocks[1].vx = 2 << 16;
  board_fall_step();
  EXPECT_EQ(Board.blocks[0].x, 0);
  EXPECT_EQ(Board.blocks[0].vx, 2 << 16);
  EXPECT_EQ(Board.blocks[1].x, 316 << 16);
  EXPECT_EQ(Board.blocks[1].vx, -2 << 16);
  int gone = 0, frames = 0;
  while ((gone = board_fall_step()) < 3 * board::kRows) ASSERT_LT(++frames, 1000);
  EXPECT_EQ(Board.blocks[board::kRows * 3].steps, board::kNotStarted) << "a block never started never falls";
}

TEST_F(Boards, FallVelocitiesThrowTheMiddleOfTheBoxHighestByAQuarterOfItsWave) {
  start_board(64, 100);
  clib_srand(11);
  board_start_fall();
  // Each block draws its sideways speed, then its upward one.
  clib_srand(11);
  // Replays the generator from the same seed, two draws per block in index order. Blocks that
  // never started have velocities too, so the list covers them all.
  int32_t draws[board::kBlocks][2];
  for (auto& d : draws) {
    d[0] = clib_rand();
    d[1] = clib_rand();
  }
  // Box column -> the wave (the column folded at 102) over 25, whole pixels.
  const int lift[][2] = {{0, 0}, {24, 0}, {48, 1}, {76, 3}, {100, 4}, {104, 3}, {148, 2}, {200, 0}};
  for (const auto& k : lift) {
    for (int row : {0, 7, 18}) {
      // Blocks are numbered down each column, then across, and a column is 4 pixels wide.
      const int i = k[0] / 4 * board::kRows + row;
      EXPECT_EQ(Board.blocks[i].vx, (draws[i][0] % 4 - 2) * 65536) << k[0];
      // Negative is upward. At box column 100 the wave is 100 and the lift 100 / 25 = 4, so vy
      // lies between -4 and -2 pixels a step; at column 0 it lies between 0 and 2.
      EXPECT_EQ(Board.blocks[i].vy, (draws[i][1] % 3 - k[1]) * 65536) << k[0];
    }
  }
}

TEST_F(Boards, TheFlyInSoundStopsAndAnAutoBoardClosesOnceAllButOneBlockHaveArrived) {
  sound_rig::Rig rig;
  rig.load_basic(24, 14);
  // Played and stopped at once to learn which channel the fly-in sound will take, so that the hook
  // can watch that channel's sample.
  const int channel = snd_play_effect(5, 1, 0, 0x10000, 0x10000, 0x8000);
  ASSERT_GT(channel, 0);
  snd_effect_stop(5);
  race_show_message(0);
  // The last block is held back once every block has started: at most 968 arrive.
  int most = 0, pumps = 0;
  uint16_t flying = 0, at_968 = 0;
  // Runs while race_board_show is waiting; a null Board.composed means no board is up. Zero in
  // flying and at_968 means not yet recorded, so each keeps its first nonzero reading. Enter is
  // pressed only after the sound has been sampled, because this board waits for a key.
  on_pump = [&] {
    if (!Board.composed) return;
    if (Board.started4 == board::kBlocks * 4) Board.blocks[board::kBlocks - 1].steps = board::kNotStarted;
    ++pumps;
    most = std::max(most, Board.arrived);
    if (Board.arrived == 0 && !flying) flying = EffectSlotSample[channel];
    if (Board.arrived == board::kBlocks - 1 && !at_968) {
      at_968 = EffectSlotSample[channel];
      KeyState[kScanEnter] = 1;
    }
  };
  race_board_show(0);
  EXPECT_EQ(most, board::kBlocks - 1);
  EXPECT_EQ(flying, 17) << "the fly-in sound";
  EXPECT_EQ(at_968, kNoEffectSample) << "968 arrived count as all";

  // Closing by itself, the board needs no key (one is pressed only if it never closes).
  pumps = 0;
  on_pump = [&] {
    if (!Board.composed) return;
    if (Board.started4 == board::kBlocks * 4) Board.blocks[board::kBlocks - 1].steps = board::kNotStarted;
    if (++pumps == 20000) KeyState[kScanEnter] = 1;
  };
  race_board_show(1);
  EXPECT_LT(pumps, 20000);
}

// The argument is taken modulo 204 and folded, giving the smaller of m and 203 - m: 103 gives 100,
// and 306 becomes 102, which gives 101.
TEST(BoardWave, RisesToTheMiddleOfTheBoxAndRepeatsEvery204) {
  const int cases[][2] = {{0, 0}, {1, 1}, {101, 101}, {102, 101}, {103, 100}, {203, 0}, {204, 0}, {306, 101}};
  for (const auto& c : cases) EXPECT_EQ(board_wave(c[0]), c[1]) << c[0];
}

// The text of a box line, read back through the glyph values.
std::string line_text(int line) {
  std::string s;
  for (int c = 0; c < board::kLineChars; ++c) {
    // Samples one pixel per character, the top left of its 6-pixel cell. Glyph pixels here hold
    // 100 plus the character code less 32, so 'R' (82) reads as 150; values up to 100 count as a
    // blank.
    const uint8_t v = Race.buffers.message_box_work[(6 + 8 * line) * board::kBoxWidth + 6 * (c + 1)];
    s += v > 100 ? static_cast<char>(v - 100 + 32) : ' ';
  }
  return s;
}

TEST_F(Boards, MessagesPrintTheirLinesIntoAFreshCopyOfTheBox) {
  race_show_message(5);
  race_show_message(1);
  EXPECT_EQ(line_text(0), std::string(32, ' ')) << "the previous board's text is gone";
  EXPECT_EQ(line_text(3), "      R A C E    O V E R !      ");
  EXPECT_EQ(line_text(8), "    PRESS ENTER TO CONTINUE     ");
  // A glyph's pixels and the box around them.
  EXPECT_EQ(Race.buffers.message_box_work[(6 + 8 * 3) * board::kBoxWidth + 6 * 7 + 5], 100 + 'R' - 32);
  EXPECT_EQ(Race.buffers.message_box_work[(6 + 8 * 3 + 6) * board::kBoxWidth + 6 * 7], box_pixel(6 * 7, 36));
  race_show_message(6);
  EXPECT_EQ(std::memcmp(Race.buffers.message_box_work, Race.buffers.message_box, race_art::kMessageBox.bytes), 0);
}

TEST_F(Boards, KeysCloseTheBoardAndYConfirmsAQuit) {
  struct Case {
    int key;
    int32_t leave_before, leave_after;
    bool f1_after;
  } cases[] = {
      {kScanEnter, 0, 0, false},  {kScanKpEnter, -1, -1, false}, {kScanY, -1, 1, false},
      {kScanN, -1, -1, false},    {kScanY, 0, 0, false},          {kScanF1, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Race.state.leave_state = c.leave_before;
    race_show_message(3);
    // A key that closes nothing first, then the case's key once the box stands.
    bool pressed = false;
    on_pump = [&] {
      if (pressed) return;
      // Space goes down while blocks are still flying and must not close the board. From 968
      // arrivals on, the case's key is pressed, once.
      KeyState[Board.arrived > 967 ? c.key : kScanSpace] = 1;
      pressed = Board.arrived > 967;
    };
    race_board_show(0);
    // The hook holds references to this iteration's locals, so it must be removed before they go
    // out of scope.
    on_pump = nullptr;
    EXPECT_EQ(Race.state.leave_state, c.leave_after);
    // F1 stays down after closing the board, for the caller to see, while the other keys leave it
    // up. It is released below so the next case starts without it.
    EXPECT_EQ(KeyState[kScanF1] != 0, c.f1_after);
    EXPECT_EQ(Board.composed, nullptr);
    KeyState[kScanF1] = 0;
  }
}

TEST_F(Boards, EnterDuringTheFlightDropsTheBlocksFromWhereTheyAre) {
  race_show_message(0);
  int frames = 0;
  on_pump = [&] {
    if (Board.composed && ++frames == 40) KeyState[kScanEnter] = 1;
  };
  race_board_show(0);
  int started = 0;
  // The step counts survive the closing, so blocks that never took off can still be told apart
  // here.
  for (const BoardBlock& b : Board.blocks) started += b.steps != board::kNotStarted;
  EXPECT_GT(started, 0);
  EXPECT_LT(started, board::kBlocks) << "the board closed before every block had started";
  // The race view comes back whole.
  for (int r = 0; r < 200; ++r)
    ASSERT_EQ(std::memcmp(ScreenBuffer320 + r * 320, race_back_row(r) + kBackBufferScreenColumn, 320), 0);
}

TEST_F(Boards, AnAutoClosingBoardNeedsNoKeyAndTheRaceClockSkipsTheBoard) {
  RaceState& s = Race.state;
  // The race clock reads 300 ahead of send_clock when the board opens. Closing must set both it
  // and last_clock back to 1200, so that the time spent on the board is not counted as race time.
  s.send_clock = 1200;
  tick_counter_set(kCounterRaceClock, 1500);
  race_show_message(1);
  race_board_show(1);
  EXPECT_GT(Board.arrived, 967);
  EXPECT_EQ(tick_counter_get(kCounterRaceClock), 1200);
  EXPECT_EQ(s.last_clock, 1200);
  EXPECT_EQ(tick_counter_get(kCounterSamples), 0);
  EXPECT_EQ(tick_counter_get(kCounterStepsLeft), 0);
}

}  // namespace
