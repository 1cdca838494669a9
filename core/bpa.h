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

// Loads a whole entry into a caller's buffer of `capacity` bytes and returns
// its size; a missing, empty or oversized entry ends the process with the
// "Problems with [" message.
uint32_t bpa_load_or_die(const char* archive, void* buffer, uint32_t capacity, const char* entry);
[[noreturn]] void fatal_message(const char* text);
// The same end for an entry whose contents the caller found unusable.
[[noreturn]] void bpa_fatal_problem(const char* archive, const char* entry);
// The packed-entry staging buffer of the BPK loaders.
extern uint8_t BpaStagingBuffer[kBpaStagingBytes];
// Loads a whole entry into BpaStagingBuffer (or dies as bpa_load_or_die) and
// returns its size, for callers that unpack it in parts.
uint32_t bpa_stage_entry(const char* archive, const char* entry);
// Unpacks a BPK entry into a new tracked block of `size` bytes.
uint8_t* bpk_load_new(const char* archive, const char* entry, uint32_t size);
// Loads a raw entry into a new tracked block of `size` bytes.
uint8_t* bpa_load_new(const char* archive, const char* entry, uint32_t size);
// The shop picture set fills these when it loads and clears them when it is
// freed: "bases4", "maxi1f", then "tire1" to "tire4".
extern uint8_t* ShopPanelPictures[6];
uint8_t* shop_picture_by_index(int i);
