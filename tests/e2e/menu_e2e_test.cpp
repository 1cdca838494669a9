// The front end through the integration harness on the virtual clock: the
// start screen, the main menu, submenus, the exit prompt, F12 screenshots.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/bpa.h"
#include "core/config.h"
#include "core/heap.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Ticks: a key skips the intro, another ends the start screen; the menu is up
// some 80 ticks later.
const char* const kSkipStart = "200 press Escape\n300 press Return\n";
// From the main menu: Esc to "Exit To DOS", Enter, Left to "yes", Enter.
const char* const kExit = "600 press Escape\n660 press Return\n720 press Left\n780 press Return\n";

// Which of menus 0 to 3 a screenshot shows active: the one whose box has its
// left side line (column x + 1, halfway down) in the active frame colour 7.
// -1 for none, -2 for more than one.
int active_menu(const fs::path& shot_file) {
  PcxPicture shot = read_pcx(shot_file);
  if (shot.pixels.size() != 640u * 480u) return -3;
  struct Box {
    int x, y, height;
  } boxes[] = {{145, 124, 222}, {109, 171, 192}, {103, 118, 250}, {95, 146, 192}};
  int found = -1;
  for (int m = 0; m < 4; ++m) {
    const Box& b = boxes[m];
    if (shot.pixels[(b.y + b.height / 2) * 640 + b.x + 1] == 7) found = found == -1 ? m : -2;
  }
  return found;
}

int32_t run_count(const fs::path& dir) {
  std::vector<uint8_t> bytes = read_file(dir / "RW.CFG");
  EXPECT_TRUE(cfg_read_image(bytes.data(), static_cast<uint32_t>(bytes.size())));
  return RunCount;
}

TEST(MenuWalk, ExitToDosWithYesEndsCleanly) {
  TempDir dir;
  copy_data_set(dir.path());
  ProcessResult first = run_harness(dir.path(), std::string(kSkipStart) + kExit);
  ASSERT_EQ(first.status, 0) << first.output;
  int32_t before = run_count(dir.path());
  // The file written at start-up goes away in the menu: only the save at the
  // end of the run can bring it back, with the raised run count.
  ProcessResult r = run_harness(dir.path(), std::string(kSkipStart) + "500 delete RW.CFG\n" + kExit);
  EXPECT_EQ(r.status, 0) << r.output;
  ASSERT_TRUE(fs::exists(dir.path() / "RW.CFG")) << r.output;
  EXPECT_EQ(run_count(dir.path()), before + 1);
  size_t music = r.output.find("[Vrumm.SOUND] MSX: MEN-MUS.CMF, SFX: MEN-SAM.CMF\n");
  size_t clean = r.output.find(
      "[Vrumm.Clean] ___12200h\n[Vrumm.Clean] ___12a54h\n[Vrumm.Clean] ___24ec0h\n[Vrumm.Clean] ___2fc50h\n");
  EXPECT_NE(music, std::string::npos) << r.output;
  EXPECT_NE(clean, std::string::npos) << r.output;
  EXPECT_LT(music, clean) << r.output;
  EXPECT_EQ(r.output.find("Problems with"), std::string::npos) << r.output;
}

TEST(MenuWalk, EscapeNeverLeavesTheMainMenu) {
  TempDir dir;
  copy_data_set(dir.path());
  // Esc moves to "Exit To DOS" and then does nothing; at the prompt Esc answers no.
  std::string script = std::string(kSkipStart) +
                       "600 press Escape\n660 press Escape\n720 press Escape\n"
                       "780 press Return\n840 press Left\n900 press Escape\n"
                       "960 press Escape\n1300 quit\n";
  ProcessResult r = run_harness(dir.path(), script);
  // Still in the menu when the window closed: the game's exit handler ended it.
  EXPECT_EQ(r.status, 112) << r.output;
  EXPECT_NE(r.output.find("RUINWAY Exit: CTRL+ALT+DEL pressed.\n"), std::string::npos) << r.output;
}

TEST(MenuWalk, EscapeInASubmenuReturnsToTheMainMenu) {
  TempDir dir;
  copy_data_set(dir.path());
  // Start Racing, a screenshot, Esc; Multiplayer Race (Down, Enter), a
  // screenshot, Esc, a screenshot; then the exit walk. Each F12 press is held
  // for two ticks and writes two files.
  std::string script = std::string(kSkipStart) +
                       "420 press Return\n440 press F12\n460 press Escape\n"
                       "480 press Down\n500 press Return\n520 press F12\n540 press Escape\n560 press F12\n" +
                       kExit;
  ProcessResult r = run_harness(dir.path(), script);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(active_menu(dir.path() / "HS-PIC00.PCX"), 1) << "Start Racing";
  EXPECT_EQ(active_menu(dir.path() / "HS-PIC02.PCX"), 2) << "Multiplayer Race";
  EXPECT_EQ(active_menu(dir.path() / "HS-PIC04.PCX"), 0) << "back in the main menu";
}

TEST(MenuWalk, SerialEntriesDoNothingAndTheMenuStays) {
  TempDir dir;
  copy_data_set(dir.path());
  // Multiplayer menu starts on "Network Connection"; Down to "Serial Connection",
  // Enter, a screenshot, Esc.
  std::string script = std::string(kSkipStart) +
                       "420 press Down\n440 press Return\n480 press Down\n500 press Return\n520 press F12\n"
                       "540 press Escape\n" +
                       kExit;
  ProcessResult r = run_harness(dir.path(), script);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(active_menu(dir.path() / "HS-PIC00.PCX"), 2);
}

TEST(MenuWalk, F12WritesTheMenuScreen) {
  TempDir dir;
  copy_data_set(dir.path());
  ProcessResult r = run_harness(dir.path(), std::string(kSkipStart) + "500 press F12\n" + kExit);
  ASSERT_EQ(r.status, 0) << r.output;
  // "press" holds the key for two ticks: one screenshot per tick.
  EXPECT_TRUE(fs::exists(dir.path() / "HS-PIC00.PCX"));
  EXPECT_TRUE(fs::exists(dir.path() / "HS-PIC01.PCX"));
  EXPECT_FALSE(fs::exists(dir.path() / "HS-PIC02.PCX"));
  PcxPicture shot = read_pcx(dir.path() / "HS-PIC00.PCX");
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 480);
  ASSERT_EQ(shot.pixels.size(), 640u * 480u);

  // The title band shows the background untouched; the menu box interior is box colour.
  ScopedCwd cwd(dir.path());
  ExitTrap trap;
  mem_init();
  uint8_t* background = bpk_load_new("MENU.BPA", "menubg5.bpk", 640 * 480);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(shot.pixels[y * 640 + x], background[y * 640 + x]) << x << "," << y;
  mem_free_all();
  EXPECT_EQ(shot.pixels[250 * 640 + 149], 196);  // inside the main menu's box
  EXPECT_NE(shot.pixels[250 * 640 + 149], shot.pixels[250 * 640 + 10]);
}

}  // namespace
