// BPA archives: the one open archive handle, whole-entry loads, BPK loaders.
#pragma once
#include <cstdint>
#include <cstdio>

inline constexpr uint32_t kBpaStagingBytes = 150016;

struct BpaDirEntry {
  char name[13];  // plain after opening
  uint32_t size;
};

struct BpaArchive {
  char path[32];
  FILE* file;
  int32_t count;
  BpaDirEntry entries[255];
  int32_t current;
};

BpaArchive* bpa_open(const char* path);
int bpa_validate(BpaArchive* handle);  // 0 valid, 1 malformed, 2 invalid
void bpa_seek_entry(BpaArchive* handle, const char* name);
uint32_t bpa_current_size(BpaArchive* handle);
void bpa_read_current(BpaArchive* handle, void* buffer);
void bpa_close(BpaArchive* handle);

// Loads a whole entry into a caller's buffer of `capacity` bytes; a missing,
// empty or oversized entry ends the process with the "Problems with [" message.
void bpa_load_or_die(const char* archive, void* buffer, uint32_t capacity, const char* entry);
[[noreturn]] void fatal_message(const char* text);
// Unpacks a BPK entry into a new tracked block of `size` bytes.
uint8_t* bpk_load_new(const char* archive, const char* entry, uint32_t size);
// Loads a raw entry into a new tracked block of `size` bytes.
uint8_t* bpa_load_new(const char* archive, const char* entry, uint32_t size);
uint8_t* shop_picture_by_index(int i);
