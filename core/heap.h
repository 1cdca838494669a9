// Tracked heap, sample arena and cleanup registry.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int kHeapEntries = 2978;
inline constexpr int kCleanupSlots = 64;

struct HeapEntry {
  uint8_t state;  // 0 free, 1 in use
  void* block;    // kept after the block is freed
  uint32_t size;  // requested size after rounding
};

void sys_init();
void sys_shutdown();

void mem_init();
void* mem_alloc(uint64_t size);
void* mem_alloc_or_die(uint64_t size);
void mem_free(void* block);
void* mem_shrink(void* block, uint64_t new_size);
void mem_free_all();

// Introspection for diagnostics and tests.
const HeapEntry* mem_table();      // null before mem_init / after mem_free_all
uint32_t mem_table_size_record();  // 65536 while the table exists
int mem_live_blocks();

uint8_t* arena_create(uint64_t size);
uint8_t* arena_alloc(uint64_t n);
void arena_finish();

using CleanupFn = void (*)();
int cleanup_register(CleanupFn fn);  // slot index, -1 when all 64 slots are taken
void cleanup_unregister(CleanupFn fn);
void cleanup_compact();
void cleanup_run_all();
CleanupFn cleanup_slot(int index);

// Test seam: make the C library allocation fail (simulates an exhausted system).
void mem_set_fail_allocations(bool fail);
