/*
 * Checks the block table behind mem_alloc and mem_free, the arena built on it, and the registry of
 * cleanup functions. Failures that end the program are run through expect_exit, which returns the
 * exit code so that the test can go on. The heap and the registry are global, so the tests must
 * leave them empty for the next one.
 */
#include <gtest/gtest.h>

#include "core/heap.h"
#include "test_support.h"

namespace {

class HeapTest : public ::testing::Test {
 protected:
  void SetUp() override { mem_init(); }
  void TearDown() override {
    // The simulated failure is a global switch and would otherwise carry over into later tests.
    mem_set_fail_allocations(false);
    trap.reset();
    mem_free_all();
  }
  std::unique_ptr<ExitTrap> trap = std::make_unique<ExitTrap>();
};

const HeapEntry* find_entry(void* p) {
  for (int i = 0; i < kHeapEntries; ++i)
    if (mem_table()[i].block == p && mem_table()[i].state) return &mem_table()[i];
  return nullptr;
}

TEST_F(HeapTest, SizesAreRoundedFromOneMebibyte) {
  struct Case {
    // From 1048576 bytes on, a size moves up to the next multiple of 4096, and an exact multiple
    // gains a full 4096: 1048576 becomes 1052672. One byte less is recorded unchanged.
    uint64_t requested, recorded;
  } cases[] = {{1048575, 1048575}, {1048576, 1052672}, {2097152, 2101248}, {10, 10}};
  for (auto c : cases) {
    void* p = mem_alloc(c.requested);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(find_entry(p)->size, c.recorded) << c.requested;
    // Shrinking returns the same pointer and leaves the recorded size as it was.
    EXPECT_EQ(mem_shrink(p, 1), p);
    EXPECT_EQ(find_entry(p)->size, c.recorded);
    mem_free(p);
  }
}

TEST_F(HeapTest, SizesThatWouldRoundPastTheLimitFail) {
  // UINT64_MAX - 4095 is the smallest size for which adding 4096 wraps round to 0. Without a
  // check, a huge request would turn into a tiny block.
  for (uint64_t size : {UINT64_MAX, UINT64_MAX - 4095}) EXPECT_EQ(mem_alloc(size), nullptr) << size;
  EXPECT_EQ(mem_live_blocks(), 0);
}

TEST_F(HeapTest, TableHoldsExactly2978Blocks) {
  for (int i = 0; i < kHeapEntries; ++i) ASSERT_NE(mem_alloc(1), nullptr);
  EXPECT_EQ(mem_live_blocks(), kHeapEntries);
  EXPECT_EQ(expect_exit([] { mem_alloc(1); }), 13);
  EXPECT_NE(trap->output().find("KZX Fatal Error 13:"), std::string::npos);
  EXPECT_NE(trap->output().find("Unable to allocate sufficient amount of Heap Memory!"), std::string::npos);
}

TEST_F(HeapTest, DoubleAndNullFreesAreFatal14) {
  void* p = mem_alloc(16);
  mem_free(p);
  EXPECT_EQ(expect_exit([&] { mem_free(p); }), 14);
  // The table is set up again so that the null free is tested from a fresh state.
  mem_init();
  EXPECT_EQ(expect_exit([] { mem_free(nullptr); }), 14);
}

TEST_F(HeapTest, FreedEntryIsReusedAndStaleEntriesDoNotShadowLiveOnes) {
  void* a = mem_alloc(32);
  void* b = mem_alloc(32);
  mem_free(a);
  void* c = mem_alloc(32);  // takes entry 0 again
  EXPECT_EQ(mem_table()[0].block, c);
  mem_free(c);
  mem_free(b);
  EXPECT_EQ(mem_live_blocks(), 0);
}

// Entry 1 keeps the address of a freed block; when the C library hands that
// address out again, the new block takes the lower entry 0, and a free must
// find that live entry, not the stale one above it.
TEST_F(HeapTest, AReusedAddressIsFreedThroughItsLiveEntry) {
  void* first = mem_alloc(48);
  void* second = mem_alloc(48);
  mem_free(first);
  mem_free(second);
  void* again = mem_alloc(48);
  ASSERT_EQ(mem_table()[0].block, again);
  if (again != second) GTEST_SKIP() << "the C library did not reuse the address (a sanitizer's quarantine)";
  ASSERT_EQ(mem_table()[1].block, second);
  EXPECT_EQ(mem_table()[1].state, 0);
  // A result of -1 means that the call returned without exiting.
  EXPECT_EQ(expect_exit([&] { mem_free(again); }), -1) << trap->output();
  EXPECT_EQ(mem_live_blocks(), 0);
}

TEST_F(HeapTest, FreeAllReleasesEverythingAndTheTable) {
  mem_alloc(5);
  mem_alloc(6);
  // The size of the table itself is recorded separately and must drop to 0 when the table is
  // released.
  EXPECT_EQ(mem_table_size_record(), 65536u);
  mem_free_all();
  EXPECT_EQ(mem_table(), nullptr);
  EXPECT_EQ(mem_table_size_record(), 0u);
}

TEST_F(HeapTest, AllocOrDieReportsAndExits112) {
  mem_set_fail_allocations(true);
  EXPECT_EQ(mem_alloc(8), nullptr);
  EXPECT_EQ(expect_exit([] { mem_alloc_or_die(8); }), 112);
  EXPECT_NE(trap->output().find("RUINWAY Error: Cannot allocate memory!\nPlease consult REDURE.EXE"),
            std::string::npos);
}

TEST_F(HeapTest, ArenaTakesExactlyItsSize) {
  ASSERT_NE(arena_create(100), nullptr);
  EXPECT_NE(arena_alloc(60), nullptr);
  EXPECT_NE(arena_alloc(40), nullptr);
  // The two requests use 60 + 40 = 100 bytes with no overhead, so even one more byte is fatal.
  EXPECT_EQ(expect_exit([] { arena_alloc(1); }), 23);
}

TEST_F(HeapTest, ArenaWithoutMemoryIsNotUsable) {
  mem_set_fail_allocations(true);
  EXPECT_EQ(arena_create(100), nullptr);
  EXPECT_EQ(expect_exit([] { arena_alloc(1); }), 23);
}

TEST_F(HeapTest, EmptyArenaIsFreedOnFinish) {
  arena_create(64);
  EXPECT_EQ(mem_live_blocks(), 1);
  arena_finish();
  EXPECT_EQ(mem_live_blocks(), 0);
  arena_create(64);
  arena_alloc(10);
  arena_finish();
  // Once something has been taken from the arena, finishing keeps its block alive; only an unused
  // arena is given back.
  EXPECT_EQ(mem_live_blocks(), 1);
}

std::string g_order;
void fa() { g_order += "A"; }
void fb() { g_order += "B"; }
void fc() {
  g_order += "C";
  // The function removes itself while the registry is being run, so the run must cope with slots
  // changing under it.
  cleanup_unregister(fc);
}

TEST(CleanupRegistry, OrderAndCompaction) {
  ExitTrap trap;
  g_order.clear();
  // Registering the same function twice returns the same slot and adds no second entry.
  EXPECT_EQ(cleanup_register(fa), cleanup_register(fa));
  cleanup_register(fb);
  cleanup_register(fc);
  cleanup_unregister(fb);
  EXPECT_EQ(cleanup_slot(0), fa);
  EXPECT_EQ(cleanup_slot(1), fc);
  EXPECT_EQ(cleanup_slot(2), nullptr);
  cleanup_run_all();
  // Functions run from the last registered to the first, so C comes before A; B was removed
  // earlier.
  EXPECT_EQ(g_order, "CA");
  EXPECT_EQ(cleanup_slot(0), nullptr);
  EXPECT_NE(trap.output().find("[Vrumm.System] Calling cleaning function @"), std::string::npos);
}

// Each N gives a separate function, needed because a repeated registration would share a slot and
// never fill the registry.
template <int N>
void numbered() {}

template <int... I>
void register_many(std::integer_sequence<int, I...>, std::vector<int>& slots) {
  (slots.push_back(cleanup_register(numbered<I>)), ...);
}

TEST(CleanupRegistry, A65thRegistrationIsRefused) {
  ExitTrap trap;
  std::vector<int> slots;
  register_many(std::make_integer_sequence<int, 65>{}, slots);
  EXPECT_EQ(slots[63], 63);
  EXPECT_EQ(slots[64], -1);
  // Running the functions also empties the registry, so the 64 entries do not remain for later
  // tests.
  cleanup_run_all();
}

}  // namespace
