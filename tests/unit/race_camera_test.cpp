// The camera's easing toward the look-ahead, its clamping to the track, and
// the warp present.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/video.h"
#include "race/race_camera.h"
#include "race/race_geometry.h"
#include "race_rig.h"

namespace {

class RaceCameraTest : public race_rig::RaceWorldTest {
 protected:
  void SetUp() override {
    RaceWorldTest::SetUp();
    make_world(1000, 800);
    race_reset_state();  // view 256 x 200 with the panel
  }
  RaceCar& local() { return Race.cars[0]; }
};

// The look-ahead target of a car at this heading and speed, as the view
// leads it: 48 px across and 32 px up or down at a speed of 3.
int target_x(double heading, double speed) {
  return static_cast<int>(48 * std::sin(kRacePi * (heading + 180) / 180) * speed / 3);
}
int target_y(double heading, double speed) {
  return static_cast<int>(32 * std::cos(kRacePi * (heading + 180) / 180) * speed / 3);
}

TEST_F(RaceCameraTest, ConstantTargetIsReachedInFiveFrames) {
  local().x = 500;
  local().y = 400;
  local().heading = 90;  // driving left: the view leads to the left
  local().speed = 3;
  const int target = target_x(90, 3);
  ASSERT_LE(target, -47);
  // 1/5, 1/4, 1/3, 1/2 and all of the remaining distance.
  int look = 0;
  for (int f = 0; f < 5; ++f) {
    cam_update_scroll();
    look += (target - look) / (5 - f);
    EXPECT_EQ(Race.camera.look_x, look) << "frame " << f;
  }
  EXPECT_EQ(look, target);
  EXPECT_EQ(Race.camera.steps_left, 0);
  cam_update_scroll();
  EXPECT_EQ(Race.camera.look_x, target);
  EXPECT_EQ(Race.view.scroll_x, 500 + target - 128);
  EXPECT_EQ(Race.view.scroll_y, 400 + Race.camera.look_y - 100);

  // A standing car: the look-ahead returns to 0 within five frames.
  local().speed = 0;
  for (int f = 0; f < 5; ++f) cam_update_scroll();
  EXPECT_EQ(Race.camera.look_x, 0);
  EXPECT_EQ(Race.camera.look_y, 0);
  EXPECT_EQ(Race.view.scroll_x, 500 - 128);
  EXPECT_EQ(Race.view.scroll_y, 400 - 100);
}

TEST_F(RaceCameraTest, ChangingTargetIsApproachedByAFifth) {
  local().x = 500;
  local().y = 400;
  local().heading = 0;  // driving up
  local().speed = 3;
  cam_update_scroll();
  const int first = target_y(0, 3) / 5;
  EXPECT_EQ(Race.camera.look_y, first);
  local().speed = 1.5f;
  cam_update_scroll();
  EXPECT_EQ(Race.camera.look_y, first + (target_y(0, 1.5) - first) / 5);
  EXPECT_EQ(Race.camera.steps_left, 4);
}

TEST_F(RaceCameraTest, ScrollStaysOnTheTrack) {
  struct Case {
    float x, y;
    int32_t width, height, view_width;
    int32_t scroll_x, scroll_y;
  } cases[] = {
      {10, 10, 1000, 800, 256, 0, 0},            // left and top edge
      {990, 790, 1000, 800, 256, 744, 600},      // right and bottom edge
      {990, 790, 1000, 800, 320, 680, 600},      // the full-width view
      {200, 100, 300, 160, 320, 0, 0},           // a track smaller than the view
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.x);
    Race.camera = RaceCamera{};
    Race.track.width = k.width;
    Race.track.height = k.height;
    Race.view.view_width = k.view_width;
    Race.view.half_width = k.view_width >> 1;
    local().x = k.x;
    local().y = k.y;
    local().speed = 0;
    cam_update_scroll();
    EXPECT_EQ(Race.view.scroll_x, k.scroll_x);
    EXPECT_EQ(Race.view.scroll_y, k.scroll_y);
  }
}

class WarpTest : public race_rig::RaceWorldTest {
 protected:
  void SetUp() override {
    RaceWorldTest::SetUp();
    make_world(400, 400);
    race_reset_state();
    // A pattern without zeros, so a black block is one the warp blanked.
    for (int r = 0; r < 200; ++r)
      for (int c = 0; c < 320; ++c) race_back_row(r)[96 + c] = static_cast<uint8_t>(1 + (c * 7 + r * 13) % 251);
  }
};

TEST_F(WarpTest, PanelStaysAndBlocksComeFromNearby) {
  warp_set_phase(40);
  std::memset(ScreenBuffer320, 0xEE, sizeof ScreenBuffer320);
  vid_present_warped();
  EXPECT_EQ(warp_phase(), 43u);
  const int p = Race.view.panel_width;
  ASSERT_EQ(p, 64);
  int black = 0, moved = 0;
  for (int r = 0; r < 200; ++r) {
    ASSERT_EQ(std::memcmp(ScreenBuffer320 + r * 320, race_back_row(r) + 96, p), 0) << "panel row " << r;
  }
  for (int j = 0; j < 100; ++j) {
    for (int x = p; x < 320; x += 2) {
      const uint8_t* top = ScreenBuffer320 + 2 * j * 320 + x;
      const uint8_t* bottom = top + 320;
      if (top[0] == 0 && top[1] == 0 && bottom[0] == 0 && bottom[1] == 0) {
        ++black;
        continue;
      }
      // The 2 x 2 block came whole from at most 4 columns and 8 rows away.
      bool found = false;
      for (int dy = -8; dy <= 8 && !found; ++dy)
        for (int dx = -4; dx <= 4 && !found; ++dx) {
          const int sx = x + dx, sy = 2 * j + dy;
          if (sx < p || sx > 318 || sy < 0 || sy > 198) continue;
          const uint8_t* s = race_back_row(sy) + 96 + sx;
          found = top[0] == s[0] && top[1] == s[1] && bottom[0] == s[512] && bottom[1] == s[513];
          if (found && (dx || dy)) ++moved;
        }
      EXPECT_TRUE(found) << "block at " << x << ", " << 2 * j;
    }
  }
  EXPECT_GT(moved, 1000);  // the picture does wobble
  EXPECT_GT(black, 0);     // blocks near the edges fetch from outside: colour 0
}

TEST_F(WarpTest, PhaseKeepsTurning) {
  warp_set_phase(358);
  vid_present_warped();
  EXPECT_EQ(warp_phase(), 1u);
}

}  // namespace
