/*
 * Builds the 256-colour working palette from archive entries and computed ramps, then sends it to
 * the screen at a chosen brightness. Loading and the pal_work ramps change tables in memory, and
 * nothing shows until pal_apply, pal_restore_full or a fade passes them on. pal_setup_menu loads
 * first and lays the ramps over the result, since a load overwrites all 256 entries.
 * pal_set_car_ramps goes straight to the screen, so the next pal_apply replaces its colours with
 * the stored ones.
 */
#include "core/palette.h"

#include <cstring>

#include "core/bpa.h"
#include "core/timer.h"
#include "core/video.h"

uint32_t WorkingPalette[256][3];
uint32_t BasePalette[256][3];
MenuPaletteInputs MenuPaletteIn = {nullptr, nullptr, 100, 511, 0};

namespace {

constexpr const char* kMenuArchiveName = "MENU.BPA";

// Colour i of a 6-bit palette image of `count` colours, or black when the
// image is absent; the index is clamped into the image.
void colour_at(const uint8_t* image, int count, int32_t index, int out[3]) {
  out[0] = out[1] = out[2] = 0;
  if (!image) return;
  if (index < 0) index = 0;
  if (index >= count) index = count - 1;
  for (int k = 0; k < 3; ++k) out[k] = image[index * 3 + k];
}

// The added half makes up for the truncation in pal_to_fixed: 63 is held as 41287, and at 100
// percent (4128700 + 32768) / 65536 gives 63 again, where plain division would give 62.
uint8_t applied(uint32_t component, int brightness) {
  uint64_t v = (static_cast<uint64_t>(static_cast<uint32_t>(brightness)) * component + 32768u) / 65536u;
  return static_cast<uint8_t>(v);
}

void (*g_volume_sink)(int32_t) = nullptr;

void set_video(int index, int r, int g, int b) { vid_set_color(b, g, r, index); }

}  // namespace

int clamp63(int v) { return v > 62 ? 63 : v; }

// Runs from a tenth of the colour at n = 0 to 151/160 of it at n = 15, so 63 goes from 6 to 59.
int pal_car_shade(int c, int n) { return c * (16 + 9 * n) / 160; }
// Starts at the colour itself and moves up to 15/16 of the way to 63: 20 becomes 60 at n = 15.
int pal_car_tint(int c, int n) { return c + n * (63 - c) / 16; }

void pal_set_working(const uint8_t rgb[768]) {
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < 3; ++k) WorkingPalette[i][k] = pal_to_fixed(rgb[i * 3 + k]);
}

void pal_load_menu() {
  uint8_t rgb[768] = {};  // a short entry leaves the rest black
  bpa_load_or_die(kMenuArchiveName, rgb, sizeof rgb, "menu.pal");
  pal_set_working(rgb);
  std::memcpy(BasePalette, WorkingPalette, sizeof BasePalette);
}

void pal_load(const char* entry) {
  uint8_t rgb[768] = {};  // a short entry leaves the rest black
  bpa_load_or_die(kMenuArchiveName, rgb, sizeof rgb, entry);
  pal_set_working(rgb);
}

void pal_apply(int brightness) {
  for (int i = 0; i < 256; ++i)
    set_video(i, applied(WorkingPalette[i][0], brightness), applied(WorkingPalette[i][1], brightness),
              applied(WorkingPalette[i][2], brightness));
}

uint32_t pal_fixmul_round(uint32_t a, uint32_t b) {
  uint64_t product = (static_cast<uint64_t>(a) * b + 0x8000u) >> 16;  // 16.16, rounded
  return static_cast<uint32_t>((product + 0x8000u) >> 16);            // to an integer, rounded
}

void pal_restore_full() {
  constexpr uint32_t kHundred = 100u << 16;
  for (int i = 0; i < 256; ++i) {
    int c[3];
    for (int k = 0; k < 3; ++k) c[k] = static_cast<uint8_t>(pal_fixmul_round(WorkingPalette[i][k], kHundred));
    set_video(i, c[0], c[1], c[2]);
  }
}

// Stops at 96 percent; full brightness takes a further pal_restore_full or pal_apply(100).
void pal_fade_in() {
  for (int b = 0; b <= 96; b += 4) {
    timer_wait_tick();
    pal_apply(b);
  }
}

void pal_fade_out() {
  for (int b = 100; b >= 0; b -= 4) {
    timer_wait_tick();
    pal_apply(b);
  }
}

void pal_fade_out_with_music() {
  pal_setup_menu();
  for (int n = 100; n >= 0; n -= 4) {
    timer_wait_tick();
    // The gain falls from 65500 to 0 in step with the picture; without a sink the picture fades
    // alone.
    if (g_volume_sink) g_volume_sink(n * 655);
    pal_apply(n);
  }
}

void pal_set_volume_sink(void (*sink)(int32_t gain)) { g_volume_sink = sink; }

void pal_work_car_ramps(int red, int green, int blue) {
  const int c[3] = {red, green, blue};
  for (int n = 0; n < 16; ++n)
    for (int k = 0; k < 3; ++k) {
      WorkingPalette[64 + n][k] = pal_to_fixed(static_cast<uint32_t>(pal_car_shade(c[k], n)));
      WorkingPalette[80 + n][k] = pal_to_fixed(static_cast<uint32_t>(pal_car_tint(c[k], n)));
    }
}

// The last step multiplies by 43/42, so 63 would reach 64 without the clamp.
void pal_highlight_ramp(int red, int green, int blue) {
  const int c[3] = {red, green, blue};
  for (int n = 0; n < 7; ++n)
    for (int k = 0; k < 3; ++k)
      WorkingPalette[176 + n][k] = pal_to_fixed(static_cast<uint32_t>(clamp63(c[k] * (6 * n + 7) / 42)));
}

void pal_set_car_ramps(int red, int green, int blue) {
  for (int n = 0; n < 16; ++n) {
    set_video(64 + n, pal_car_shade(red, n), pal_car_shade(green, n), pal_car_shade(blue, n));
    set_video(80 + n, pal_car_tint(red, n), pal_car_tint(green, n), pal_car_tint(blue, n));
  }
}

void pal_set_car_ramps_f(float red, float green, float blue) {
  pal_set_car_ramps(static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue));
}

void pal_setup_menu() {
  pal_load_menu();

  int car[3];
  colour_at(MenuPaletteIn.car_colours, 256, MenuPaletteIn.player_colour, car);
  pal_work_car_ramps(car[0], car[1], car[2]);
  pal_highlight_ramp(car[0], car[1], car[2]);

  int copper[3];
  colour_at(MenuPaletteIn.copper_colours, 512, MenuPaletteIn.copper_index, copper);
  // The mask drops the fraction before the division by 100: i = 31 with a component of 63 gives
  // 30.5 in 16.16, kept as 30. The ramp thus ends just below half the copper colour.
  for (uint32_t i = 0; i < 32; ++i)
    for (int k = 0; k < 3; ++k)
      WorkingPalette[192 + i][k] = ((i * 1024u * static_cast<uint32_t>(copper[k])) & 0xFFFF0000u) / 100u;

  uint32_t brightness = static_cast<uint32_t>(MenuPaletteIn.brightness < 0 ? 0 : MenuPaletteIn.brightness);
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 3; ++k) {
      // Rounds the scaled component to a whole number, then returns it to percent form: a base of
      // 40 at 50 percent becomes 20, stored as 13107.
      uint64_t v = (static_cast<uint64_t>(BasePalette[16 + i][k]) * brightness + 32768u) & ~uint64_t{0xFFFF};
      WorkingPalette[16 + i][k] = static_cast<uint32_t>(v / 100u);
    }
}
