// The BPK unpacker on arbitrary streams, whole and in parts: it must stay
// inside the source and the destination and always come to an end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/bpk.h"
#include "core/console.h"

namespace {
void quiet(const char*, size_t) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  console_set_sink(quiet);
  if (size < 6) return 0;
  // The first bytes pick the destination size, the skip and the limit.
  uint32_t capacity = (static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8) * 8u;
  uint32_t skip = static_cast<uint32_t>(data[2]) | static_cast<uint32_t>(data[3]) << 8;
  uint32_t limit = static_cast<uint32_t>(data[4]) | static_cast<uint32_t>(data[5]) << 8;
  data += 6;
  size -= 6;
  // An exact-size heap copy of the source, so any read past it is caught.
  std::vector<uint8_t> src(data, data + size);
  std::vector<uint8_t> dst(capacity);
  uint32_t n = bpk_unpack(dst.data(), capacity, src.data(), src.size());
  if (n > capacity) __builtin_trap();
  uint32_t m = bpk_unpack_part(limit, skip, dst.data(), capacity, src.data(), src.size());
  if (m > capacity || (limit != 0 && m > limit)) __builtin_trap();
  return 0;
}
