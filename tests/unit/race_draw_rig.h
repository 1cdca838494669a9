// A race with its buffers allocated and a blank back buffer, for the drawing
// tests: pixels are read and written in screen coordinates.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/timer.h"
#include "race/race_buffers.h"
#include "race/race_world.h"

namespace race_rig {

inline constexpr uint8_t kBlank = 1;  // what the back buffer holds before a test draws

// The whole back buffer, lead and tail rows included.
inline uint8_t* whole_buffer() { return Race.buffers.back_buffer; }
inline uint8_t& px(int x, int y) { return race_back_row(y)[x + kBackBufferScreenColumn]; }

// Screen rows y0..y1 and columns x0..x1 as text, one line a row: '.' for the
// blank value, '#' for `mark` (or any other value when mark is 0), else '?'.
inline std::string picture(int x0, int y0, int x1, int y1, uint8_t mark = 0) {
  std::string s;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const uint8_t v = px(x, y);
      s += v == kBlank ? '.' : (mark == 0 || v == mark) ? '#' : '?';
    }
    s += '\n';
  }
  return s;
}

// Lines joined with newlines, for writing expected pictures as tables.
inline std::string lines(std::initializer_list<const char*> rows) {
  std::string s;
  for (const char* r : rows) (s += r) += '\n';
  return s;
}

class RaceDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    race_world_clear();
    timer_reset_for_tests();
    raceopt_reset_for_tests();
    std::memset(&RaceSetupIn, 0, sizeof RaceSetupIn);
    std::memset(&RaceTimesIo, 0, sizeof RaceTimesIo);
    std::memset(RaceEntries, 0, sizeof RaceEntries);
    Race.track = {640, 480, 1, 160, 120};
    race_alloc_buffers();
    std::memset(whole_buffer(), kBlank, kBackBufferBytes);
    race_reset_state();  // the 256-wide view beside the 64-wide panel
    Race.state.car_count = 1;
  }
  void TearDown() override {
    race_world_clear();
    timer_reset_for_tests();
  }
  // The full-width view without the panel.
  static void full_view() {
    RaceView& v = Race.view;
    v.view_width = 320;
    v.half_width = 160;
    v.panel_width = 0;
  }
};

}  // namespace race_rig
