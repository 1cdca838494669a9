// The race's palette fades on the 320 x 200 screen: the fade out of the menu
// picture into a race, and the 63-step fades in and out of FadePalette that the
// info screen uses. Each step waits one tick.
#pragma once
#include <cstdint>

// The colours a fade brings in or takes out: 256 entries of 6-bit r, g, b.
extern uint8_t FadePalette[768];

// The menu picture to black in 41 steps, the master volume going with it.
void race_fade_out_menu();
// Works out the 63 steps of each component of FadePalette (and the black
// variant first turns every screen colour black).
void pal_fade_prepare();
void pal_fade_prepare_black();
// One of the 63 steps of a component: (c x 65536) / 63.
uint32_t pal_fade_step_of(uint32_t c);
// The next step towards FadePalette, or towards black from it.
void pal_fade_in_step();
void pal_fade_out_step();
// round(a x b) and a - round(b x c) for a 16.16 step and a whole count, low byte.
uint8_t fix16_mul_round(int32_t a, int32_t b);
uint8_t fix16_sub_mul_round(int32_t a, int32_t b, int32_t c);
// A whole fade: the counter from 0, the steps worked out, then 63 ticks.
void race_fade_in();
void race_fade_out();
// The count of steps taken by the fade under way (the intro leaves it at 63).
int32_t pal_fade_counter();
void pal_fade_set_counter(int32_t steps);

// Every screen colour from 256 entries of 6-bit r, g, b.
void race_set_palette(const uint8_t rgb[768]);
// A black screen, presented.
void vid_clear_present();
