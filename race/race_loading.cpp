/*
 * Builds the archive and entry names of the current track and loads entries with their sizes
 * checked. A packed entry is first read whole, into the staging buffer or the caller's, and then
 * expanded from the returned PackedEntry. A size mismatch ends the program, so callers need no
 * error path.
 */
#include "race/race_loading.h"

#include <cstring>
#include <vector>

#include "core/bpa.h"
#include "core/bpk.h"
#include "race/race_world.h"

// Bounded by strnlen, so a name that fills the field without a NUL is still read correctly.
std::string race_track_name() {
  const char* name = RaceSetupIn.track_name;
  return std::string(name, strnlen(name, kTrackNameChars));
}
std::string race_track_archive() { return race_track_name() + track_format::kArchiveSuffix; }
std::string race_track_entry(const char* suffix) { return track_format::entry_name(race_track_name(), suffix); }

void load_problem(const std::string& archive, const std::string& entry) {
  bpa_fatal_problem(archive.c_str(), entry.c_str());
}

// The data is not copied: it points into the shared staging buffer and holds only until that
// buffer is filled again.
PackedEntry stage_packed(const std::string& archive, const std::string& entry) {
  const uint32_t size = bpa_stage_entry(archive.c_str(), entry.c_str());
  return PackedEntry{archive, entry, BpaStagingBuffer, size};
}

// The result points into the caller's buffer, which must outlive it.
PackedEntry load_packed_into(const std::string& archive, const std::string& entry, uint8_t* buffer,
                             uint32_t capacity) {
  const uint32_t size = bpa_load_or_die(archive.c_str(), buffer, capacity, entry.c_str());
  return PackedEntry{archive, entry, buffer, size};
}

void unpack_exact(const PackedEntry& e, uint32_t skip, uint32_t count, void* dst) {
  // The unpacker reads a limit of 0 as "no limit"; a part of no bytes is simply not read.
  if (count == 0) return;
  const uint32_t got = bpk_unpack_part(count, skip, static_cast<uint8_t*>(dst), count, e.data, e.size);
  load_require(got == count, e);
}

void unpack_whole(const PackedEntry& e, uint8_t* dst, uint32_t size) {
  const uint32_t got = bpk_unpack(dst, size, e.data, e.size);
  // The byte count alone would not show that the packed data ended there, so the end result is
  // required as well.
  load_require(got == size && bpk_last_result() == kBpkEnded, e);
}

void load_unpacked(const std::string& archive, const std::string& entry, uint8_t* dst, uint32_t size) {
  unpack_whole(stage_packed(archive, entry), dst, size);
}

void load_raw_exact(const std::string& archive, const std::string& entry, void* dst, uint32_t size) {
  const uint32_t got = bpa_load_or_die(archive.c_str(), dst, size, entry.c_str());
  if (got != size) load_problem(archive, entry);
}
