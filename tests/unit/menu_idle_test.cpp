// The menu idle: palette pulse, copper steps, F12 screenshots per tick, and
// the wipes' volume ramps and colour factor.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <vector>

#include "core/clock.h"
#include "core/keyboard.h"
#include "core/palette.h"
#include "core/timer.h"
#include "core/video.h"
#include "frontend/menu_res.h"
#include "frontend/transitions.h"
#include "test_support.h"

namespace {

class MenuIdle : public DummyVideoTest {
 protected:
  static void SetUpTestSuite() {
    DummyVideoTest::SetUpTestSuite();
    vid_mode_640x480();
  }
  void SetUp() override {
    timer_reset_for_tests();
    clock_set_source(&clock);
    timer_set_rate(60, 0);
    menu_pulse_reset();
    MenuPaletteIn.copper_index = 511;
    MenuFrameCounter = 0;
  }
  void TearDown() override {
    KeyState[88] = 0;
    BgCopperPalette = nullptr;
    DrawTarget = nullptr;
    clock_set_source(nullptr);
    timer_reset_for_tests();
  }
  VirtualClock clock{0, 1};
};

TEST_F(MenuIdle, PulseRunsDownToFortyNineAndBack) {
  std::vector<int> seen;
  for (int i = 0; i < 36; ++i) {
    seen.push_back(MenuPaletteIn.brightness);
    menu_pulse_palette();
  }
  std::vector<int> expected;
  for (int b = 100; b >= 49; b -= 3) expected.push_back(b);
  for (int b = 52; b <= 100; b += 3) expected.push_back(b);
  expected.push_back(97);
  EXPECT_EQ(seen, expected);  // a whole pulse is 34 steps
}

TEST_F(MenuIdle, PulseOffTheGridStillTurnsBack) {
  for (int start : {50, 48, 101, 120, 0}) {
    MenuPaletteIn.brightness = start;
    MenuPulseDirection = start > 60 ? 1 : 0;
    for (int i = 0; i < 200; ++i) {
      menu_pulse_palette();
      ASSERT_GE(MenuPaletteIn.brightness, -3) << start;
      ASSERT_LE(MenuPaletteIn.brightness, 123) << start;
    }
    EXPECT_GE(MenuPaletteIn.brightness, 46) << start;
    EXPECT_LE(MenuPaletteIn.brightness, 103) << start;
  }
}

TEST_F(MenuIdle, PulseScalesTheBaseColours) {
  BasePalette[20][0] = pal_to_fixed(63);
  BasePalette[20][1] = pal_to_fixed(32);
  BasePalette[20][2] = pal_to_fixed(0);
  MenuPaletteIn.brightness = 49;
  menu_pulse_palette();
  uint8_t rgb[3];
  vid_get_color(rgb, 20);
  EXPECT_EQ(rgb[0], 31);  // 63 at 49 percent, rounded
  EXPECT_EQ(rgb[1], 16);
  EXPECT_EQ(rgb[2], 0);
}

TEST_F(MenuIdle, CopperStepsOnTicksOneSeventyOneAndOneFortyOne) {
  std::vector<uint8_t> bgcop(1536, 0);
  bgcop[510 * 3 + 0] = 63;
  bgcop[510 * 3 + 1] = 40;
  bgcop[510 * 3 + 2] = 8;
  BgCopperPalette = bgcop.data();
  std::vector<int> steps_at;
  int last = MenuPaletteIn.copper_index;
  for (int t = 1; t <= 141; ++t) {
    menu_tick();
    if (MenuPaletteIn.copper_index != last) steps_at.push_back(t);
    last = MenuPaletteIn.copper_index;
    if (t == 1) {
      uint8_t rgb[3];
      vid_get_color(rgb, 192 + 31);
      EXPECT_EQ(rgb[0], 63 * 31 / 64);
      EXPECT_EQ(rgb[1], 40 * 31 / 64);
      EXPECT_EQ(rgb[2], 8 * 31 / 64);
      vid_get_color(rgb, 192);
      EXPECT_EQ(rgb[0], 0);
    }
  }
  EXPECT_EQ(steps_at, (std::vector<int>{1, 71, 141}));
  EXPECT_EQ(MenuPaletteIn.copper_index, 508);
  // Each tick waited for the timer.
  EXPECT_EQ(timer_counter(), 141);
}

TEST_F(MenuIdle, CopperWithoutItsPaletteIsBlack) {
  BgCopperPalette = nullptr;
  menu_copper_step();
  uint8_t rgb[3] = {1, 1, 1};
  vid_get_color(rgb, 223);
  EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0);
  EXPECT_EQ(MenuPaletteIn.copper_index, 510);
}

TEST_F(MenuIdle, HeldF12WritesOneScreenshotPerTick) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  std::vector<uint8_t> screen(640 * 480, 7);
  DrawTarget = screen.data();
  KeyState[88] = 1;
  for (int i = 0; i < 3; ++i) menu_tick();
  KeyState[88] = 0;
  menu_tick();
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().extension() == ".PCX") ++files;
  EXPECT_EQ(files, 3);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "HS-PIC02.PCX"));
}

TEST(MenuWipe, VolumeRampEndpoints) {
  struct Case {
    int direction, step, volume;
  } cases[] = {{-1, 0, 65532}, {-1, 42, 1524}, {1, 0, 0}, {1, 42, 64008}, {1, 21, 32004},
               {0, 0, -1},     {2, 42, -1},    {-2, 5, -1}};
  for (const Case& c : cases) EXPECT_EQ(wipe_master_volume(c.direction, c.step), c.volume) << c.direction << " " << c.step;
  EXPECT_EQ(kWipeSteps, 43);
}

TEST(MenuWipe, ColourFactorRoundsTwice) {
  struct Case {
    uint32_t a, b, out;
  } cases[] = {
      {pal_to_fixed(63), 100u << 16, 63}, {pal_to_fixed(63), 50u << 16, 31}, {pal_to_fixed(63), 0, 0},
      {pal_to_fixed(1), 100u << 16, 1},   {pal_to_fixed(40), 98u << 16, 39},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fixmul_colour(c.a, c.b), c.out) << c.a << " " << c.b;
    EXPECT_EQ(fade_scale2(c.a, c.b), c.out);
  }
}

}  // namespace
