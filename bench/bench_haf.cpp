#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "format/haf.h"
#include "menu/haf.h"

namespace {

// A busy cut-scene frame: a gradient sky, a patterned road and noise-like
// detail, so the code stream crosses every width and several clears.
std::vector<uint8_t> busy_frame_record() {
  std::vector<uint8_t> pixels(64000);
  uint32_t s = 12345;
  for (size_t i = 0; i < pixels.size(); ++i) {
    size_t x = i % 320, y = i / 320;
    s = s * 1103515245u + 12345u;
    uint8_t detail = static_cast<uint8_t>((s >> 16) & 7);
    pixels[i] = static_cast<uint8_t>(y < 60 ? 16 + y / 2 : 48 + ((x + y * 3) / 9) % 32 + detail);
  }
  std::vector<uint8_t> record(768, 20);
  std::vector<uint8_t> codes = haf_format::lzw_encode(pixels.data(), pixels.size());
  record.insert(record.end(), codes.begin(), codes.end());
  return record;
}

}  // namespace

// One full 320x200 frame through the cut-scene decoder; the target is well
// under a millisecond per frame.
static void BM_HafDecodeFullFrame(benchmark::State& state) {
  std::vector<uint8_t> record = busy_frame_record();
  auto decoder = std::make_unique<HafDecoder>();
  std::vector<uint8_t> picture(64000), palette(768);
  for (auto _ : state) {
    HafDecodeResult r = haf_decode(*decoder, record.data(), static_cast<uint32_t>(record.size()), picture.data(),
                                   palette.data());
    benchmark::DoNotOptimize(r);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 64000);
}
BENCHMARK(BM_HafDecodeFullFrame)->Unit(benchmark::kMicrosecond);
