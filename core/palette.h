// The menus' working palette in percent fixed point, its colour ramps, and
// the fades (picture alone, or picture and music).
#pragma once
#include <cstdint>

// A 6-bit component v is held as v * 65536 / 100, so applying it at B percent
// is (B * c + 32768) / 65536.
extern uint32_t WorkingPalette[256][3];
extern uint32_t BasePalette[256][3];  // "menu.pal" as last loaded by pal_load_menu

// Inputs of pal_setup_menu owned elsewhere: the picture sets point the two
// palettes at their loaded entries (null while not loaded: black stands in),
// the menu idle animates brightness and copper index, the career keeps the
// player's car colour index current.
struct MenuPaletteInputs {
  const uint8_t* car_colours;     // "copper.pal", 256 colours of 3 bytes
  const uint8_t* copper_colours;  // "bgcop.pal", 512 colours of 3 bytes
  int32_t brightness;             // percent, for the pulse entries 16 to 31
  int32_t copper_index;           // 0 to 511
  int32_t player_colour;          // index into car_colours
};
extern MenuPaletteInputs MenuPaletteIn;

inline constexpr uint32_t pal_to_fixed(uint32_t v) { return v * 65536u / 100u; }

void pal_load_menu();
void pal_load(const char* entry);
// Loads a 768-byte palette image (256 x 6-bit RGB) into the working palette.
void pal_set_working(const uint8_t rgb[768]);
void pal_apply(int brightness);
uint32_t pal_fixmul_round(uint32_t a, uint32_t b);
void pal_restore_full();
void pal_fade_in();
void pal_fade_out();
void pal_fade_out_with_music();
void pal_setup_menu();
void pal_work_car_ramps(int red, int green, int blue);
void pal_highlight_ramp(int red, int green, int blue);
void pal_set_car_ramps(int red, int green, int blue);
void pal_set_car_ramps_f(float red, float green, float blue);
int clamp63(int v);

// Where the music fade sends its master volume: the sound module, which the
// start-up registers; none before that. Tests put a recorder here.
void pal_set_volume_sink(void (*sink)(int32_t gain));

// Ramp formulas by entry (n 0 to 15 for the car ramps, 0 to 6 for the highlight).
int pal_car_shade(int c, int n);
int pal_car_tint(int c, int n);
