// The archive loaders the game calls, on arbitrary archive images held in
// memory: a whole entry into a caller's buffer, into a new block, and through
// the BPK unpacker into a new block, each with its capacity check. A load
// either returns exactly the entry's bytes or ends in the loaders' fatal
// error; it never reads or writes outside the image, the buffer or the block.
// Beneath them, the open, validation, lookup and reads of every entry.
//
// The archive is the input as it stands, or a valid archive built with our
// writer from entries the input describes (optionally BPK-packed), so that
// successful loads and the capacity checks around them are reached at once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/bpa.h"
#include "core/bpk.h"
#include "core/clib.h"
#include "core/console.h"
#include "core/files.h"
#include "core/heap.h"
#include "format/bpa.h"
#include "format/bpk.h"
#include "format/bytes.h"

namespace {

struct Exited {};
void quiet(const char*, size_t) {}
void throw_exit(int) { throw Exited{}; }

template <typename Fn>
bool dies(Fn&& fn) {
  try {
    fn();
  } catch (const Exited&) {
    return true;
  }
  return false;
}

constexpr size_t kSmallHead = 4 + 4 * bpa_format::kRowBytes;
constexpr size_t kNamesTried = 8;

// Where an entry lies in the image, read from the directory independently of
// the game's reader: the first row whose name matches, as the lookup takes it.
struct Span {
  bool found = false;
  size_t offset = 0, size = 0;
};
Span find_entry(const std::vector<uint8_t>& image, int32_t count, const std::string& wanted) {
  size_t offset = bpa_format::kHeaderBytes;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* row = image.data() + 4 + i * bpa_format::kRowBytes;
    uint8_t name[bpa_format::kNameBytes];
    std::memcpy(name, row, sizeof name);
    bpa_format::unscramble_name(name);
    uint32_t size = bytes::get_u32le(row + bpa_format::kNameBytes);
    if (std::strcmp(reinterpret_cast<const char*>(name), wanted.c_str()) == 0) return {true, offset, size};
    offset += size;
  }
  return {};
}

void trap_unless(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr uint32_t kMaxCapacity = 1 + 4u * 65535;

// Whether n bytes are all zero, in one comparison rather than one a byte.
bool zeros(const uint8_t* p, size_t n) {
  static const std::vector<uint8_t> zero(kMaxCapacity);
  return std::memcmp(p, zero.data(), n) == 0;
}

// Entries "E0" ... of the lengths and bytes the input gives: a length byte,
// then that many bytes (at least one), each packed when asked.
std::vector<uint8_t> described_archive(const uint8_t* data, size_t size, bool packed) {
  bpa_format::Writer w;
  size_t i = 0;
  for (int n = 0; i < size && n < 8; ++n) {
    size_t len = 1 + data[i++] % 64;
    if (len > size - i) len = size - i;
    std::vector<uint8_t> bytes(data + i, data + i + len);
    i += len;
    if (bytes.empty()) break;
    w.add("E" + std::to_string(n), packed ? bpk_format::encode(bytes) : bytes);
  }
  return w.image();
}

// Inputs shorter than a header become the count and first directory rows of
// an otherwise empty header, followed by their remaining bytes as entry data,
// so that small inputs reach the directory walk and the reads.
std::vector<uint8_t> raw_archive(const uint8_t* data, size_t size) {
  std::vector<uint8_t> image(data, data + size);
  if (size < bpa_format::kHeaderBytes) {
    size_t head = std::min(size, kSmallHead);
    image.assign(bpa_format::kHeaderBytes, 0);
    std::copy(data, data + head, image.begin());
    image.insert(image.end(), data + head, data + size);
  }
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  console_set_sink(quiet);
  sys_set_exit_hook(throw_exit);
  // The first two bytes give the capacity the loads are asked for, on both
  // sides of the staging buffer's size; the third how the archive is made.
  const uint32_t capacity = 1 + 4u * bytes::get_u16le(data);
  const uint8_t mode = data[2];
  data += 3;
  size -= 3;
  std::vector<uint8_t> image = (mode & 1) ? described_archive(data, size, mode & 2) : raw_archive(data, size);
  files_set_memory_image("FUZZ.BPA", image.data(), image.size());
  mem_init();

  BpaArchive* h = bpa_open("FUZZ.BPA");
  const bool valid = h != nullptr;
  const int32_t count = valid ? h->count : 0;
  std::vector<std::string> names;
  if (valid) {
    for (int32_t i = 0; i < count; ++i) {
      names.emplace_back(h->entries[i].name);
      // Every entry the directory admits lies inside the file.
      bpa_seek_entry(h, h->entries[i].name);
      uint32_t n = bpa_current_size(h);
      trap_unless(n <= image.size());
      std::vector<uint8_t> buffer(n);
      bpa_read_current(h, n ? buffer.data() : nullptr);
    }
    bpa_close(h);
  }
  if (names.size() > kNamesTried) names.resize(kNamesTried);
  names.emplace_back("not-there");

  for (const std::string& name : names) {
    Span e = valid ? find_entry(image, count, clib_upper_copy(name.c_str())) : Span{};
    const uint8_t* stored = e.found ? image.data() + e.offset : nullptr;
    const bool loadable = e.found && e.size != 0;

    std::vector<uint8_t> buffer(capacity);
    bool died = dies([&] { bpa_load_or_die("fuzz.bpa", buffer.data(), capacity, name.c_str()); });
    trap_unless(died == !(loadable && e.size <= capacity));
    if (!died) trap_unless(std::memcmp(buffer.data(), stored, e.size) == 0);

    uint8_t* block = nullptr;
    died = dies([&] { block = bpa_load_new("fuzz.bpa", name.c_str(), capacity); });
    trap_unless(died == !(loadable && e.size <= capacity));
    if (!died) {
      trap_unless(std::memcmp(block, stored, e.size) == 0);
      trap_unless(zeros(block + e.size, capacity - e.size));
      mem_free(block);
    }

    // Unpacked into a block of the asked size: the unpacker's own verdict on
    // the entry decides whether the load may go on.
    std::vector<uint8_t> expect(capacity);
    uint32_t n = 0;
    BpkResult r = kBpkEnded;
    if (loadable && e.size <= kBpaStagingBytes) {
      n = bpk_unpack(expect.data(), capacity, stored, e.size);
      r = bpk_last_result();
    }
    bool fits = loadable && e.size <= kBpaStagingBytes && r != kBpkCorrupt && r != kBpkDestFull;
    block = nullptr;
    died = dies([&] { block = bpk_load_new("fuzz.bpa", name.c_str(), capacity); });
    trap_unless(died == !fits);
    if (!died) {
      trap_unless(std::memcmp(block, expect.data(), n) == 0);
      trap_unless(zeros(block + n, capacity - n));
      mem_free(block);
    }
  }
  mem_free_all();
  files_clear_memory_images();
  return 0;
}
