// The menu idle (tick, palette pulse, copper cycle, F12 screenshots), the tiled
// wipes with their master-volume ramps, and the statistics fade.
#pragma once
#include <cstdint>

// Pulse direction (0 falling, 1 rising); brightness and copper index live in
// MenuPaletteIn, where the menu palette reads them.
extern int32_t MenuPulseDirection;
extern uint32_t MenuFrameCounter;

void menu_tick();
void menu_pulse_palette();
// One copper step: the index moves back by one and entries 192-223 are rebuilt.
void menu_copper_step();
// Brightness 100, falling: the state a fresh shop set load starts from.
void menu_pulse_reset();

void menu_wipe_transition();
void ui_wipe_reveal_panel(int direction);
void menu_wipe_tiles(int direction);

// The master volume a wipe sets after step s (0..42), or -1 for none.
int32_t wipe_master_volume(int direction, int step);
inline constexpr int kWipeSteps = 43;

// A 16.16 colour component times a 16.16 factor, rounded twice to a whole value.
uint32_t fade_scale2(uint32_t a, uint32_t b);
uint32_t fixmul_colour(uint32_t a, uint32_t b);
// Sets entries 0-95 and 128-255 from the working palette scaled by a 16.16 factor.
void menu_fade_palette(uint32_t factor);
