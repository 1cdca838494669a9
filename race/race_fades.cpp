/*
 * Fades the screen by rewriting its 256 palette entries and leaving the pixels alone. The 63-step
 * fades share FadePalette, a table of 16.16 increments worked out from it, and a step counter: the
 * table must be prepared and the counter reset before the first step, which run_fade does. The
 * menu fade scales the colours directly and needs neither.
 */
#include "race/race_fades.h"

#include <cstring>

#include "core/timer.h"
#include "core/video.h"
#include "sound/sound.h"

uint8_t FadePalette[768];

namespace {

constexpr int kFadeSteps = 63;
constexpr int kMenuFadeSteps = 40;
constexpr double kMenuVolumePerStep = 1638.4;  // full volume over the 40 steps

uint32_t g_steps[768];
int32_t g_counter = 0;

// vid_set_color takes blue first and the index last; callers here pass the usual index, r, g, b.
void set_entry(int i, int r, int g, int b) { vid_set_color(b, g, r, i); }

}  // namespace

void race_set_palette(const uint8_t rgb[768]) {
  for (int i = 0; i < 256; ++i) set_entry(i, rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
}

// Overwrites FadePalette with the colours now on screen, so a palette loaded there earlier is
// lost.
void race_fade_out_menu() {
  vid_get_palette(FadePalette);
  // Starts at full brightness and ends at exactly 0: a component of 63 becomes 63 at a = 40, 31 at
  // a = 20 and 0 at a = 0.
  for (int a = kMenuFadeSteps; a >= 0; --a) {
    for (int i = 0; i < 256; ++i) {
      const uint8_t* c = FadePalette + 3 * i;
      set_entry(i, c[0] * a / kMenuFadeSteps, c[1] * a / kMenuFadeSteps, c[2] * a / kMenuFadeSteps);
    }
    timer_wait_tick();
    snd_set_master_volume(static_cast<int32_t>(kMenuVolumePerStep * a));
  }
}

// The division truncates: 63 gives 65536, exactly 1.0, and 32 gives 33288.
uint32_t pal_fade_step_of(uint32_t c) { return static_cast<uint32_t>((uint64_t{c} << 16) / kFadeSteps); }

void pal_fade_prepare() {
  for (int k = 0; k < 768; ++k) g_steps[k] = pal_fade_step_of(FadePalette[k]);
}

void pal_fade_prepare_black() {
  for (int i = 0; i < 256; ++i) set_entry(i, 0, 0, 0);
  pal_fade_prepare();
}

uint8_t fix16_mul_round(int32_t a, int32_t b) {
  // a is 16.16, b whole: the product is taken to 16.16 and then to a whole number, each rounded.
  const int64_t product = int64_t{a} * (int64_t{b} << 16);
  // A component of 32 after 63 steps: 33288 x 63 = 2097144, just under 32.0, which rounds to 32.
  // The rounding makes up for the truncated step, so a fade in ends on the exact colour and a fade
  // out on 0.
  const int64_t fixed = (product + 0x8000) >> 16;
  return static_cast<uint8_t>((fixed + 0x8000) >> 16);
}

uint8_t fix16_sub_mul_round(int32_t a, int32_t b, int32_t c) {
  return static_cast<uint8_t>(a - fix16_mul_round(b, c));
}

// The counter moves first, so the first step already shows 1/63 of the colour.
void pal_fade_in_step() {
  ++g_counter;
  for (int i = 0; i < 256; ++i) {
    const uint32_t* s = g_steps + 3 * i;
    set_entry(i, fix16_mul_round(static_cast<int32_t>(s[0]), g_counter),
              fix16_mul_round(static_cast<int32_t>(s[1]), g_counter),
              fix16_mul_round(static_cast<int32_t>(s[2]), g_counter));
  }
}

// Subtracts from FadePalette and not from the screen's colours, so the two must match at the start
// or the picture jumps.
void pal_fade_out_step() {
  ++g_counter;
  for (int i = 0; i < 256; ++i) {
    const uint32_t* s = g_steps + 3 * i;
    const uint8_t* c = FadePalette + 3 * i;
    set_entry(i, fix16_sub_mul_round(c[0], static_cast<int32_t>(s[0]), g_counter),
              fix16_sub_mul_round(c[1], static_cast<int32_t>(s[1]), g_counter),
              fix16_sub_mul_round(c[2], static_cast<int32_t>(s[2]), g_counter));
  }
}

int32_t pal_fade_counter() { return g_counter; }
void pal_fade_set_counter(int32_t steps) { g_counter = steps; }

namespace {
// A whole fade: the counter from 0 and 63 steps, one a tick.
void run_fade(void (*step)()) {
  g_counter = 0;
  pal_fade_prepare();
  for (int k = 0; k < kFadeSteps; ++k) {
    timer_wait_tick();
    step();
  }
}
}  // namespace

void race_fade_in() { run_fade(pal_fade_in_step); }
void race_fade_out() { run_fade(pal_fade_out_step); }

void vid_clear_present() {
  std::memset(ScreenBuffer320, 0, sizeof ScreenBuffer320);
  vid_present();
}
