/*
 * Reads named entries out of archive files through one static handle. A load opens the archive,
 * checks its directory, seeks the entry by name, compares its size with the buffer, reads it whole
 * and closes the file. Packed entries pass through the shared staging buffer and are unpacked into
 * a new block. A load that fails ends the process through fatal_message, so the loaders return
 * only on success.
 */
#include "core/bpa.h"

#include <cstring>
#include <string>

#include "core/bpk.h"
#include "core/clib.h"
#include "core/console.h"
#include "core/files.h"
#include "core/heap.h"
#include "core/video.h"
#include "format/bpa.h"
#include "format/bytes.h"

// Each staged load overwrites this buffer, so a caller must finish unpacking one entry before it
// stages the next.
uint8_t BpaStagingBuffer[kBpaStagingBytes];
uint8_t* ShopPanelPictures[6];

namespace {

// Each bpa_open closes and refills this one handle, so a pointer kept from an earlier open then
// refers to the newer archive.
BpaArchive g_bpa;

// An entry's name as a log line can show it: unscrambled, at most 13
// characters, anything unprintable as '?'.
std::string printable_name(const BpaDirEntry& e) {
  // Works on a copy, because validation calls this while the directory names are still scrambled
  // and must stay as they are.
  uint8_t name[bpa_format::kNameBytes];
  std::memcpy(name, e.name, sizeof name);
  bpa_format::unscramble_name(name);
  std::string out;
  for (size_t k = 0; k < sizeof name && name[k] != 0; ++k)
    out += name[k] >= 0x20 && name[k] < 0x7F ? static_cast<char>(name[k]) : '?';
  return out;
}

// Leaves the file position at the end; bpa_seek_entry later sets an absolute one. The -1 of a
// failed seek counts as shorter than the header.
long file_length(FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  return std::ftell(f);
}

std::string problems_text(const char* archive, const char* entry) {
  return std::string("Problems with [") + (archive ? archive : "") + "] " + (entry ? entry : "") + " file!";
}

// Opens the archive, finds the entry and reads it into `buffer` when it is
// non-empty and fits; otherwise ends the process. Returns the entry's size.
uint32_t load_entry(const char* archive, void* buffer, uint32_t capacity, const char* entry) {
  std::string path = clib_upper_copy(archive);
  BpaArchive* h = bpa_open(path.c_str());
  uint32_t size = 0;
  if (h) {
    bpa_seek_entry(h, entry);
    // A missing entry leaves the handle past its last entry, which gives size 0, so missing and
    // empty entries fail the same way below.
    size = bpa_current_size(h);
  }
  // The size must be checked here, as bpa_read_current takes no capacity and writes the whole
  // entry.
  if (size != 0 && size <= capacity && buffer) {
    bpa_read_current(h, buffer);
    bpa_close(h);
    return size;
  }
  std::string text = problems_text(archive, entry);
  bpa_close(h);
  fatal_message(text.c_str());
}

}  // namespace

BpaArchive* bpa_open(const char* path) {
  // Closing also zeroes the handle, which keeps the path terminated: the copy below never touches
  // its last byte.
  bpa_close(&g_bpa);
  if (!path) return nullptr;
  // The handle keeps at most 31 characters of the path for its log lines;
  // the file itself is opened under the whole path.
  std::strncpy(g_bpa.path, path, sizeof g_bpa.path - 1);
  g_bpa.current = 0;
  g_bpa.file = files_open_read(path);
  if (g_bpa.file) {
    uint8_t header[bpa_format::kHeaderBytes] = {};
    size_t got = std::fread(header, 1, sizeof header, g_bpa.file);
    (void)got;  // a short file is caught by the length check of the validation
    // The count is in the first four bytes and the rows follow. Unused rows are read too, since
    // validation looks at them.
    g_bpa.count = bytes::get_i32le(header);
    for (size_t i = 0; i < bpa_format::kMaxEntries; ++i) {
      const uint8_t* row = header + 4 + i * bpa_format::kRowBytes;
      std::memcpy(g_bpa.entries[i].name, row, bpa_format::kNameBytes);
      g_bpa.entries[i].size = bytes::get_u32le(row + bpa_format::kNameBytes);
    }
  }
  // Only result 2 refuses the archive; a malformed one, result 1, is reported and still opened.
  if (bpa_validate(&g_bpa) == 2) {
    bpa_close(&g_bpa);
    return nullptr;
  }
  // Done after validation, so that bpa_seek_entry can compare plain names.
  for (int32_t i = 0; i < g_bpa.count; ++i)
    bpa_format::unscramble_name(reinterpret_cast<uint8_t*>(g_bpa.entries[i].name));
  return &g_bpa;
}

int bpa_validate(BpaArchive* handle) {
  if (!handle) return 2;
  int result = 0;
  int32_t bad_entry = -1;  // the entry that makes the archive invalid
  const char* bad_why = "";
  if (!handle->file) {
    result = 2;
  } else {
    // Only the low byte of a large count is kept: 259 becomes 3. A negative count is large once
    // unsigned and is cut the same way, so the loops never pass the 255 entries.
    uint32_t count = static_cast<uint32_t>(handle->count);
    if (count >= 256) {
      handle->count = static_cast<int32_t>(count & 0xFF);
      result = 1;
    }
    long length = file_length(handle->file);
    if (length < static_cast<long>(bpa_format::kHeaderBytes)) {
      result = 2;
    } else {
      // Counts down the data bytes not yet claimed. With 100 bytes and sizes 60 and 50, the first
      // leaves 40 and the second runs past the end.
      uint64_t remaining = static_cast<uint64_t>(length) - bpa_format::kHeaderBytes;
      for (int32_t i = 0; i < static_cast<int32_t>(bpa_format::kMaxEntries); ++i) {
        const BpaDirEntry& e = handle->entries[i];
        if (i < handle->count) {
          if (e.size == 0) result = 1;
          if (e.size > remaining || e.name[12] != 0) {
            result = 2;
            bad_entry = i;
            bad_why = e.size > remaining ? "runs past the end of the file" : "has a damaged name";
            break;
          }
          remaining -= e.size;
        } else {
          // Rows beyond the count should be all zero; anything left in them marks the archive as
          // malformed but not invalid.
          if (e.size != 0) {
            result = 1;
            break;
          }
          for (size_t k = 0; k < bpa_format::kNameBytes; ++k)
            if (e.name[k] != 0) result = 1;
        }
      }
      if (result != 2 && remaining != 0) result = 1;
    }
  }
  if (result == 1) con_printf("[%s] Looks like a malformed BPA\n", handle->path);
  if (result == 2) con_printf("[%s] Doesn't look like a valid BPA\n", handle->path);
  // The load that fails next names the entry it asked for, which need not be
  // the one at fault.
  if (bad_entry >= 0)
    con_printf("[%s] Entry %d, %s, %s\n", handle->path, static_cast<int>(bad_entry),
               printable_name(handle->entries[bad_entry]).c_str(), bad_why);
  return result;
}

void bpa_seek_entry(BpaArchive* handle, const char* name) {
  if (!handle) return;
  std::string wanted = clib_upper_copy(name);
  // Entries lie back to back in directory order, so an entry starts after the header plus all
  // sizes before it: with sizes 60 and 50, the third is 110 bytes into the data. Of duplicate
  // names, the first is found.
  uint64_t offset = bpa_format::kHeaderBytes;
  int32_t i = 0;
  for (; i < handle->count; ++i) {
    if (std::strcmp(handle->entries[i].name, wanted.c_str()) == 0) break;
    offset += handle->entries[i].size;
  }
  handle->current = i;
  if (i == handle->count) {
    con_printf("[%s] BPA doesn't contain %s!\n", handle->path, wanted.c_str());
    return;
  }
  if (handle->file) std::fseek(handle->file, static_cast<long>(offset), SEEK_SET);
}

uint32_t bpa_current_size(BpaArchive* handle) {
  if (!handle || handle->current < 0 || handle->current >= handle->count) return 0;
  return handle->entries[handle->current].size;
}

// Reads from the current file position and moves on to the next entry, so repeated calls read the
// entries in turn. A null buffer skips the entry, keeping position and index in step.
void bpa_read_current(BpaArchive* handle, void* buffer) {
  if (!handle) return;
  if (handle->current < 0 || handle->current >= handle->count) {
    con_printf("[%s] There is nothing to read!\n", handle->path);
    return;
  }
  uint32_t size = handle->entries[handle->current].size;
  if (handle->file) {
    if (buffer) {
      size_t got = std::fread(buffer, 1, size, handle->file);
      // A short read is filled up with zeros, so the buffer never keeps old bytes within the
      // entry's size.
      if (got < size) std::memset(static_cast<uint8_t*>(buffer) + got, 0, size - got);
    } else {
      std::fseek(handle->file, static_cast<long>(size), SEEK_CUR);
    }
  }
  ++handle->current;
}

void bpa_close(BpaArchive* handle) {
  if (!handle) return;
  if (handle->file) std::fclose(handle->file);
  // Zeroing drops the file pointer, so closing the same handle twice does nothing the second time.
  std::memset(handle, 0, sizeof *handle);
}

uint32_t bpa_load_or_die(const char* archive, void* buffer, uint32_t capacity, const char* entry) {
  return load_entry(archive, buffer, capacity, entry);
}

void bpa_fatal_problem(const char* archive, const char* entry) {
  std::string text = problems_text(archive, entry);
  fatal_message(text.c_str());
}

void fatal_message(const char* text) {
  vid_mode_off();
  con_printf("RUINWAY Error: %s\n", text ? text : "");
  con_printf("Please consult REDURE.EXE for more information on how to resolve this problem.\n");
  sys_exit(112);
}

uint32_t bpa_stage_entry(const char* archive, const char* entry) {
  return load_entry(archive, BpaStagingBuffer, kBpaStagingBytes, entry);
}

uint8_t* bpk_load_new(const char* archive, const char* entry, uint32_t size) {
  uint32_t packed = bpa_stage_entry(archive, entry);
  uint8_t* block = static_cast<uint8_t*>(mem_alloc_or_die(size));
  uint32_t n = bpk_unpack(block, size, BpaStagingBuffer, packed);
  BpkResult r = bpk_last_result();
  // No byte limit is passed to the unpacker, so these two are the only failures it can report;
  // kBpkDestFull means the entry unpacks to more than `size` bytes.
  if (r == kBpkCorrupt || r == kBpkDestFull) bpa_fatal_problem(archive, entry);
  // An entry that unpacks to less is accepted and the rest of the block zeroed.
  if (n < size) std::memset(block + n, 0, size - n);
  return block;
}

uint8_t* bpa_load_new(const char* archive, const char* entry, uint32_t size) {
  uint8_t* block = static_cast<uint8_t*>(mem_alloc_or_die(size));
  // An entry larger than `size` ends the process here; a smaller one is padded with zeros below.
  uint32_t got = load_entry(archive, block, size, entry);
  if (got < size) std::memset(block + got, 0, size - got);
  return block;
}

uint8_t* shop_picture_by_index(int i) { return i >= 0 && i < 6 ? ShopPanelPictures[i] : nullptr; }
