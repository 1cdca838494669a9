// The race's palette fades and the effects at the seams of a race: the
// 63-step fades end exactly on their target or on black, the intro leaves its
// colours where it should, and both exit effects end dark with the race clock
// set back.
#include <gtest/gtest.h>

#include <cstring>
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
  tick_counter_set(3, 500);
  tick_counter_set(2, 4);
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
  EXPECT_EQ(tick_counter_get(3), 77);
  EXPECT_EQ(s.last_clock, 77);
  EXPECT_EQ(tick_counter_get(2), 0);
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
    tick_counter_set(3, 900);
    race_exit_effect();
    EXPECT_EQ(screen_palette(), std::vector<uint8_t>(768, 0));
    EXPECT_EQ(tick_counter_get(3), 9);
  }
}

}  // namespace
