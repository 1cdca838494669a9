/*
 * Supplies millisecond ticks and sleeps, from an installed ClockSource or else from the steady
 * clock. Every function checks or goes through the same pointer, so ticks and sleeps switch
 * together. Ticks are 32 bits and wrap.
 */
#include "core/clock.h"

#include <SDL.h>
#include <time.h>

#include <cerrno>
#include <chrono>

namespace {

// Null means real time. The source is not owned and must outlive its use here.
ClockSource* g_clock = nullptr;

using Steady = std::chrono::steady_clock;

// Where SDL's millisecond clock read 0, on the steady clock.
Steady::time_point origin() {
  static const Steady::time_point start = Steady::now() - std::chrono::milliseconds(SDL_GetTicks64());
  return start;
}

int64_t real_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - origin()).count();
}

}  // namespace

void clock_set_source(ClockSource* source) { g_clock = source; }

uint32_t sys_ticks() { return g_clock ? g_clock->now_ms() : static_cast<uint32_t>(real_ms()); }

void sys_sleep(uint32_t ms) {
  if (g_clock)
    g_clock->sleep_ms(ms);
  else
    SDL_Delay(ms);
}

void sys_sleep_until(uint32_t deadline) {
  if (g_clock) {
    g_clock->sleep_until_ms(deadline);
    return;
  }
  int64_t now = real_ms();
  // The wrapped difference survives a tick overflow: from 0xFFFFFFF0 to 0x10 is 32 ms.
  int32_t left = static_cast<int32_t>(deadline - static_cast<uint32_t>(now));
  if (left <= 0) return;
  // An absolute sleep on the steady clock (CLOCK_MONOTONIC): wakes at the
  // instant itself rather than a rounded-up number of milliseconds later.
  auto wake = (origin() + std::chrono::milliseconds(now + left)).time_since_epoch();
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(wake);
  timespec ts{static_cast<time_t>(secs.count()),
              static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(wake - secs).count())};
  // A signal can end the sleep early; the deadline is absolute, so repeating adds no delay.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

// Counted from the ticks, not the calendar: 3661250 ms gives 1, 1, 1, 25.
void sys_time_of_day(uint8_t out[4]) {
  uint32_t ms = sys_ticks();
  uint32_t s = ms / 1000;
  out[0] = static_cast<uint8_t>((s / 3600) % 24);
  out[1] = static_cast<uint8_t>((s / 60) % 60);
  out[2] = static_cast<uint8_t>(s % 60);
  out[3] = static_cast<uint8_t>((ms % 1000) / 10);
}
