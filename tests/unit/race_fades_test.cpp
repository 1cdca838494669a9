// The race's palette fades and the effects at the seams of a race: the
// 63-step fades end exactly on their target or on black, the intro leaves its
// colours where it should, flashes the local colours and slides the panel in
// tick by tick, the exit rotation turns from its angle index, and both exit
// effects end dark with the race clock set back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "core/clib.h"
#include "race/race_fades.h"
#include "race/race_transitions.h"
#include "race_screen_rig.h"

namespace {

using race_rig::RaceScreens;
using race_rig::screen_palette;

TEST(FadeSteps, SixtyThreeStepsOfAnyComponentEndExactlyOnItOrOnZero) {
  for (uint32_t c = 0; c < 64; ++c) {
    const int32_t step = static_cast<int32_t>(pal_fade_step_of(c));
    EXPECT_EQ(fix16_mul_round(step, 63), c) << c;
    EXPECT_EQ(fix16_sub_mul_round(static_cast<int32_t>(c), step, 63), 0) << c;
    EXPECT_EQ(fix16_mul_round(step, 0), 0) << c;
  }
  // Halfway the rounding goes to the nearer whole value.
  EXPECT_EQ(fix16_mul_round(static_cast<int32_t>(pal_fade_step_of(63)), 31), 31);
  EXPECT_EQ(fix16_mul_round(static_cast<int32_t>(pal_fade_step_of(2)), 32), 1);  // 1.016
  EXPECT_EQ(fix16_mul_round(static_cast<int32_t>(pal_fade_step_of(1)), 31), 0);  // 0.492
}

class RaceFades : public RaceScreens {
 protected:
  void SetUp() override {
    RaceScreens::SetUp();
    clib_srand(5);
    for (uint8_t& c : FadePalette) c = static_cast<uint8_t>(clib_rand() % 64);
    for (uint8_t& c : Race.palette) c = static_cast<uint8_t>(clib_rand() % 64);
  }
  void TearDown() override {
    timer_clear_callback();
    on_tick() = nullptr;
    RaceScreens::TearDown();
  }
  // Runs at every timer tick while the effects wait, so a test sees what each
  // tick shows.
  static std::function<void()>& on_tick() {
    static std::function<void()> f;
    return f;
  }
  static void watch_ticks(std::function<void()> f) {
    on_tick() = std::move(f);
    timer_set_callback([] {
      if (on_tick()) on_tick()();
    });
  }
};

TEST_F(RaceFades, FadesEndOnTheirColoursOrOnBlack) {
  const std::vector<uint8_t> target(FadePalette, FadePalette + 768);
  pal_fade_prepare_black();
  EXPECT_EQ(screen_palette(), std::vector<uint8_t>(768, 0));
  timer_wait_tick();  // the timer's first poll catches up with the clock
  const int32_t before = timer_counter();
  race_fade_in();
  EXPECT_EQ(timer_counter() - before, 63) << "one step a tick";
  EXPECT_EQ(screen_palette(), target);
  race_fade_out();
  EXPECT_EQ(screen_palette(), std::vector<uint8_t>(768, 0));
  EXPECT_EQ(pal_fade_counter(), 63);
}

TEST_F(RaceFades, TheMenuFadeTakesTheScreenColoursToBlack) {
  race_set_palette(FadePalette);
  const std::vector<uint8_t> shown = screen_palette();
  std::memset(FadePalette, 0, sizeof FadePalette);
  race_fade_out_menu();
  EXPECT_EQ(std::vector<uint8_t>(FadePalette, FadePalette + 768), shown) << "it fades what was shown";
  EXPECT_EQ(screen_palette(), std::vector<uint8_t>(768, 0));
}

TEST_F(RaceFades, TheIntroEndsWithTheLocalColoursWholeAndTheRestNearlySo) {
  RaceState& s = Race.state;
  s.local_car = 2;
  s.send_clock = 77;
  tick_counter_set(kCounterRaceClock, 500);
  tick_counter_set(kCounterSamples, 4);
  for (int r = 0; r < 200; ++r)
    for (int c = 0; c < 320; ++c) race_back_row(r)[kBackBufferScreenColumn + c] = static_cast<uint8_t>(r * 3 + c);
  race_intro();
  const std::vector<uint8_t> shown = screen_palette();
  for (int e = 0; e < 256; ++e) {
    const uint8_t* c = Race.palette + 3 * e;
    const int luma = (299 * c[0] + 588 * c[1] + 113 * c[2]) / 1000;
    const bool local = e >= 35 && e <= 44;
    for (int k = 0; k < 3; ++k)
      ASSERT_EQ(shown[3 * e + k], local ? c[k] : (31 * c[k] + luma + 16) >> 5) << "entry " << e << " component " << k;
  }
  EXPECT_EQ(pal_fade_counter(), 63);
  EXPECT_EQ(tick_counter_get(kCounterRaceClock), 77);
  EXPECT_EQ(s.last_clock, 77);
  EXPECT_EQ(tick_counter_get(kCounterSamples), 0);
  // The track view lies in place beside the panel again.
  for (int r = 0; r < 200; ++r)
    ASSERT_EQ(std::memcmp(ScreenBuffer320 + r * 320, race_back_row(r) + kBackBufferScreenColumn, 320), 0) << r;
}

TEST_F(RaceFades, BothExitEffectsEndDark) {
  for (int32_t panel : {64, 0, 30}) {
    SCOPED_TRACE(panel);
    Race.view.panel_width = panel;
    Race.view.view_width = 320 - panel;
    // A bright palette: nothing stays lit by chance.
    std::memset(Race.palette, 63, sizeof Race.palette);
    race_set_palette(Race.palette);
    Race.state.send_clock = 9;
    tick_counter_set(kCounterRaceClock, 900);
    race_exit_effect();
    EXPECT_EQ(screen_palette(), std::vector<uint8_t>(768, 0));
    EXPECT_EQ(tick_counter_get(kCounterRaceClock), 9);
  }
}

TEST_F(RaceFades, TheIntroFlashRisesInStepsOf50AndFallsBackInStepsOf10) {
  Race.state.local_car = 2;  // its colours are entries 35..44
  const int c = 30;
  Race.palette[3 * 35] = c;
  std::vector<int> shown;  // entry 35's red at every tick
  watch_ticks([&] { shown.push_back(screen_palette()[3 * 35]); });
  race_intro();
  // One tick each: k = 256, 206, .., 6 up to 1.7 c, then k = 256, 246, .., 6, 0 back to c.
  std::vector<int> flash;
  for (int k = 256; k > 0; k -= 50) flash.push_back(std::min((k * c + ((4352 - 17 * k) * c) / 10 + 128) >> 8, 63));
  auto back = [&](int k) { flash.push_back(std::min(((256 - k) * c + (k * 17 * c) / 10 + 128) >> 8, 63)); };
  for (int k = 256; k > 0; k -= 10) back(k);
  back(0);
  ASSERT_EQ(flash.size(), 6u + 27u);
  EXPECT_EQ(flash[0], c);
  EXPECT_EQ(flash[5], 51);  // 1.7 c
  EXPECT_EQ(flash.back(), c);
  const auto at = std::search(shown.begin(), shown.end(), flash.begin(), flash.end());
  ASSERT_TRUE(at != shown.end()) << "the flash, a tick a step";
  // 19 ticks of waiting on the finished plane before it.
  ASSERT_GE(at - shown.begin(), 19);
  EXPECT_TRUE(std::all_of(at - 19, at, [&](int v) { return v == *(at - 1); }));
  // Then 49 ticks of waiting and 32 of colour coming back to the other entries.
  const auto after = at + static_cast<long>(flash.size());
  ASSERT_EQ(shown.end() - after, 49 + 32);
  EXPECT_TRUE(std::all_of(after, shown.end(), [&](int v) { return v == c; }));
}

TEST_F(RaceFades, TheIntroSlidesThePanelInAColumnPerOnePointFourDegrees) {
  // Panel column x holds 100 + x; the view is blank.
  for (int r = 0; r < 200; ++r) {
    uint8_t* row = race_back_row(r) + kBackBufferScreenColumn;
    for (int x = 0; x < 320; ++x) row[x] = x < 64 ? static_cast<uint8_t>(100 + x) : 0;
  }
  timer_wait_tick();  // the timer's first poll catches up with the clock
  std::vector<int> widths;  // panel columns shown at every tick
  watch_ticks([&] {
    int w = 0;
    while (w < 64 && ScreenBuffer320[w] != 0) ++w;
    // The slide shows the panel's last w columns.
    if (w > 0) {
      EXPECT_EQ(ScreenBuffer320[0], 100 + 64 - w);
    }
    widths.push_back(w);
  });
  race_intro();
  // The angle b from 1 to 90, its speed from 0.9 growing by 2 % a step (no
  // ticks pass between steps here); the panel shows int(b / 1.4) columns.
  std::vector<int> expected;
  double b = 1, speed = 0.9;
  for (;;) {
    expected.push_back(static_cast<int>(b / 1.4));
    if (b == 90) break;
    speed *= 1.02;
    b = std::min(b + speed, 90.0);
  }
  expected.pop_back();  // no tick is waited after the step at 90 degrees
  ASSERT_GE(widths.size(), expected.size());
  EXPECT_EQ(std::vector<int>(widths.begin(), widths.begin() + static_cast<long>(expected.size())), expected);
  EXPECT_EQ(widths.back(), 64);
}

// The picture of the exit rotation at angle index i of the 600-entry tables.
std::vector<uint8_t> rotated(const std::vector<uint8_t>& view, int i) {
  const int32_t cs = static_cast<int32_t>(1024 * std::cos(i * (3.14 / 300)));
  const int32_t sn = static_cast<int32_t>(1024 * std::sin(i * (3.14 / 300)));
  std::vector<uint8_t> out(320 * 200, 0);
  for (int j = 0; j < 100; ++j)
    for (int k = 0; k < 160; ++k) {
      const int32_t x = (((2 * k + 1) * cs) >> 10) - (((2 * j + 1) * sn) >> 10);
      const int32_t y = (((2 * j + 1) * cs) >> 10) + (((2 * k + 1) * sn) >> 10);
      if (x < 1 || x > 318 || y < 1 || y > 198) continue;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) out[(2 * j + dy) * 320 + 2 * k + dx] = view[(y + dy) * 320 + x + dx];
    }
  return out;
}

TEST_F(RaceFades, TheExitRotationTurnsFromAngleIndex607LessZ) {
  Race.view.panel_width = 0;
  Race.view.view_width = 320;
  std::vector<uint8_t> view(320 * 200);
  for (int r = 0; r < 200; ++r)
    for (int x = 0; x < 320; ++x) {
      view[r * 320 + x] = static_cast<uint8_t>(1 + (r * 7 + x * 3) % 250);
      race_back_row(r)[kBackBufferScreenColumn + x] = view[r * 320 + x];
    }
  const std::vector<uint8_t> black(320 * 200, 0);
  std::memcpy(ScreenBuffer320, black.data(), black.size());
  std::vector<std::vector<uint8_t>> pictures;  // every new picture a tick finds
  watch_ticks([&] {
    std::vector<uint8_t> p(ScreenBuffer320, ScreenBuffer320 + 320 * 200);
    if (p != black && (pictures.empty() || pictures.back() != p)) pictures.push_back(p);
  });
  race_exit_effect();
  // The first picture at z = 8 (index 599), the last at z = 150 (index 457).
  ASSERT_GE(pictures.size(), 2u);
  EXPECT_TRUE(pictures[0] == rotated(view, 599));
  EXPECT_TRUE(std::vector<uint8_t>(ScreenBuffer320, ScreenBuffer320 + 320 * 200) == rotated(view, 457));
}

}  // namespace
