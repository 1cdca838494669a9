#include "core/heap.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "core/exit.h"
#include "core/fatal.h"
#include "core/video.h"

namespace {

// The table once was one 64 KiB block of 22-byte rows; keeping the row count
// fixed rather than the byte size means 64-bit pointers do not shrink it.
constexpr uint32_t kTableSizeRecord = 65536;

HeapEntry* g_table = nullptr;
uint32_t g_table_size = 0;
bool g_fail_allocations = false;

struct SampleArena {
  uint8_t* start = nullptr;
  uint8_t* cursor = nullptr;
  uint8_t* end = nullptr;
} g_arena;

CleanupFn g_cleanup[kCleanupSlots] = {};

}  // namespace

void mem_set_fail_allocations(bool fail) { g_fail_allocations = fail; }

void sys_init() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) SDL_Log("Failed to init video subsystem: %s", SDL_GetError());
  mem_init();
}

void sys_shutdown() {
  cleanup_run_all();
  mem_free_all();
  SDL_Quit();
}

void mem_init() {
  if (g_table) return;
  g_table = static_cast<HeapEntry*>(std::calloc(kHeapEntries, sizeof(HeapEntry)));
  if (!g_table) fatal_error(4);
  g_table_size = kTableSizeRecord;
}

const HeapEntry* mem_table() { return g_table; }
uint32_t mem_table_size_record() { return g_table_size; }

int mem_live_blocks() {
  int n = 0;
  if (g_table)
    for (int i = 0; i < kHeapEntries; ++i) n += g_table[i].state != 0;
  return n;
}

void* mem_alloc(uint64_t size) {
  if (!g_table) mem_init();
  int slot = -1;
  for (int i = 0; i < kHeapEntries; ++i) {
    if (g_table[i].state == 0) {
      slot = i;
      break;
    }
  }
  if (slot < 0) fatal_error(13);
  // A request in the last 4 KiB below the 64-bit limit would round up to 0 and
  // come back as a tiny block; it cannot be met at all.
  if (size > UINT64_MAX - 4096) return nullptr;
  if (size >= 1048576) size = (size | 4095) + 1;
  if (size > SIZE_MAX || g_fail_allocations) return nullptr;
  // A zero-byte request still gets a distinct block so that it can be freed.
  void* block = std::malloc(size ? static_cast<size_t>(size) : 1);
  if (!block) return nullptr;
  g_table[slot].block = block;
  g_table[slot].size = static_cast<uint32_t>(size);
  g_table[slot].state = 1;
  return block;
}

void* mem_alloc_or_die(uint64_t size) {
  void* block = mem_alloc(size);
  if (block) return block;
  exit_close_network();
  sys_shutdown();
  vid_mode_off();
  con_printf("RUINWAY Error: Cannot allocate memory!\n");
  con_printf("Please consult REDURE.EXE for more information on how to resolve this problem.\n");
  sys_exit(112);
}

void mem_free(void* block) {
  if (!g_table) fatal_error(14);
  for (int i = 0; i < kHeapEntries; ++i) {
    if (g_table[i].block != block) continue;
    if (g_table[i].state == 0) fatal_error(14);
    std::free(block);
    g_table[i].state = 0;
    return;
  }
  fatal_error(14);
}

void* mem_shrink(void* block, uint64_t) { return block; }

void mem_free_all() {
  if (!g_table) return;
  for (int i = 0; i < kHeapEntries; ++i)
    if (g_table[i].state != 0) mem_free(g_table[i].block);
  std::free(g_table);
  g_table = nullptr;
  g_table_size = 0;
}

uint8_t* arena_create(uint64_t size) {
  auto* block = static_cast<uint8_t*>(mem_alloc(size));
  if (!block) {
    // No memory is an allocation failure, not an arena at address zero.
    g_arena = {};
    return nullptr;
  }
  g_arena.start = g_arena.cursor = block;
  g_arena.end = block + size;
  return block;
}

uint8_t* arena_alloc(uint64_t n) {
  if (!g_arena.start || n > static_cast<uint64_t>(g_arena.end - g_arena.cursor)) fatal_error(23);
  uint8_t* p = g_arena.cursor;
  g_arena.cursor += n;
  return p;
}

void arena_finish() {
  if (!g_arena.start) return;
  if (g_arena.cursor == g_arena.start)
    mem_free(g_arena.start);
  else
    mem_shrink(g_arena.start, static_cast<uint64_t>(g_arena.cursor - g_arena.start));
  g_arena = {};
}

int cleanup_register(CleanupFn fn) {
  for (int i = 0; i < kCleanupSlots; ++i) {
    if (g_cleanup[i] == fn) return i;
    if (!g_cleanup[i]) {
      g_cleanup[i] = fn;
      return i;
    }
  }
  return -1;  // the system never needs more than a handful; a 65th is refused
}

void cleanup_compact() {
  int out = 0;
  for (int i = 0; i < kCleanupSlots; ++i)
    if (g_cleanup[i]) g_cleanup[out++] = g_cleanup[i];
  for (int i = out; i < kCleanupSlots; ++i) g_cleanup[i] = nullptr;
}

void cleanup_unregister(CleanupFn fn) {
  for (int i = 0; i < kCleanupSlots && g_cleanup[i]; ++i) {
    if (g_cleanup[i] == fn) {
      g_cleanup[i] = nullptr;
      cleanup_compact();
      return;
    }
  }
}

void cleanup_run_all() {
  for (int i = kCleanupSlots - 1; i >= 0; --i) {
    CleanupFn fn = g_cleanup[i];
    if (!fn) continue;
    con_printf("[Vrumm.System] Calling cleaning function @%p\n", reinterpret_cast<void*>(fn));
    fn();
    g_cleanup[i] = nullptr;
  }
}

CleanupFn cleanup_slot(int index) {
  return index >= 0 && index < kCleanupSlots ? g_cleanup[index] : nullptr;
}
