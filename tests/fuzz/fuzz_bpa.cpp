// The BPA reader on arbitrary archive files: validation, lookup of every
// entry name and reads of every entry, through the game's own open calls.
#include <unistd.h>

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/bpa.h"
#include "core/console.h"
#include "format/bpa.h"

namespace {
void quiet(const char*, size_t) {}

constexpr size_t kSmallHead = 4 + 4 * bpa_format::kRowBytes;

const std::string& archive_path() {
  static const std::string path = "/tmp/fuzz_bpa_" + std::to_string(getpid()) + ".BPA";
  return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  console_set_sink(quiet);
  const std::string& path = archive_path();
  // Inputs shorter than a header become the count and first directory rows of
  // an otherwise empty header, followed by their remaining bytes as entry data,
  // so that small inputs reach the directory walk and the reads.
  std::vector<uint8_t> image(data, data + size);
  if (size < bpa_format::kHeaderBytes) {
    size_t head = size < kSmallHead ? size : kSmallHead;
    image.assign(bpa_format::kHeaderBytes, 0);
    std::copy(data, data + head, image.begin());
    image.insert(image.end(), data + head, data + size);
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(image.data(), 1, image.size(), f);
  std::fclose(f);

  BpaArchive* h = bpa_open(path.c_str());
  if (!h) return 0;
  std::vector<std::string> names;
  for (int32_t i = 0; i < h->count; ++i) names.emplace_back(h->entries[i].name);
  names.emplace_back("NOT-THERE");
  std::vector<uint8_t> buffer;
  for (const std::string& name : names) {
    bpa_seek_entry(h, name.c_str());
    uint32_t n = bpa_current_size(h);
    if (n > image.size()) __builtin_trap();  // validation must keep entries inside the file
    buffer.assign(n, 0);
    bpa_read_current(h, n ? buffer.data() : nullptr);
  }
  bpa_close(h);
  return 0;
}
