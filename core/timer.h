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

// Race counters 1..6; any other number reads 0 and writes nothing.
int32_t tick_counter_get(int n);
void tick_counter_set(int n, int32_t value);
void tick_counter_inc(int n);
void tick_counter_dec(int n);
void tick_counter_reset(int n);

// Test seams: put the timer back to its state at process start; the per-tick
// callback in force (null when none), so a measurement can run it on.
void timer_reset_for_tests();
void (*timer_callback())();
