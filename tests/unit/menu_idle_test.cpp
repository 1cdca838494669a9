// The menu idle: palette pulse, copper steps, F12 screenshots per tick; the
// wipes (mask frame order, volume ramps) and the statistics fade.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "career/career_menu.h"
#include "core/clock.h"
#include "core/keyboard.h"
#include "core/palette.h"
#include "core/timer.h"
#include "core/video.h"
#include "format/bpa.h"
#include "menu/menu.h"
#include "menu/menu_res.h"
#include "menu/transitions.h"
#include "test_support.h"

namespace {

class MenuIdle : public DummyVideoTest {
 protected:
  static void SetUpTestSuite() {
    DummyVideoTest::SetUpTestSuite();
    vid_mode_640x480();
  }
  void SetUp() override {
    virtual_time_begin(clock, 60);
    menu_pulse_reset();
    MenuPaletteIn.copper_index = 511;
    MenuFrameCounter = 0;
  }
  void TearDown() override {
    KeyState[kScanF12] = 0;
    BgCopperPalette = nullptr;
    DrawTarget = nullptr;
    sys_set_pump_hook(nullptr);
    virtual_time_end();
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
  KeyState[kScanF12] = 1;
  for (int i = 0; i < 3; ++i) menu_tick();
  KeyState[kScanF12] = 0;
  menu_tick();
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().extension() == ".PCX") ++files;
  EXPECT_EQ(files, 3);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "HS-PIC02.PCX"));
}

// Mask frame f covers row f of its tile only. Step s works on the tiles at
// 15 (s + f) with frame f, so by the end tile j (below 10) has had frames 0
// to j: rows 0 to j copied and the rows below it still the old picture.
TEST_F(MenuIdle, WipeWorksEachTileFromFrameNineDownToFrameZero) {
  std::vector<uint8_t> mask(10 * 225, 0);
  for (int f = 0; f < 10; ++f)
    for (int c = 0; c < 15; ++c) mask[f * 225 + f * 15 + c] = 1;
  std::vector<uint8_t> old_picture(640 * 480, 1), new_picture(640 * 480, 2);
  WipeMask = mask.data();
  DrawTarget = old_picture.data();
  SecondBuffer = new_picture.data();
  menu_wipe_transition();
  for (int band : {0, 21})
    for (int tile = 0; tile < 12; ++tile)
      for (int row = 0; row < 15; ++row) {
        int y = 75 + 15 * band + row;
        uint8_t expected = row <= tile && row < 10 ? 2 : 1;
        ASSERT_EQ(old_picture[y * 640 + 15 * tile + 7], expected) << "band " << band << " tile " << tile << " row " << row;
      }
  EXPECT_EQ(old_picture[74 * 640 + 300], 1);   // above the wiped rows
  EXPECT_EQ(old_picture[405 * 640 + 300], 1);  // below them
  EXPECT_EQ(timer_counter(), kWipeSteps);
  WipeMask = nullptr;
  SecondBuffer = nullptr;
}

// Colours 96 to 127 stay out of the menu fades; the rest follow the factor.
TEST_F(MenuIdle, FadePaletteLeavesColours96To127Alone) {
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < 3; ++k) WorkingPalette[i][k] = pal_to_fixed(40);
  for (int i = 0; i < 256; ++i) vid_set_color(63, 63, 63, i);
  menu_fade_palette(50u << 16);
  for (int i : {0, 95, 96, 111, 127, 128, 255}) {
    uint8_t rgb[3];
    vid_get_color(rgb, i);
    EXPECT_EQ(rgb[0], i >= 96 && i <= 127 ? 63 : 20) << i;
  }
}

// "See Current Statistics": the menu fades out over 51 ticks and back in over
// 50 around the statistics (which fade in and out over 51 each, wait for a
// key, and let 51 more pass), with colours 96 to 127 steady throughout, and
// comes back with Start Racing active over the main menu.
TEST_F(MenuIdle, StatisticsFadeOutAndBackIn) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  std::vector<uint8_t> menu_pal(768);
  for (int i = 0; i < 256; ++i) menu_pal[i * 3] = menu_pal[i * 3 + 1] = menu_pal[i * 3 + 2] = 50;
  bpa_format::Writer w;
  w.add("MENU.PAL", menu_pal);
  std::vector<uint8_t> image = w.image();
  std::ofstream(dir.path() / "MENU.BPA", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  std::vector<uint8_t> screen(640 * 480, 0), background(640 * 480, 9);
  DrawTarget = screen.data();
  MenuBackground = background.data();
  menu_reset_all();
  for (int i = 96; i <= 127; ++i) vid_set_color(1, 2, 3, i);
  // The darkest the faded colours get, and whether the steady ones ever changed.
  static int darkest;
  static bool steady_moved;
  static int32_t key_at;
  darkest = 63;
  steady_moved = false;
  key_at = 0;
  sys_set_pump_hook([] {
    uint8_t rgb[3];
    vid_get_color(rgb, 150);
    darkest = std::min<int>(darkest, rgb[0]);
    vid_get_color(rgb, 100);
    steady_moved |= rgb[0] != 3 || rgb[1] != 2 || rgb[2] != 1;
    // A key once the statistics have faded in.
    if (!key_at && timer_counter() >= 51 + 51 + 10) {
      key_at = timer_counter();
      LastKey.code = kScanSpace;
    }
  });
  menu_fade_return();
  sys_set_pump_hook(nullptr);
  ASSERT_GT(key_at, 0);
  EXPECT_GE(timer_counter(), key_at + 51 + 51 + 50);
  EXPECT_LE(timer_counter(), key_at + 2 + 51 + 51 + 50);
  EXPECT_EQ(darkest, 0);
  EXPECT_FALSE(steady_moved);
  uint8_t rgb[3];
  vid_get_color(rgb, 150);
  EXPECT_EQ(rgb[0], 49);  // 50 at the last step's 98 percent
  const MenuDescRec& start_racing = MenuDesc[1];
  EXPECT_EQ(ScreenBuffer640[250 * 640 + start_racing.x + 10], 196) << "Start Racing's box is on screen";
  EXPECT_EQ(ScreenBuffer640[250 * 640 + 20], 9) << "the background around it";
  MenuBackground = nullptr;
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
