#include "core/files.h"

#include <cstring>

#include "core/clib.h"
#include "core/console.h"

FILE* strupr_fopen(const char* name, const char* mode) {
  if (!name || !mode) return nullptr;
  size_t len = std::strlen(name);
  if (len >= 256) {
    con_printf("[strupr_fopen] File name too long: (%s)\n", name);
    return nullptr;
  }
  return std::fopen(clib_upper_copy(name).c_str(), mode);
}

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
