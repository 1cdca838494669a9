#include <benchmark/benchmark.h>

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
