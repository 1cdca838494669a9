// The view's scroll position, eased ahead of the local car in its direction of
// travel and kept inside the track; and the warp present, a wobbling copy of
// the finished frame to the screen.
#pragma once
#include <cstdint>

// Once per drawn frame, before anything is drawn.
void cam_update_scroll();
// Advances the warp phase and writes the whole 320 x 200 screen from the back
// buffer through the warp; presenting is left to the timer.
void vid_present_warped();

// The warp phase lives for the whole run; tests set it.
uint32_t warp_phase();
void warp_set_phase(uint32_t phase);
