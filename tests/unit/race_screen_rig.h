// Test rig for the race's screens (boards, fades, intro, exit, info screen):
// a race world on the dummy video driver in 320 x 200 mode, the timer on a
// virtual clock, and a hook that runs at every event pump so that a test can
// press keys at chosen moments of a screen's loop.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/clock.h"
#include "core/keyboard.h"
#include "core/timer.h"
#include "core/video.h"
#include "format/race_art.h"
#include "race_rig.h"

namespace race_rig {

// Every colour of the screen, 6-bit r, g, b.
inline std::vector<uint8_t> screen_palette() {
  std::vector<uint8_t> p(768);
  vid_get_palette(p.data());
  return p;
}

class RaceScreens : public RaceWorldTest {
 protected:
  static void SetUpTestSuite() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_Init(SDL_INIT_VIDEO);
    vid_init();
    // Presents cost far less into a window of the race screen's own size.
    for (Uint32 id = 1; id < 8; ++id)
      if (SDL_Window* w = SDL_GetWindowFromID(id)) SDL_SetWindowSize(w, 320, 200);
  }
  static void TearDownTestSuite() {
    vid_shutdown();
    SDL_Quit();
  }
  void SetUp() override {
    RaceWorldTest::SetUp();
    clock_set_source(&clock_);
    timer_set_rate(70, 0);
    make_world(320, 240, 4);
    race_reset_state();
    vid_mode_320x200();
    std::memset(KeyState, 0, sizeof KeyState);
    // A message box whose pixel at (x, y) tells where it came from (values 1..99),
    // and a font whose glyph g is filled with 100 + g (a glyph's value names its character).
    for (int y = 0; y < race_art::kMessageBox.height; ++y)
      for (int x = 0; x < race_art::kMessageBox.width; ++x)
        Race.buffers.message_box[y * race_art::kMessageBox.width + x] = box_pixel(x, y);
    const auto& f = race_art::kTinyFont;
    for (int g = 0; g < f.frames; ++g)
      std::memset(Race.buffers.tiny_font + g * f.width * f.height, g == 0 ? 0 : 100 + g, f.width * f.height);
    self() = this;
    sys_set_pump_hook(&RaceScreens::pump);
  }
  void TearDown() override {
    sys_set_pump_hook(nullptr);
    self() = nullptr;
    clock_set_source(nullptr);
    std::memset(KeyState, 0, sizeof KeyState);
    RaceWorldTest::TearDown();
  }
  static uint8_t box_pixel(int x, int y) { return static_cast<uint8_t>(1 + (x * 7 + y * 3) % 99); }
  // Runs at the start of every event pump while set.
  std::function<void()> on_pump;
  VirtualClock clock_{1000, 1};

 private:
  static RaceScreens*& self() {
    static RaceScreens* s = nullptr;
    return s;
  }
  static void pump() {
    if (self() && self()->on_pump) self()->on_pump();
  }
};

}  // namespace race_rig
