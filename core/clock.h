// The millisecond clock under every wait of the game. Production reads SDL's
// clock; tests install a virtual clock so that scripted runs need no real time.
#pragma once
#include <cstdint>

class ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual uint32_t now_ms() = 0;
  virtual void sleep_ms(uint32_t ms) = 0;
  // Sleeps until now_ms() would read `deadline_ms`; returns at once when it
  // already has (the clock wraps, so "already" is within half its range).
  virtual void sleep_until_ms(uint32_t deadline_ms) {
    int32_t left = static_cast<int32_t>(deadline_ms - now_ms());
    if (left > 0) sleep_ms(static_cast<uint32_t>(left));
  }
};

// A clock that moves only when asked: every sleep advances it by the time slept
// and every read by `read_step_ms`, so a busy-wait on it always ends.
class VirtualClock final : public ClockSource {
 public:
  explicit VirtualClock(uint32_t start_ms = 0, uint32_t read_step_ms = 1)
      : now_(start_ms), step_(read_step_ms) {}
  uint32_t now_ms() override {
    uint32_t t = now_;
    now_ += step_;
    return t;
  }
  void sleep_ms(uint32_t ms) override { now_ += ms; }
  void sleep_until_ms(uint32_t deadline_ms) override {
    if (static_cast<int32_t>(deadline_ms - now_) > 0) now_ = deadline_ms;
  }
  void advance(uint32_t ms) { now_ += ms; }
  uint32_t peek() const { return now_; }

 private:
  uint32_t now_;
  uint32_t step_;
};

// Null restores the real clock.
void clock_set_source(ClockSource* source);

// The real clock is the system's steady clock, counted in milliseconds from
// the moment SDL's own millisecond clock started.
uint32_t sys_ticks();                     // milliseconds since SDL was initialised (wraps)
void sys_sleep(uint32_t ms);              // SDL_Delay on the real clock
void sys_sleep_until(uint32_t deadline);  // to the instant sys_ticks reaches deadline, to within a fraction of a ms
void sys_time_of_day(uint8_t out[4]);  // hours, minutes, seconds, hundredths of sys_ticks
