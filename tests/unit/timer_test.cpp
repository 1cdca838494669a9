#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "core/clock.h"
#include "core/heap.h"
#include "core/keyboard.h"
#include "core/timer.h"
#include "core/video.h"
#include "test_support.h"

namespace {

int g_callbacks = 0;
void count_callback() { ++g_callbacks; }

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    timer_reset_for_tests();
    g_callbacks = 0;
    clock_set_source(&clock);
  }
  void TearDown() override {
    clock_set_source(nullptr);
    timer_reset_for_tests();
  }
  VirtualClock clock{0, 0};  // moves only when a test says so, or by sleeps
};

TEST_F(TimerTest, PeriodsAtBothRates) {
  struct Case {
    int rate;
    uint32_t period;
  } cases[] = {{70, 14}, {60, 16}};
  for (auto c : cases) {
    timer_reset_for_tests();
    timer_set_rate(c.rate, 0);
    clock.advance(1000);
    timer_poll();  // recognises a tick now, so the next period starts here
    clock.advance(c.period - 1);
    int32_t before = timer_poll();
    clock.advance(1);
    EXPECT_EQ(timer_poll(), before + 1) << c.rate;
  }
}

TEST_F(TimerTest, PollsFiveMillisecondsApartTickOncePerPeriod) {
  timer_set_rate(70, 0);
  timer_set_callback(count_callback);
  int32_t start = timer_poll();
  for (int i = 0; i < 28; ++i) {  // 140 ms of polls, 5 ms apart
    clock.advance(5);
    timer_poll();
  }
  // Each tick is recognised at the first poll at or after 14 ms, so 15 ms apart here.
  int32_t ticks = timer_counter() - start;
  EXPECT_GE(ticks, 9);
  EXPECT_LE(ticks, 10);
  EXPECT_EQ(g_callbacks, ticks);
}

TEST_F(TimerTest, StallAdvancesByWholePeriodsAndCallsBackOnce) {
  timer_set_rate(70, 0);
  clock.advance(14);
  timer_poll();
  timer_set_callback(count_callback);
  int32_t before = timer_counter();
  clock.advance(100);
  EXPECT_EQ(timer_poll(), before + 7);
  EXPECT_EQ(g_callbacks, 1);
}

int g_pumps = 0;
VirtualClock* g_pumped_clock = nullptr;
// Counts event pumps; should a poll spin without sleeping, the clock is moved
// on after a while so that the wait still ends and the count shows it.
void count_pump() {
  if (++g_pumps > 100) g_pumped_clock->advance(1);
}

TEST_F(TimerTest, WaitSleepsMillisecondStepsThenPreciselyToTheDueTime) {
  timer_set_rate(70, 0);
  clock.advance(14);
  timer_poll();  // a tick recognised at 14: the next falls due at 28
  g_pumps = 0;
  g_pumped_clock = &clock;
  sys_set_pump_hook(count_pump);
  timer_wait_tick();
  sys_set_pump_hook(nullptr);
  EXPECT_EQ(clock.peek(), 28u);  // recognised the moment it fell due
  // One pump per wait step: eleven 1 ms sleeps (elapsed 0 to 10), one sleep
  // over the last 3 ms (from 11 to 14), and the poll that recognises the tick.
  EXPECT_EQ(g_pumps, 13);
  EXPECT_EQ(timer_counter(), 2);
}

TEST_F(TimerTest, PollBeforeAnyRateDoesNotDivideByZero) {
  clock.advance(5000);
  EXPECT_GE(timer_poll(), 0);
}

TEST_F(TimerTest, AlignmentSkippedWhileACallbackIsInstalled) {
  timer_set_rate(70, 1);
  timer_set_callback(count_callback);
  clock.advance(14 + 12);  // r = 12 > period - 3 would make alignment sleep
  uint32_t before = clock.peek();
  timer_poll();
  EXPECT_EQ(clock.peek(), before);
  timer_clear_callback();
  clock.advance(14);  // 40 ms: 12 into its period, inside the last 3 ms
  before = clock.peek();
  timer_poll();
  EXPECT_GT(clock.peek(), before);  // aligned to the next period boundary
  EXPECT_EQ(clock.peek() % 14, 0u);
}

TEST_F(TimerTest, SetRateMinusOneOnlyClearsFreeRun) {
  timer_set_rate(60, 1);
  timer_free_run();
  timer_set_rate(-1, 0);
  EXPECT_EQ(timer_rate(), 60);
}

TEST_F(TimerTest, WaitKeyFiveSecondsTimesOutAfterAtLeast350Ticks) {
  VirtualClock moving{0, 1};
  clock_set_source(&moving);
  timer_set_rate(70, 0);
  kbd_take_scancode();  // no key left over from an earlier test
  int32_t start = timer_poll();
  int32_t end = timer_wait_key_5s();
  EXPECT_GE(end - start, 350);
  EXPECT_LE(end - start, 352);
}

TEST_F(TimerTest, WaitKeyFiveSecondsEndsOnACounterJump) {
  // A stall that carries the counter past the target must still end the wait.
  VirtualClock moving{0, 1};
  clock_set_source(&moving);
  timer_set_rate(70, 0);
  timer_poll();
  moving.advance(6000);
  EXPECT_GE(timer_wait_key_5s(), 350);
}

// The screen as the last present left it on the window, read back from its renderer.
class TimerPresentTest : public DummyVideoTest {
 protected:
  void SetUp() override {
    timer_reset_for_tests();
    clock_set_source(&clock);
    vid_mode_640x480();
  }
  void TearDown() override {
    clock_set_source(nullptr);
    timer_reset_for_tests();
  }
  static uint32_t shown_colour() {
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 256 && !window; ++id) window = SDL_GetWindowFromID(id);
    SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr;
    if (!renderer) return 0xDEAD;
    uint32_t pixel = 0;
    SDL_Rect at{200, 200, 1, 1};
    SDL_RenderReadPixels(renderer, &at, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    return pixel & 0xFFFFFF;
  }
  static void paint(uint8_t index) { std::memset(ScreenBuffer640, index, sizeof ScreenBuffer640); }
  VirtualClock clock{0, 0};
};

TEST_F(TimerPresentTest, APollPresentsOnlyWhenExactlyOnePeriodPassed) {
  vid_set_color(0, 0, 63, 1);  // red
  vid_set_color(0, 63, 0, 2);  // green
  timer_set_rate(70, 0);
  paint(1);
  clock.advance(14);
  EXPECT_EQ(timer_poll(), 1);
  EXPECT_EQ(shown_colour(), 0xFF0000u);
  paint(2);
  clock.advance(2 * 14);  // one period missed: the counter catches up, nothing is shown
  EXPECT_EQ(timer_poll(), 3);
  EXPECT_EQ(shown_colour(), 0xFF0000u);
  clock.advance(14);
  EXPECT_EQ(timer_poll(), 4);
  EXPECT_EQ(shown_colour(), 0x00FF00u);
}

TEST(RaceCounters, OnlyOneToSixExist) {
  timer_reset_for_tests();
  tick_counter_set(9, 5);
  EXPECT_EQ(tick_counter_get(9), 0);
  EXPECT_EQ(tick_counter_get(0), 0);
  EXPECT_EQ(tick_counter_get(7), 0);
  tick_counter_set(kCounterRaceClock, 5);
  tick_counter_inc(kCounterRaceClock);
  tick_counter_inc(kCounterRaceClock);
  tick_counter_dec(kCounterRaceClock);
  EXPECT_EQ(tick_counter_get(kCounterRaceClock), 6);
  tick_counter_reset(kCounterRaceClock);
  EXPECT_EQ(tick_counter_get(kCounterRaceClock), 0);
  tick_counter_set(kCounterMines, INT32_MAX);
  tick_counter_inc(kCounterMines);
  EXPECT_EQ(tick_counter_get(kCounterMines), INT32_MIN);
  tick_counter_dec(kCounterMines);
  EXPECT_EQ(tick_counter_get(kCounterMines), INT32_MAX);
}

TEST(TimerInstall, RegistersItsCleanupWhichClearsTheCallback) {
  timer_reset_for_tests();
  timer_install(70, 1);
  EXPECT_EQ(cleanup_slot(0), timer_cleanup);
  timer_set_callback(count_callback);
  timer_cleanup();
  EXPECT_EQ(cleanup_slot(0), nullptr);
  g_callbacks = 0;
  VirtualClock c{0, 1};
  clock_set_source(&c);
  c.advance(100);
  timer_poll();
  clock_set_source(nullptr);
  EXPECT_EQ(g_callbacks, 0);
  timer_reset_for_tests();
}

}  // namespace
