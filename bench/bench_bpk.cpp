// BPK unpacking of a full 640x480 menu picture; the rate is bytes of output.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/bpk.h"
#include "format/bpk.h"

namespace {

std::vector<uint8_t> menu_like_picture() {
  // Flat regions, gradients and some noise, like a drawn menu screen.
  std::mt19937 rng(7);
  std::vector<uint8_t> pic(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      uint8_t v;
      if (y < 160)
        v = static_cast<uint8_t>(16 + y / 10);
      else if (y < 320)
        v = static_cast<uint8_t>(((x / 40) + (y / 40)) % 2 ? 200 : 90);
      else
        v = static_cast<uint8_t>(64 + rng() % 6);
      pic[static_cast<size_t>(y) * 640 + x] = v;
    }
  return pic;
}

void BM_BpkUnpackPicture(benchmark::State& state) {
  std::vector<uint8_t> plain = menu_like_picture();
  std::vector<uint8_t> packed = bpk_format::encode(plain);
  std::vector<uint8_t> out(plain.size());
  for (auto _ : state) {
    uint32_t n = bpk_unpack(out.data(), static_cast<uint32_t>(out.size()), packed.data(), packed.size());
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(plain.size()));
  state.counters["packed_bytes"] = static_cast<double>(packed.size());
}
BENCHMARK(BM_BpkUnpackPicture);

}  // namespace
