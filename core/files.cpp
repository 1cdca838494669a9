/*
 * Opens files for reading from a map of in-memory images first, else from disk. strupr_fopen
 * upper-cases the name and sends plain reads through files_open_read, so file_size sees the images
 * too. The lookup is by exact path, so an image set under a lower-case name is not found that way.
 */
#include "core/files.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/clib.h"
#include "core/console.h"

char DataDirPath[224];

namespace {
std::map<std::string, std::vector<uint8_t>> g_images;
}

FILE* files_open_read(const char* path) {
  if (!path) return nullptr;
  if (!g_images.empty()) {
    auto it = g_images.find(path);
    if (it != g_images.end()) {
      // The stream reads this stored copy directly, so the image must not be replaced or erased
      // while it is open.
      std::vector<uint8_t>& image = it->second;
      // A memory stream cannot be empty; an empty file reads like /dev/null.
      return image.empty() ? std::fopen("/dev/null", "rb") : fmemopen(image.data(), image.size(), "rb");
    }
  }
  return std::fopen(path, "rb");
}

void files_set_memory_image(const char* path, const void* data, size_t size) {
  if (!path) return;
  if (!data) {
    g_images.erase(path);
    return;
  }
  const auto* p = static_cast<const uint8_t*>(data);
  g_images[path].assign(p, p + size);
}

void files_clear_memory_images() { g_images.clear(); }

FILE* strupr_fopen(const char* name, const char* mode) {
  if (!name || !mode) return nullptr;
  size_t len = std::strlen(name);
  if (len >= 256) {
    con_printf("[strupr_fopen] File name too long: (%s)\n", name);
    return nullptr;
  }
  std::string path = clib_upper_copy(name);
  // Other modes, "r+" included, go straight to the disk.
  if (std::strcmp(mode, "r") == 0 || std::strcmp(mode, "rb") == 0) return files_open_read(path.c_str());
  return std::fopen(path.c_str(), mode);
}

// Gives 0 for a missing file as well as for an empty one.
uint32_t file_size(const char* name) {
  FILE* f = strupr_fopen(name, "rb");
  if (!f) return 0;
  uint32_t size = 0;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long n = std::ftell(f);
    if (n > 0) size = static_cast<uint32_t>(n);
  }
  std::fclose(f);
  return size;
}
