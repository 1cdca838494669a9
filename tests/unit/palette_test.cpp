/*
 * Checks that colours reach the screen palette with the right values and that fades last the right
 * number of timer ticks. Tests fill the global WorkingPalette, send it to the screen at some
 * brightness, then compare the table or the screen with expected numbers. The fixture swaps in a
 * virtual clock and a recording volume sink, so ticks and volume changes can be counted exactly.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <vector>

#include "core/clock.h"
#include "core/palette.h"
#include "core/timer.h"
#include "core/video.h"
#include "format/bpa.h"
#include "sound/control.h"
#include "test_support.h"

namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }

Rgb video(int index) {
  uint8_t c[3] = {0, 0, 0};
  vid_get_color(c, index);
  return {c[0], c[1], c[2]};
}

// The working entry as it shows at full brightness.
Rgb working(int index) {
  // Adding 32768, half of the divisor, rounds to nearest. The fixed form of 63 is cut down to
  // 41287, so 100 x 41287 / 65536 falls just under 63 and would come out as 62 without it.
  auto at100 = [](uint32_t c) { return static_cast<int>((100u * c + 32768u) / 65536u); };
  return {at100(WorkingPalette[index][0]), at100(WorkingPalette[index][1]), at100(WorkingPalette[index][2])};
}

// The sink is a plain function that can't reach the fixture, so its record sits at namespace scope
// and SetUp empties it.
std::vector<int32_t> g_volumes;
void record_volume(int32_t gain) { g_volumes.push_back(gain); }

class PaletteTest : public DummyVideoTest {
 protected:
  void SetUp() override {
    vid_mode_640x480();
    virtual_time_begin(clock, 70);
    g_volumes.clear();
    pal_set_volume_sink(record_volume);
    MenuPaletteIn = {nullptr, nullptr, 100, 511, 0};
  }
  void TearDown() override {
    pal_set_volume_sink(snd_set_master_volume);
    virtual_time_end();
    MenuPaletteIn = {nullptr, nullptr, 100, 511, 0};
  }
  // A "MENU.BPA" holding `menu` as "menu.pal" in the test's directory.
  void write_menu_archive(const std::vector<uint8_t>& menu) {
    bpa_format::Writer w;
    w.add("MENU.PAL", menu);
    std::vector<uint8_t> image = w.image();
    std::ofstream out(dir.path() / "MENU.BPA", std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }
  void fill_working(int v) {
    std::vector<uint8_t> rgb(768, static_cast<uint8_t>(v));
    pal_set_working(rgb.data());
  }
  VirtualClock clock{0, 1};
  TempDir dir;
  ScopedCwd cwd{dir.path()};
};

TEST_F(PaletteTest, PercentFixedPointAndBrightness) {
  EXPECT_EQ(pal_to_fixed(63), 41287u);
  fill_working(63);
  EXPECT_EQ(WorkingPalette[200][1], 41287u);
  struct Case {
    int brightness, expect;
  } cases[] = {{100, 63}, {50, 31}, {0, 0}};
  for (auto c : cases) {
    pal_apply(c.brightness);
    EXPECT_EQ(video(0), (Rgb{c.expect, c.expect, c.expect})) << c.brightness;
    EXPECT_EQ(video(255), (Rgb{c.expect, c.expect, c.expect})) << c.brightness;
  }
  // The rounded restore gives exactly what the apply at 100 gives, for every value.
  std::vector<uint8_t> rgb(768);
  // 3 and 64 share no factor, so over 256 entries each channel runs through all 64 levels.
  for (int i = 0; i < 768; ++i) rgb[i] = static_cast<uint8_t>(i % 64);
  pal_set_working(rgb.data());
  pal_apply(100);
  std::vector<Rgb> applied;
  for (int i = 0; i < 256; ++i) applied.push_back(video(i));
  // Blanked first, so a match below can't be left over from pal_apply.
  vid_black_palette();
  pal_restore_full();
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(video(i), applied[i]) << i;
    EXPECT_EQ(video(i).r, rgb[i * 3]) << i;
  }
}

TEST_F(PaletteTest, CarRampsAndHighlight) {
  fill_working(0);
  // Entries 64 to 79 climb from dark toward the car colour, and 80 to 95 go from it toward white.
  // Entry 95 is 15 of 16 steps along: 63 x 15 / 16 = 59.
  pal_work_car_ramps(63, 0, 0);
  EXPECT_EQ(working(64), (Rgb{6, 0, 0}));
  EXPECT_EQ(working(79), (Rgb{59, 0, 0}));
  EXPECT_EQ(working(80), (Rgb{63, 0, 0}));
  EXPECT_EQ(working(95), (Rgb{63, 59, 59}));
  pal_highlight_ramp(42, 42, 42);
  EXPECT_EQ(working(176), (Rgb{7, 7, 7}));
  EXPECT_EQ(working(182), (Rgb{43, 43, 43}));
  pal_highlight_ramp(63, 62, 0);
  EXPECT_EQ(working(182), (Rgb{63, 63, 0}));  // 64 and 63 both capped
  EXPECT_EQ(clamp63(62), 62);
  EXPECT_EQ(clamp63(63), 63);
  EXPECT_EQ(clamp63(90), 63);
  // The direct form sends the same ramps to the screen.
  pal_set_car_ramps_f(63.9f, 0.0f, 0.0f);
  EXPECT_EQ(video(64), (Rgb{6, 0, 0}));
  EXPECT_EQ(video(95), (Rgb{63, 59, 59}));
}

TEST_F(PaletteTest, MenuSetupWithAndWithoutThePictureSet) {
  std::vector<uint8_t> menu(768, 63);
  write_menu_archive(menu);
  // Without the picture set black stands in for the car and copper colours;
  // the tint ramp still climbs from it toward white.
  pal_setup_menu();
  for (int i : {64, 79, 80, 176, 182, 192, 223}) EXPECT_EQ(working(i), (Rgb{0, 0, 0})) << i;
  EXPECT_EQ(working(95), (Rgb{59, 59, 59}));
  // Brightness 0 blacks out entry 16 but leaves 40 alone: the setting scales part of the palette,
  // not the whole.
  MenuPaletteIn.brightness = 0;
  pal_setup_menu();
  EXPECT_EQ(working(16), (Rgb{0, 0, 0}));
  EXPECT_EQ(working(40), (Rgb{63, 63, 63}));  // outside every ramp: as loaded

  // Three bytes a colour make 256 car and 512 copper colours. The end entries all differ, so the
  // result shows which end an index was clamped to.
  std::vector<uint8_t> cars(768, 0), copper(1536, 0);
  cars[255 * 3] = 63;        // colour 255: red
  cars[0 * 3 + 2] = 63;      // colour 0: blue
  copper[511 * 3 + 1] = 63;  // copper 511: green
  copper[0 * 3] = 32;        // copper 0: dark red
  MenuPaletteIn.car_colours = cars.data();
  MenuPaletteIn.copper_colours = copper.data();
  MenuPaletteIn.brightness = 50;
  struct Case {
    int32_t colour, copper;
    Rgb shade0, copper31;
  } cases[] = {
      {255, 511, {6, 0, 0}, {0, 30, 0}},
      {1000, 9999, {6, 0, 0}, {0, 30, 0}},  // indexes past the tables are clamped
      {-4, -1, {0, 0, 6}, {15, 0, 0}},
  };
  for (auto c : cases) {
    MenuPaletteIn.player_colour = c.colour;
    MenuPaletteIn.copper_index = c.copper;
    pal_setup_menu();
    EXPECT_EQ(working(64), c.shade0) << c.colour;
    EXPECT_EQ(working(192), (Rgb{0, 0, 0})) << c.colour;
    EXPECT_EQ(working(223), c.copper31) << c.copper;
    EXPECT_EQ(working(16), (Rgb{31, 31, 31}));  // 63 at 50 percent
  }
}

TEST_F(PaletteTest, FadesStepOncePerTick) {
  fill_working(63);
  int32_t start = timer_counter();
  // Brightness moves 4 percent a tick. Going up, 0 to 96 makes 25 steps and ends short of 100;
  // going down, 100 to 0 makes 26.
  pal_fade_in();
  EXPECT_EQ(timer_counter() - start, 25);
  EXPECT_EQ(video(10), (Rgb{60, 60, 60}));  // 96 percent
  start = timer_counter();
  pal_fade_out();
  EXPECT_EQ(timer_counter() - start, 26);
  EXPECT_EQ(video(10), (Rgb{0, 0, 0}));
}

TEST_F(PaletteTest, MusicFadeRampsTheMasterVolume) {
  write_menu_archive(std::vector<uint8_t>(768, 63));
  // Starts from black, so the 63 in entry 40 at the end must come from the archive.
  fill_working(0);
  pal_apply(100);
  int32_t start = timer_counter();
  pal_fade_out_with_music();
  EXPECT_EQ(timer_counter() - start, 26);
  // One volume per fade step, the percentage times 655: 100 gives 65500.
  ASSERT_EQ(g_volumes.size(), 26u);
  EXPECT_EQ(g_volumes.front(), 65500);
  EXPECT_EQ(g_volumes[1], 96 * 655);
  EXPECT_EQ(g_volumes.back(), 0);
  EXPECT_EQ(video(40), (Rgb{0, 0, 0}));
  EXPECT_EQ(working(40), (Rgb{63, 63, 63}));  // the menu palette was rebuilt first
}

}  // namespace
