/*
 * Derives a tick counter from the millisecond clock by polling: the counter moves when a caller
 * runs timer_poll, not in the background. A poll either sleeps because the period is not over, or
 * counts the elapsed ticks and runs the callback through timer_tick; both ways it then pumps input
 * events. timer_wait_tick and timer_wait_key_5s loop around it, so input stays live while they
 * wait. The race counters are separate from the tick counter.
 */
#include "core/timer.h"

#include "core/clock.h"
#include "core/heap.h"
#include "core/keyboard.h"
#include "core/video.h"

namespace {

struct TimerState {
  int32_t rate = 0;
  int32_t sync = 0;
  int32_t counter = 0;
  uint32_t last_tick = 0;
  int32_t missed = 0;
  uint8_t free_run = 0;
  uint8_t callback_enabled = 0;
  void (*callback)() = nullptr;
} g_timer;

int32_t g_race_counters[kRaceCounters] = {};

bool counter_in_range(int n) { return n >= 1 && n <= kRaceCounters; }

// A poll before any rate is installed must not divide by zero.
uint32_t period_ms() { return g_timer.rate > 0 ? 1000u / static_cast<uint32_t>(g_timer.rate) : 1000u; }

}  // namespace

void timer_reset_for_tests() {
  g_timer = TimerState{};
  for (auto& c : g_race_counters) c = 0;
}

void timer_install(int rate, int sync) {
  timer_set_rate(rate, sync);
  cleanup_register(timer_cleanup);
}

void timer_cleanup() {
  cleanup_unregister(timer_cleanup);
  timer_clear_callback();
}

void timer_set_rate(int rate, int sync) {
  g_timer.free_run = 0;
  // A rate of -1 keeps the installed rate and sync and just ends free running.
  if (rate == -1) return;
  g_timer.rate = rate;
  g_timer.sync = sync;
}

void timer_free_run() { g_timer.free_run = 1; }

// A null fn still raises the flag: nothing is called, but timer_tick no longer aligns.
void timer_set_callback(void (*fn)()) {
  g_timer.callback_enabled = 0;
  g_timer.callback = fn;
  g_timer.callback_enabled = 1;
}

void timer_clear_callback() {
  g_timer.callback_enabled = 0;
  g_timer.callback = nullptr;
}

void (*timer_callback())() { return g_timer.callback_enabled ? g_timer.callback : nullptr; }

int timer_rate() { return g_timer.rate; }
int32_t timer_counter() { return g_timer.counter; }

int32_t timer_poll() {
  uint32_t period = period_ms();
  uint32_t elapsed = sys_ticks() - g_timer.last_tick;
  if (elapsed + 3 < period) {
    sys_sleep(1);
  } else if (elapsed < period) {
    // The last milliseconds of the period: one precise sleep to the instant the
    // tick falls due, so the next poll recognises it on time without spinning.
    sys_sleep_until(g_timer.last_tick + period);
  } else {
    // The new period starts now, not at the missed due time, so a leftover part of a period is
    // dropped.
    g_timer.last_tick = sys_ticks();
    // At rate 70 the period is 14 ms: 45 ms elapsed make 3 periods, so missed is 2 and timer_tick
    // adds the third. The callback runs once however many were missed, and a late poll presents no
    // picture.
    int32_t missed = static_cast<int32_t>(elapsed / period) - 1;
    g_timer.missed = missed;
    g_timer.counter = static_cast<int32_t>(static_cast<uint32_t>(g_timer.counter) + static_cast<uint32_t>(missed));
    timer_tick();
    if (missed == 0) vid_present();
  }
  sys_pump_events();
  return g_timer.counter;
}

void timer_tick() {
  if (g_timer.sync != 0 && !g_timer.free_run && !g_timer.callback_enabled) timer_align();
  g_timer.counter = static_cast<int32_t>(static_cast<uint32_t>(g_timer.counter) + 1u);
  if (g_timer.callback_enabled && g_timer.callback) g_timer.callback();
}

// The first poll may itself take a tick, so the wait is for the next change after it, which can be
// more than one tick.
void timer_wait_tick() {
  int32_t start = timer_poll();
  while (timer_poll() == start) {
  }
}

void timer_align() {
  sys_pump_events();
  uint32_t period = period_ms();
  uint32_t r = sys_ticks() % period;
  // With a period of 14 ms, remainders 12 and 13 sleep for 2 and 1 ms; earlier ones return at
  // once.
  if (r + 3 > period) sys_sleep(period - r);
}

// On an exact multiple of the period this sleeps a whole period.
void timer_sleep_to_period() {
  uint32_t period = period_ms();
  sys_sleep(period - sys_ticks() % period);
}

// Returns the scan code of a key or, after 5 * rate ticks, the counter value. The key is tested
// before the deadline, so one found on the last poll still counts.
int32_t timer_wait_key_5s() {
  int32_t start = timer_poll();
  int32_t end = static_cast<int32_t>(static_cast<uint32_t>(start) + 5u * static_cast<uint32_t>(g_timer.rate));
  for (;;) {
    int32_t now = timer_poll();
    int key = kbd_take_scancode();
    if (key != 0) return key;
    // "At least": the counter can jump by several ticks in one poll.
    if (static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(end)) >= 0) return now;
  }
}

// n counts from 1; outside the range a read gives 0 and a write is ignored.
int32_t tick_counter_get(int n) { return counter_in_range(n) ? g_race_counters[n - 1] : 0; }
void tick_counter_set(int n, int32_t value) {
  if (counter_in_range(n)) g_race_counters[n - 1] = value;
}
// The counters wrap like the 32-bit registers they stand for.
void tick_counter_inc(int n) {
  if (counter_in_range(n))
    tick_counter_set(n, static_cast<int32_t>(static_cast<uint32_t>(g_race_counters[n - 1]) + 1u));
}
void tick_counter_dec(int n) {
  if (counter_in_range(n))
    tick_counter_set(n, static_cast<int32_t>(static_cast<uint32_t>(g_race_counters[n - 1]) - 1u));
}
void tick_counter_reset(int n) { tick_counter_set(n, 0); }
