// Feeds arbitrary bytes to the cut-scene reader: first as one frame record
// straight into the decoder, then as a whole file read record by record.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "frontend/haf.h"

namespace {

struct Buffers {
  HafDecoder decoder;
  uint8_t picture[64000];
  uint8_t palette[768];
  uint8_t frame[64000];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto buffers = std::make_unique<Buffers>();
  Buffers& b = *buffers;

  // Exact-size copy so that any read past the record is caught.
  std::vector<uint8_t> record(data, data + (size < 64000 ? size : 64000));
  HafDecodeResult r = haf_decode(b.decoder, record.data(), static_cast<uint32_t>(record.size()), b.picture, b.palette);
  if (r.pixels > 64000) __builtin_trap();

  if (size < 2) return 0;
  FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!f) return 0;
  uint8_t header[2];
  if (std::fread(header, 1, 2, f) == 2) {
    unsigned n = header[0] | (header[1] << 8);
    std::vector<uint8_t> effects(n), delays(n);
    if (std::fread(effects.data(), 1, n, f) == n && std::fread(delays.data(), 1, n, f) == n) {
      for (unsigned i = 0; i < n; ++i) {
        uint32_t len = haf_read_record(f, b.frame);
        if (len == 0) break;
        if (len > 64000) __builtin_trap();
        r = haf_decode(b.decoder, b.frame, len, b.picture, b.palette);
        if (r.pixels > 64000) __builtin_trap();
      }
    }
  }
  std::fclose(f);
  return 0;
}
