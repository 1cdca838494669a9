// The polled tick: no timer thread; every wait loop calls timer_poll.
#pragma once
#include <cstdint>

void timer_install(int rate, int sync);
void timer_cleanup();
void timer_set_rate(int rate, int sync);
void timer_free_run();
void timer_set_callback(void (*fn)());
void timer_clear_callback();
int32_t timer_poll();
void timer_tick();
void timer_wait_tick();
void timer_align();
void timer_sleep_to_period();
int32_t timer_wait_key_5s();

int timer_rate();
int32_t timer_counter();

// The race counters by number, 1..6; any other number reads 0 and writes nothing.
inline constexpr int kCounterSteps = 1;        // simulation steps since the race began
inline constexpr int kCounterSamples = 2;      // control samples taken since the last frame (0..14)
inline constexpr int kCounterRaceClock = 3;    // sampler runs since GO, the race's clock
inline constexpr int kCounterStepInFrame = 4;  // the step being simulated within the frame
inline constexpr int kCounterStepsLeft = 5;    // steps still to simulate in this frame
inline constexpr int kCounterMines = 6;        // mines in the race's mine list
inline constexpr int kRaceCounters = 6;
int32_t tick_counter_get(int n);
void tick_counter_set(int n, int32_t value);
void tick_counter_inc(int n);
void tick_counter_dec(int n);
void tick_counter_reset(int n);

// Test seams: put the timer back to its state at process start; the per-tick
// callback in force (null when none), so a measurement can run it on.
void timer_reset_for_tests();
void (*timer_callback())();
