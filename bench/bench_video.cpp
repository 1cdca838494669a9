#include <benchmark/benchmark.h>

#include <SDL.h>

#include <vector>

#include "core/video.h"

// A menu frame copies the whole back buffer to the screen through the bank window.
static void BM_VesaCopyScreen(benchmark::State& state) {
  std::vector<uint8_t> target(kScreen640Bytes, 7);
  DrawTarget = target.data();
  for (auto _ : state) {
    vesa_copy_screen();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kScreen640Bytes);
  DrawTarget = nullptr;
}
BENCHMARK(BM_VesaCopyScreen);

// One present of the menu screen on SDL's dummy video driver: the 8-bit screen
// through its palette into the streaming texture, scaled to the window, shown.
// The palette changes before each present, as the menus' pulse changes it every tick.
static void BM_Present640(benchmark::State& state) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  vid_init();
  vid_mode_640x480();
  for (int i = 0; i < kScreen640Bytes; ++i) ScreenBuffer640[i] = static_cast<uint8_t>(i / 640 + i % 640);
  int frame = 0;
  for (auto _ : state) {
    vid_set_color(frame & 63, 0, 0, 5);
    ++frame;
    vid_present();
  }
  vid_shutdown();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_Present640)->Unit(benchmark::kMicrosecond);
