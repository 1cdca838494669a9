// What the race's loaders share: the track's archive and entry names, and the
// checked unpacking of packed entries. Every entry is outside input: anything
// that does not unpack to exactly the bytes the race expects, or holds a value
// the race cannot use, ends the program with the archive's fatal message.
#pragma once
#include <cstdint>
#include <string>

// The track name as the caller set it (at most 15 characters), its archive
// ("TR1.BPA") and the name of one of its entries ("TR1" + suffix).
std::string race_track_name();
std::string race_track_archive();
std::string race_track_entry(const char* suffix);

// A packed entry read whole into the staging buffer (or into a caller's buffer).
struct PackedEntry {
  std::string archive;
  std::string entry;
  const uint8_t* data;
  uint32_t size;
};
PackedEntry stage_packed(const std::string& archive, const std::string& entry);
PackedEntry load_packed_into(const std::string& archive, const std::string& entry, uint8_t* buffer,
                             uint32_t capacity);

// Ends the program with "Problems with [archive] entry file!".
[[noreturn]] void load_problem(const std::string& archive, const std::string& entry);
inline void load_require(bool ok, const PackedEntry& e) {
  if (!ok) load_problem(e.archive, e.entry);
}

// Stores exactly `count` bytes of the expanded entry, from byte `skip` on;
// a count of 0 stores nothing.
void unpack_exact(const PackedEntry& e, uint32_t skip, uint32_t count, void* dst);
// The entry expands to exactly `size` bytes, all stored into dst.
void unpack_whole(const PackedEntry& e, uint8_t* dst, uint32_t size);
// Stages and expands a whole entry.
void load_unpacked(const std::string& archive, const std::string& entry, uint8_t* dst, uint32_t size);
// Reads a raw entry that must be exactly `size` bytes.
void load_raw_exact(const std::string& archive, const std::string& entry, void* dst, uint32_t size);
