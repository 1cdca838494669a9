// The four picture sets loaded from the generated "MENU.BPA": exact sizes,
// a load/free/load cycle without heap errors, idempotent frees that clear
// every pointer, and packed animations that agree with the frame tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/bpk.h"
#include "core/draw.h"
#include "core/font.h"
#include "core/heap.h"
#include "core/palette.h"
#include "core/video.h"
#include "format/menu_frames.h"
#include "menu/menu.h"
#include "menu/menu_res.h"
#include "menu/transitions.h"
#include "menu/widgets.h"
#include "test_support.h"

namespace {

// Takes the four menu picture sets through load, free and reload, and holds three views of them
// against each other: the global pointers, the heap's own table and the lookup by name. SetUp
// brings up the heap and the back buffer but loads no pictures, so each fixture test calls
// load_all itself. The pointers are globals shared by the tests, which is why TearDown frees the
// sets again whatever a test left behind.
class MenuSets : public ::testing::Test {
 protected:
  void SetUp() override {
    mem_init();
    menu_alloc_backbuffer();
  }
  void TearDown() override {
    // The sets go first, while the heap still tracks their blocks and the trap still catches what
    // the frees print.
    free_all();
    trap.reset();
    mem_free_all();
  }
  void load_all() {
    try {
      menu_load_res_main();
      menu_load_res_ui();
      menu_load_res_shop();
      menu_load_res_signup();
    } catch (const ExitCalled& e) {
      FAIL() << "exit " << e.status << ": " << trap->output();
    }
  }
  static void free_all() {
    menu_free_res_main();
    menu_free_res_ui();
    menu_free_res_shop();
    menu_free_res_signup();
  }
  ScopedCwd cwd{data_set_dir()};
  std::unique_ptr<ExitTrap> trap = std::make_unique<ExitTrap>();
};

// Gives 0 for a pointer no live heap entry starts at, so a match with a non-zero size also proves
// that the block is tracked.
uint32_t recorded_size(const void* p) {
  for (int i = 0; i < kHeapEntries; ++i)
    if (mem_table()[i].state && mem_table()[i].block == p) return mem_table()[i].size;
  return 0;
}

void expect_sets_loaded_exactly() {
  for (int set = 0; set < 4; ++set) {
    MenuResSet s = menu_res_set(set);
    ASSERT_GT(s.count, 0);
    EXPECT_TRUE(menu_res_loaded(set));
    for (int i = 0; i < s.count; ++i) {
      const MenuResEntry& e = s.entries[i];
      ASSERT_NE(*e.target, nullptr) << e.name;
      EXPECT_EQ(recorded_size(*e.target), e.size) << e.name;
      EXPECT_EQ(menu_res(e.name), *e.target) << e.name;
    }
  }
}

TEST_F(MenuSets, LoadFreeLoadWithExactSizes) {
  int before = mem_live_blocks();
  load_all();
  expect_sets_loaded_exactly();
  EXPECT_EQ(recorded_size(SaveBuffer), kMenuBufferBytes);
  EXPECT_EQ(SecondBuffer, SaveBuffer);
  EXPECT_EQ(recorded_size(PictureWorkBuffer), kPictureWorkBytes);
  EXPECT_EQ(recorded_size(FrameUnpackBufferBlock), kFrameUnpackBytes);
  // The snapshots are slices of one strip, so number 18 points inside a block and has no heap
  // entry of its own.
  EXPECT_EQ(TrackSnapshots[18], TrackSnapshotStrip + 18 * kTrackSnapshotBytes);
  EXPECT_EQ(FontSheets[0], menu_res("f-big3d.bpk"));
  EXPECT_EQ(CornerSets[0], menu_res("corn3a.bpk"));
  EXPECT_EQ(MenuPaletteIn.copper_colours, BgCopperPalette);
  free_all();
  EXPECT_EQ(mem_live_blocks(), before - 1);  // the back buffer went with set A
  // Puts back what SetUp had provided, so the second load starts from the same state as the first.
  menu_alloc_backbuffer();
  load_all();
  expect_sets_loaded_exactly();
  EXPECT_EQ(trap->output().find("Problems"), std::string::npos) << trap->output();
}

TEST_F(MenuSets, LoadingTwiceKeepsOneCopy) {
  load_all();
  int blocks = mem_live_blocks();
  // These four values all differ from the ones a load sets, so a restart that was skipped would
  // show.
  MenuCursor.frame = 17;
  DealerCarFrame = 33;
  MenuPaletteIn.brightness = 70;
  MenuPulseDirection = 1;
  load_all();
  EXPECT_EQ(mem_live_blocks(), blocks);
  EXPECT_EQ(MenuCursor.frame, 0);  // set B's load restarts the cursor animation
  // Set C's load restarts the rotating car and the pulse, falling from 100.
  EXPECT_EQ(DealerCarFrame, 0);
  EXPECT_EQ(MenuPaletteIn.brightness, 100);
  EXPECT_EQ(MenuPulseDirection, 0);
}

TEST_F(MenuSets, FreeingIsIdempotentAndClearsPointers) {
  free_all();  // nothing loaded yet: frees nothing, no heap error
  menu_alloc_backbuffer();
  load_all();
  // Drops the lines of the first free_all, because the output is compared whole below.
  trap->clear();
  free_all();
  free_all();
  // Each call prints its four lines even when nothing is left to free, hence eight for two calls.
  EXPECT_EQ(trap->output(),
            "[Vrumm.Clean] ___12200h\n[Vrumm.Clean] ___12a54h\n[Vrumm.Clean] ___24ec0h\n[Vrumm.Clean] ___2fc50h\n"
            "[Vrumm.Clean] ___12200h\n[Vrumm.Clean] ___12a54h\n[Vrumm.Clean] ___24ec0h\n[Vrumm.Clean] ___2fc50h\n");
  EXPECT_EQ(DrawTarget, nullptr);
  EXPECT_EQ(MenuBackBuffer, nullptr);
  EXPECT_EQ(SaveBuffer, nullptr);
  EXPECT_EQ(SecondBuffer, nullptr);
  EXPECT_EQ(MenuCursor.frames, nullptr);
  EXPECT_EQ(MenuBackground, nullptr);
  for (uint8_t* p : ShopAnimations) EXPECT_EQ(p, nullptr);
  for (uint8_t* p : FontSheets) EXPECT_EQ(p, nullptr);
  for (int set = 0; set < 4; ++set) EXPECT_FALSE(menu_res_loaded(set));
  EXPECT_EQ(mem_live_blocks(), 0);
}

TEST_F(MenuSets, FreeAfterTheHeapIsGoneTouchesNothing) {
  load_all();
  mem_free_all();
  free_all();  // an exit path after the shut-down: no heap error
  EXPECT_EQ(MenuBackground, nullptr);
  // TearDown frees the sets and the heap once more and expects a heap that is up.
  mem_init();
}

TEST_F(MenuSets, EveryPackedFrameUnpacksFromItsTableOffset) {
  load_all();
  std::vector<uint8_t> frame(menu_frames::kFrameW * menu_frames::kFrameH);
  for (int row = 0; row < menu_frames::kAnimationCount; ++row) {
    const menu_frames::PackedAnimation& a = menu_frames::kAnimations[row];
    const uint8_t* block = menu_res(a.entry);
    ASSERT_NE(block, nullptr) << a.entry;
    // Frames lie back to back, so a frame starts at the sum of the lengths before it: lengths of
    // 300 and 250 would put the third at 550.
    uint32_t offset = 0;
    for (int f = 0; f < menu_frames::kMaxFrames; ++f) {
      int32_t length = menu_frames::PackedFrameSizeTables[row][f];
      if (f >= a.frames) {
        EXPECT_EQ(length, 0) << a.entry << " " << f;
        continue;
      }
      // Checked before unpacking, so a wrong length stops the test instead of reading past the
      // block.
      ASSERT_LE(offset + length, a.block_bytes);
      EXPECT_EQ(bpk_unpack(frame.data(), static_cast<uint32_t>(frame.size()), block + offset, length), frame.size())
          << a.entry << " frame " << f;
      EXPECT_EQ(bpk_last_result(), kBpkEnded) << a.entry << " frame " << f;
      offset += static_cast<uint32_t>(length);
    }
    // Frames and tail together must account for every byte of the block.
    EXPECT_EQ(offset + a.tail_bytes, a.block_bytes) << a.entry;
  }
  EXPECT_EQ(ShopAnimations[4], menu_res("kupla.bpk"));
  EXPECT_EQ(ShopAnimations[20], menu_res("scenecar.bpk"));
  EXPECT_EQ(ShopAnimations[10], nullptr);
  EXPECT_EQ(ShopAnimations[11], nullptr);
}

TEST_F(MenuSets, WipeMaskFrameZeroIsFullAndFramesGrow) {
  load_all();
  ASSERT_NE(WipeMask, nullptr);
  // One more than the 225 cells of a frame, so the full frame 0 passes the strict comparison;
  // after it the count of set cells must fall each time, to at most 224 in frame 1.
  int previous = 226;
  for (int f = 0; f < 10; ++f) {
    int set = 0;
    for (int i = 0; i < 225; ++i) set += WipeMask[f * 225 + i] != 0;
    if (f == 0) {
      EXPECT_EQ(set, 225);
    }
    EXPECT_LT(set, previous) << f;
    EXPECT_GT(set, 0) << f;
    previous = set;
  }
}

TEST(MenuSetsPure, ClampMax5) {
  EXPECT_EQ(clamp_max5(0), 0u);
  EXPECT_EQ(clamp_max5(3), 3u);
  EXPECT_EQ(clamp_max5(5), 5u);
  EXPECT_EQ(clamp_max5(6), 5u);
  // The largest unsigned value would be -1 if compared as signed, and would slip under the limit.
  EXPECT_EQ(clamp_max5(0xFFFFFFFFu), 5u);
}

}  // namespace
