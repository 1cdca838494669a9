#include "race/race_transitions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/timer.h"
#include "core/video.h"
#include "race/race_buffers.h"
#include "race/race_fades.h"
#include "race/race_world.h"
#include "sound/sound.h"

namespace {

constexpr int kW = 320, kH = 200;
constexpr int kPanel = 64, kView = 256;
constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr double kSpeedStart = 0.9, kSpeedGrowth = 1.02;
constexpr int32_t kVolumePerDegree = 728;  // full volume at 90 degrees
constexpr int32_t kMaxVolume = 0xFFFF;

// The saved pictures: the view (one black row below it) and the panel.
uint8_t g_view[(kH + 1) * kW];
uint8_t g_panel[kH * kPanel];

uint8_t* screen_row(int r) { return ScreenBuffer320 + r * kW; }

// From back-buffer screen column `first`, `width` columns of all 200 rows.
void save_columns(uint8_t* out, int first, int width) {
  for (int r = 0; r < kH; ++r) std::memcpy(out + r * width, race_back_row(r) + kBackBufferScreenColumn + first, width);
}

void save_view_and_panel(int view_width) {
  save_columns(g_view, kW - view_width, view_width);
  std::memset(g_view + kH * view_width, 0, view_width);
  save_columns(g_panel, 0, kPanel);
}

// Every colour at `level` of a table of factors.
void apply_table(const float* table, double level) {
  for (int i = 0; i < 256; ++i) {
    const float* f = table + 3 * i;
    vid_set_color(static_cast<int>(f[2] * level), static_cast<int>(f[1] * level), static_cast<int>(f[0] * level), i);
  }
}

// The last `columns` columns of the saved panel, at the left of every row.
void slide_panel(int columns) {
  columns = std::clamp(columns, 0, kPanel);
  for (int r = 0; r < kH; ++r) std::memcpy(screen_row(r), g_panel + r * kPanel + kPanel - columns, columns);
}

// The speed grows once per tick since the last step and once for the step.
double grow(double speed) {
  const int32_t n = tick_counter_get(kCounterSamples);
  for (int32_t k = 0; k <= n; ++k) speed *= kSpeedGrowth;
  return speed;
}

void wait_ticks(int n) {
  for (int k = 0; k < n; ++k) timer_wait_tick();
}

// The race clock does not count the time of an effect.
void resume_clock() {
  RaceState& s = Race.state;
  tick_counter_set(kCounterSamples, 0);
  tick_counter_set(kCounterStepsLeft, 0);
  tick_counter_set(kCounterRaceClock, s.send_clock);
  s.last_clock = tick_counter_get(kCounterRaceClock);
}

int luma(const uint8_t* c) { return (299 * c[0] + 588 * c[1] + 113 * c[2]) / 1000; }

bool local_colour(int entry) {
  const int first = kCarRampFirst + kCarRampEntries * Race.state.local_car;
  return entry >= first && entry < first + kCarRampEntries;
}

// The plane of the intro: row j shows a saved row farther down the steeper the
// plane lies, squeezed towards the middle by the row's depth.
void draw_tilted_plane(double b) {
  const int32_t s = static_cast<int32_t>(256.0 / std::sin(b * kDegree));
  const int32_t c = static_cast<int32_t>(170.0 * std::cos(b * kDegree));
  for (int j = 0; j < kH; ++j) {
    const int src_row = static_cast<int>(std::min<int64_t>(int64_t{j} * s / 256, kH));
    const uint8_t* src = g_view + src_row * kView;
    const int32_t g = std::clamp<int32_t>(static_cast<int32_t>((int64_t{j} * 256 * c) >> 16), 0, 255);
    uint8_t* row = screen_row(j);
    const int start = kPanel + g / 2;
    int column = start, last = start;
    uint32_t acc = 0;
    for (int x = 0; x < kView; ++x) {
      if (column < kW) row[column] = src[x];
      last = column;
      // An 8-bit accumulator: a column is passed each time it overflows, so the
      // row is 256 - g columns wide (and, lying flat, exactly the saved row).
      acc += static_cast<uint32_t>(256 - g);
      if (acc > 255) {
        acc &= 255;
        ++column;
      }
    }
    for (int k = 1; k <= 10; ++k) {
      if (start - k >= kPanel) row[start - k] = 0;
      if (last + k < kW) row[last + k] = 0;
    }
  }
}

void flash_local_colours(const uint8_t* palette) {
  const int first = kCarRampFirst + kCarRampEntries * Race.state.local_car;
  auto set = [&](auto formula) {
    for (int e = first; e < first + kCarRampEntries; ++e) {
      const uint8_t* c = palette + 3 * e;
      vid_set_color(std::min(formula(c[2]), 63), std::min(formula(c[1]), 63), std::min(formula(c[0]), 63), e);
    }
    timer_wait_tick();
  };
  // Up to 1.7 times the colour, then back.
  for (int k = 256; k > 0; k -= 50) set([k](int c) { return (k * c + ((4352 - 17 * k) * c) / 10 + 128) >> 8; });
  for (int k = 256;; k = std::max(k - 10, 0)) {
    set([k](int c) { return ((256 - k) * c + (k * 17 * c) / 10 + 128) >> 8; });
    if (k == 0) break;
  }
}

void colour_back(const uint8_t* palette) {
  for (int n = 0; n < 32; ++n) {
    for (int e = 0; e < 256; ++e) {
      if (local_colour(e)) continue;
      const uint8_t* c = palette + 3 * e;
      const int l = luma(c);
      auto mix = [&](int v) { return (n * v + l * (32 - n) + 16) >> 5; };
      vid_set_color(mix(c[2]), mix(c[1]), mix(c[0]), e);
    }
    timer_wait_tick();
  }
}

// The plane falling back and away while the panel slides out.
void exit_plane() {
  float table[768];
  for (int k = 0; k < 768; ++k) table[k] = Race.palette[k] / 90.0f;
  save_view_and_panel(kView);
  double b = 90, speed = kSpeedStart;
  tick_counter_set(kCounterSamples, 0);
  for (;;) {
    apply_table(table, b);
    snd_set_master_volume(static_cast<int32_t>(b) * kVolumePerDegree);
    const double s = std::sin(b * kDegree), k = std::cos(b * kDegree) / 3;
    for (int l = 0; l < kH; ++l) {
      uint8_t* row = screen_row(l);
      std::memset(row, 0, kW);
      const int columns = static_cast<int>(kPanel * b / 90);
      std::memcpy(row, g_panel + l * kPanel + kPanel - columns, columns);
      const double h = (kH - l) / s;
      if (h >= kH) continue;
      const uint8_t* src = g_view + std::clamp(static_cast<int>(kH - h), 0, kH - 1) * kView;
      double x = h * k;
      const double dx = 1 - 2 * h * k / 256;
      for (int column = 0; column < kView; ++column, x += dx)
        row[std::clamp(kPanel + static_cast<int>(x), 0, kW - 1)] = src[column];
    }
    if (b == 1) break;
    speed = grow(speed);
    b = std::max(b - speed, 1.0);
    tick_counter_set(kCounterSamples, 0);
    // The timer presents the picture as the tick falls due.
    timer_wait_tick();
  }
}

// The whole picture turning about its top-left corner while it darkens.
void exit_rotation() {
  constexpr int kAngles = 600;
  static int32_t cos_table[kAngles], sin_table[kAngles];
  for (int i = 0; i < kAngles; ++i) {
    cos_table[i] = static_cast<int32_t>(1024 * std::cos(i * (3.14 / 300)));
    sin_table[i] = static_cast<int32_t>(1024 * std::sin(i * (3.14 / 300)));
  }
  float table[768];
  for (int k = 0; k < 768; ++k) table[k] = Race.palette[k] / 150.0f;
  save_columns(g_view, 0, kW);
  double z = 8;
  for (;;) {
    tick_counter_set(kCounterSamples, 0);
    tick_counter_set(kCounterStepsLeft, 0);
    timer_wait_tick();
    const double v = 150 - z;
    apply_table(table, v);
    snd_set_master_volume(static_cast<int32_t>(v) * 436);
    const int i = std::clamp(607 - static_cast<int>(z), 0, kAngles - 1);
    const int32_t c = cos_table[i], s = sin_table[i];
    for (int j = 0; j < kH / 2; ++j)
      for (int k = 0; k < kW / 2; ++k) {
        const int32_t u = 2 * k + 1, w = 2 * j + 1;
        const int32_t x = ((u * c) >> 10) - ((w * s) >> 10), y = ((w * c) >> 10) + ((u * s) >> 10);
        const bool inside = x >= 1 && x <= kW - 2 && y >= 1 && y <= kH - 2;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx)
            screen_row(2 * j + dy)[2 * k + dx] = inside ? g_view[(y + dy) * kW + x + dx] : 0;
      }
    vid_present();
    // The last picture is drawn at brightness 0.
    if (z == 150) break;
    const int32_t n = tick_counter_get(kCounterSamples);
    for (int32_t step = 0; step <= n && z < 150; ++step) z *= 1.04;
    z = std::min(z, 150.0);
  }
}

}  // namespace

void race_intro() {
  uint8_t palette[768];
  std::memcpy(palette, Race.palette, sizeof palette);
  float table[768];
  for (int e = 0; e < 256; ++e) {
    const uint8_t* c = palette + 3 * e;
    const int l = luma(c);
    for (int k = 0; k < 3; ++k) table[3 * e + k] = ((31 * (local_colour(e) ? c[k] : l) + 16) >> 5) / 90.0f;
  }
  vid_clear_present();
  save_view_and_panel(kView);
  double b = 1, speed = kSpeedStart;
  for (;;) {
    apply_table(table, b);
    snd_set_master_volume(std::min(static_cast<int32_t>(kVolumePerDegree * b), kMaxVolume));
    slide_panel(static_cast<int>(b / 1.4));
    vid_present();
    draw_tilted_plane(b);
    vid_present();
    if (b == 90) break;
    speed = grow(speed);
    b = std::min(b + speed, 90.0);
    tick_counter_set(kCounterSamples, 0);
    timer_wait_tick();
  }
  wait_ticks(19);
  flash_local_colours(palette);
  wait_ticks(49);
  colour_back(palette);
  pal_fade_set_counter(63);
  resume_clock();
}

void race_exit_effect() {
  if (Race.view.panel_width == kPanel)
    exit_plane();
  else
    exit_rotation();
  resume_clock();
}
