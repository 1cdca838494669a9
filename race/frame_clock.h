// The race's frame clock: the race-clock ticks since the previous frame
// (frame_delta, with its 16.16 half step) and the local car's race and lap
// clocks with their minutes, seconds and hundredths. The race loop runs it once
// per frame after the drawing, so the lap bookkeeping and the records read
// clocks that no drawing step moves; the next frame's effects and panel age by
// the delta it measured.
#pragma once
#include <cstdint>

void race_frame_clock();
// The frame clock starts from the race clock's current value, delta 0.
void race_frame_clock_init();
// The last frame delta as half a step per tick in 16.16.
int32_t race_half_step();

struct ClockSplit {
  int32_t min, sec, hund;
};
// Ticks at 70 a second; hundredths are (ticks mod 70) x 1.42, truncated.
ClockSplit race_clock_split(int32_t ticks);
