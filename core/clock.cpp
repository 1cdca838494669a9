#include "core/clock.h"

#include <SDL.h>

namespace {
ClockSource* g_clock = nullptr;
}

void clock_set_source(ClockSource* source) { g_clock = source; }

uint32_t sys_ticks() { return g_clock ? g_clock->now_ms() : SDL_GetTicks(); }

void sys_sleep(uint32_t ms) {
  if (g_clock)
    g_clock->sleep_ms(ms);
  else
    SDL_Delay(ms);
}

void sys_time_of_day(uint8_t out[4]) {
  uint32_t ms = sys_ticks();
  uint32_t s = ms / 1000;
  out[0] = static_cast<uint8_t>((s / 3600) % 24);
  out[1] = static_cast<uint8_t>((s / 60) % 60);
  out[2] = static_cast<uint8_t>(s % 60);
  out[3] = static_cast<uint8_t>((ms % 1000) / 10);
}
