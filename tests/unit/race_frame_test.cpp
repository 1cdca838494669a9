// Whole race frames on a generated track, pinned by checksums of the screen:
// the side panel shown and hidden, a wrecked car with the finish under way,
// and the warp. A frame that differs is written as a PCX picture beside the
// test (RACE-FRAME-<scene>.PCX) with its checksum, to be looked at; when the
// data set's track or pictures change on purpose, look at the new pictures and
// take their checksums.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "core/pcx.h"
#include "core/video.h"
#include "race/frame_clock.h"
#include "race/race_camera.h"
#include "race/race_draw.h"
#include "race_scene.h"
#include "test_support.h"

namespace {

constexpr int kScreenW = 320, kScreenH = 200;

bool tracks_generated() { return std::filesystem::file_size(data_set_dir() / "TR3.BPA") > 100000; }

uint64_t fnv1a(const uint8_t* p, size_t n, uint64_t h = 1469598103934665603ull) {
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// The screen as the plain present shows it: columns 96..415 of the back buffer.
void screen_from_back_buffer() {
  for (int r = 0; r < kScreenH; ++r)
    std::memcpy(ScreenBuffer320 + r * kScreenW, race_back_row(r) + kBackBufferScreenColumn, kScreenW);
}

class RaceFrame : public DummyVideoTest {
 protected:
  void SetUp() override {
    if (!tracks_generated()) GTEST_SKIP() << "the data set holds no tracks";
    out_dir_ = std::filesystem::current_path();
    cwd_.emplace(data_set_dir());
  }
  // The race on the track with the most wall textures, in its busiest place.
  void prepare(bool local_gun = true) {
    race_scene::load("TR3", 0, 4, local_gun);
    const race_scene::Spot spot = race_scene::busiest_spot();
    race_scene::place_cars(spot.x, spot.y);
    Race.cars[0].speed = 2.5f;
    Race.params[0].turbo = 70000;
    Race.params[0].ammo = 40000;
    Race.params[0].mines = 5;
    Race.cars[2].position = 1;  // the rolling numbers are on their way
    Race.cars[0].position = 3;
    RaceTimesIo.race_ticks = RaceTimesIo.lap_ticks = 4300;
    // The previous frame ended ten ticks ago, well into the race.
    tick_counter_set(kCounterSteps, 1000);
    tick_counter_set(kCounterRaceClock, 5000);
    Race.state.last_clock = 4990;
    race_frame_clock();
    warp_set_phase(0);
  }
  void TearDown() override {
    race_world_clear();
    timer_reset_for_tests();
    raceopt_reset_for_tests();
    cwd_.reset();
  }
  // Compares the screen with `want`; on a difference writes it as a picture.
  void expect_screen(const char* scene, uint64_t want) {
    const uint64_t got = fnv1a(ScreenBuffer320, sizeof ScreenBuffer320);
    if (got == want) return;
    vid_mode_320x200();
    for (int i = 0; i < 256; ++i)
      vid_set_color(Race.palette[3 * i + 2], Race.palette[3 * i + 1], Race.palette[3 * i], i);
    // The game's writer takes a bare name (upper case) in the working directory.
    const std::string name = "RACE-FRAME-" + std::string(scene) + ".PCX";
    ScopedCwd here(out_dir_);
    pcx_write_picture(name.c_str(), ScreenBuffer320, kScreenW, kScreenH, kScreenW);
    ADD_FAILURE() << scene << ": checksum 0x" << std::hex << got << ", written to " << (out_dir_ / name).string();
  }
  static void full_view() {
    raceopt_off(raceopt::kSidePanel);
    RaceView& v = Race.view;
    v.view_width = 320;
    v.half_width = 160;
    v.panel_width = 0;
  }

  std::filesystem::path out_dir_;
  std::optional<ScopedCwd> cwd_;
};

TEST_F(RaceFrame, WithTheSidePanel) {
  prepare();
  race_draw_frame();
  screen_from_back_buffer();
  expect_screen("PANEL", 0x50fbab42b3d57009ull);
}

TEST_F(RaceFrame, FullWidthWithTheStatusPanel) {
  prepare(false);  // the lap time in place of ammunition and mines
  full_view();
  race_draw_frame();
  screen_from_back_buffer();
  expect_screen("FULL", 0xc2f461874d09a686ull);
}

TEST_F(RaceFrame, AWreckBurnsWhileAnotherCarHasFinished) {
  prepare();
  Race.params[3].health = 0;
  Race.cars[3].wreck_fire_frame = 3;
  Race.params[0].health = 15000;
  Race.params[0].boost_active = 1;
  Race.cars[0].muzzle_flash = 1;
  Race.cars[0].muzzle_x = static_cast<int32_t>(Race.cars[0].x);
  Race.cars[0].muzzle_y = static_cast<int32_t>(Race.cars[0].y) - 26;
  Race.cars[2].finished = 1;
  Race.state.somebody_finished = 1;
  Race.state.finish_anim_offset = 20;
  race_draw_frame();
  screen_from_back_buffer();
  expect_screen("WRECK", 0xb678ad7452393283ull);
}

TEST_F(RaceFrame, TheWarpWobblesTheViewAndKeepsThePanel) {
  prepare();
  race_draw_frame();
  vid_present_warped();
  // The panel is copied as it stands.
  for (int r = 0; r < kScreenH; ++r)
    ASSERT_EQ(std::memcmp(ScreenBuffer320 + r * kScreenW, race_back_row(r) + kBackBufferScreenColumn, 64), 0);
  expect_screen("WARP", 0xaea73b191ec8e400ull);
}

}  // namespace
