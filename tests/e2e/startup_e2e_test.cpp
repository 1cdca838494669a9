// The real executable and the harness, run as separate processes in a
// scratch directory: start-up checks, a normal end and the exit handlers.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "core/config.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

ProcessResult run_game(const fs::path& dir) { return run_process(VRUMM_GAME_EXE, {}, dir, kDummyDrivers); }

// Skips the intro and the start screen; the main menu is up some 80 ticks later.
const char* const kSkipIntro = "200 press Escape\n300 press Return\n";
// Then leaves through "Exit To DOS".
const std::string kQuitFromMenu =
    std::string(kSkipIntro) + "600 press Escape\n660 press Return\n720 press Left\n780 press Return\n";

TEST(Startup, MissingCdromIniEndsWith112) {
  TempDir dir;
  ProcessResult r = run_game(dir.path());
  EXPECT_EQ(r.status, 112) << r.output;
  EXPECT_NE(r.output.find("Error reading CDROM.INI file!\n"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("REDURE.EXE"), std::string::npos) << r.output;
}

TEST(Startup, OverlongCdromIniTokenIsRefused) {
  TempDir dir;
  std::ofstream(dir.path() / "CDROM.INI") << std::string(223, 'A') << "\n";
  ProcessResult r = run_game(dir.path());
  EXPECT_EQ(r.status, 112) << r.output;
  EXPECT_NE(r.output.find("Error reading CDROM.INI file!\n"), std::string::npos) << r.output;
}

TEST(Startup, MissingArchiveNamesEngineFirst) {
  TempDir dir;
  std::ofstream(dir.path() / "CDROM.INI") << "ANIM\n";
  ProcessResult r = run_game(dir.path());
  EXPECT_EQ(r.status, 112) << r.output;
  EXPECT_NE(r.output.find("\nRUINWAY ERROR: File ENGINE.BPA is not found!\n"
                          "Please consult REDURE.EXE for more information on how to resolve this problem.\n"),
            std::string::npos)
      << r.output;
}

TEST(Startup, ArchiveOfWrongSizeIsNotInOriginalForm) {
  TempDir dir;
  copy_data_set(dir.path());
  std::ofstream(dir.path() / "MENU.BPA", std::ios::app | std::ios::binary) << 'x';
  ProcessResult r = run_game(dir.path());
  EXPECT_EQ(r.status, 112) << r.output;
  EXPECT_NE(r.output.find("\nRUINWAY ERROR: File MENU.BPA is not in original form!\n"), std::string::npos)
      << r.output;
}

TEST(Startup, AnimationOfWrongSizeNamesTheBareFile) {
  TempDir dir;
  copy_data_set(dir.path());
  std::ofstream(dir.path() / "ANIM" / "ENDANI.HAF", std::ios::app | std::ios::binary) << "xyz";
  ProcessResult r = run_game(dir.path());
  EXPECT_EQ(r.status, 112) << r.output;
  EXPECT_NE(r.output.find("File ENDANI.HAF is not in original form!"), std::string::npos) << r.output;
}

TEST(Startup, MissingAnimationsAreSkipped) {
  TempDir dir;
  copy_data_set(dir.path());
  fs::remove_all(dir.path() / "ANIM");
  // No intro to skip: the first key leaves the start screen.
  ProcessResult r = run_harness(dir.path(), "200 press Escape\n500 press Escape\n560 press Return\n620 press Left\n"
                                            "680 press Return\n");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("[Vrumm.CINEM]"), std::string::npos) << r.output;
}

TEST(Startup, GeneratedDataSetStartsAndEndsCleanly) {
  TempDir dir;
  copy_data_set(dir.path());
  ProcessResult r = run_harness(dir.path(), kQuitFromMenu);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("\nLoading music & effects, please wait...\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("[Vrumm.CINEM] HAF: "), std::string::npos) << r.output;
  EXPECT_TRUE(fs::exists(dir.path() / "RW.CFG")) << r.output;
}

TEST(Startup, WindowCloseRunsTheGameExitHandler) {
  struct Case {
    const char* name;
    std::string script;
    int32_t music_volume;
  } cases[] = {
      {"during the intro", "0 quit\n", 0x8000},
      // Music Volume raised from 64 to 70 in Configure, then the window closed
      // before Configure is left: only the exit handler can save the new level.
      {"in Configure", std::string(kSkipIntro) + "500 press Down\n560 press Down\n620 press Return\n700 press Return\n"
                       "780 press Right\n820 press Right\n860 press Right\n920 press Return\n1000 quit\n",
       70 * 512},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    copy_data_set(dir.path());
    ProcessResult r = run_harness(dir.path(), c.script);
    EXPECT_EQ(r.status, 112) << r.output;
    EXPECT_NE(r.output.find("[Vrumm] TODO: exit not handled properly\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("RUINWAY Exit: CTRL+ALT+DEL pressed.\n"), std::string::npos) << r.output;
    std::vector<uint8_t> bytes = read_file(dir.path() / "RW.CFG");
    ASSERT_TRUE(cfg_read_image(bytes.data(), static_cast<uint32_t>(bytes.size()))) << r.output;
    EXPECT_EQ(ConfigVolumes.music, c.music_volume);
  }
}

TEST(Startup, SoundSetupHeaderDecidesWhetherTheDeviceOpens) {
  struct Case {
    std::string header;
    bool opens;
  } cases[] = {
      {std::string(7, '\0'), true},
      {std::string("\0\1\0\0\0\0\0", 7), false},
      {std::string("\0\0\0\0\0\0\1", 7), false},
      {std::string("\1\5\5\5\5\5\5", 7), true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    copy_data_set(dir.path());
    std::ofstream(dir.path() / "RW.CFG", std::ios::binary) << c.header;
    ProcessResult r = run_harness(dir.path(), "0 quit\n");
    EXPECT_EQ(r.status, 112) << r.output;
    EXPECT_EQ(r.output.find("[Vrumm.SOUND] Opening audio device.") != std::string::npos, c.opens)
        << static_cast<int>(c.header[0]) << static_cast<int>(c.header[1]) << "\n" << r.output;
  }
}

// The start raises the run count that the configuration holds; at the largest
// count it stays there (a sanitizer build stops on an overflow).
TEST(Startup, TheRunCountStopsAtItsLargestValue) {
  for (int32_t stored : {INT32_MAX - 1, INT32_MAX}) {
    SCOPED_TRACE(stored);
    TempDir dir;
    copy_data_set(dir.path());
    cfg_set_defaults();
    RunCount = stored;
    const uint8_t header[7] = {};
    uint8_t image[kConfigFileBytes];
    cfg_build_image(image, header, 0x5A);
    std::ofstream(dir.path() / "RW.CFG", std::ios::binary).write(reinterpret_cast<const char*>(image), sizeof image);
    ProcessResult r = run_harness(dir.path(), "0 quit\n");
    EXPECT_EQ(r.status, 112) << r.output;
    std::vector<uint8_t> bytes = read_file(dir.path() / "RW.CFG");
    ASSERT_TRUE(cfg_read_image(bytes.data(), static_cast<uint32_t>(bytes.size()))) << r.output;
    EXPECT_EQ(RunCount, INT32_MAX);
  }
}

// A configuration one byte short, as a disk fault leaves it: the start keeps
// it beside the new one and says so; the next damaged one gets a name of its own.
TEST(Startup, ADamagedConfigurationIsKeptBesideTheDefaults) {
  TempDir dir;
  copy_data_set(dir.path());
  ASSERT_EQ(run_harness(dir.path(), "0 quit\n").status, 112) << "a configuration from an earlier run";
  std::vector<uint8_t> cut = read_file(dir.path() / "RW.CFG");
  cut.pop_back();
  for (const char* kept : {"RW.CFG.DAMAGED", "RW.CFG.DAMAGED1"}) {
    SCOPED_TRACE(kept);
    std::ofstream(dir.path() / "RW.CFG", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
    ProcessResult r = run_harness(dir.path(), "0 quit\n");
    EXPECT_EQ(r.status, 112) << r.output;
    EXPECT_NE(r.output.find(std::string("\n[Vrumm] RW.CFG is damaged (2941 bytes, not 2942): kept it as ") + kept +
                            " and started again from the default settings\n"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(read_file(dir.path() / kept), cut);
    std::vector<uint8_t> bytes = read_file(dir.path() / "RW.CFG");
    ASSERT_TRUE(cfg_read_image(bytes.data(), static_cast<uint32_t>(bytes.size()))) << r.output;
    EXPECT_EQ(RunCount, 1) << "counted again from the defaults";
  }
  EXPECT_EQ(read_file(dir.path() / "RW.CFG.DAMAGED"), cut);
}

// A write killed before its rename leaves its temporary file; the next start
// removes those of writers no longer running and nothing else.
TEST(Startup, LeftoversOfKilledWritesAreSweptAtStart) {
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  TempDir dir;
  copy_data_set(dir.path());
  const std::string stale = "RW.SG2." + std::to_string(gone) + ".0.TMP";
  const std::string running = "RW.SG2." + std::to_string(getpid()) + ".0.TMP";
  const std::string other = "RW.SG2." + std::to_string(gone) + ".0.TMP.KEEP";
  for (const std::string& n : {stale, running, other}) std::ofstream(dir.path() / n) << "x";
  ProcessResult r = run_harness(dir.path(), "0 quit\n");
  EXPECT_EQ(r.status, 112) << r.output;
  EXPECT_FALSE(fs::exists(dir.path() / stale));
  EXPECT_TRUE(fs::exists(dir.path() / running));
  EXPECT_TRUE(fs::exists(dir.path() / other));
}

// Under a file-size limit every write of the configuration fails the way a
// full disk fails it: the game says so, keeps the old file, leaves no
// temporary file and runs on until it is closed.
TEST(Startup, AFileSizeLimitFailsTheWriteAndTheGameRunsOn) {
  TempDir dir;
  copy_data_set(dir.path());
  ASSERT_EQ(run_harness(dir.path(), "0 quit\n").status, 112) << "a configuration from an earlier run";
  const std::vector<uint8_t> old = read_file(dir.path() / "RW.CFG");
  ASSERT_EQ(old.size(), 2942u);
  ProcessControl control;
  control.before_exec = [] {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, SIG_DFL);  // as a shell starts a program
  };
  control.terminate_after = "\nLoading music & effects, please wait...\n";
  ProcessResult r = run_process(VRUMM_GAME_EXE, {}, dir.path(), kDummyDrivers, 120, control);
  EXPECT_EQ(r.status, 112) << "not ended by a signal (128 + " << SIGXFSZ << ")\n" << r.output;
  const std::string failed = "[Vrumm] Could not write RW.CFG: writing failed (File too large); the old file is unchanged\n";
  auto count = [&](const std::string& text) {
    int n = 0;
    for (size_t at = r.output.find(text); at != std::string::npos; at = r.output.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(failed), 2) << "the start-up's save and the exit handler's\n" << r.output;
  EXPECT_EQ(count("Could not write"), 2) << "one line for each failure\n" << r.output;
  EXPECT_NE(r.output.find("RUINWAY Exit: CTRL+ALT+DEL pressed.\n"), std::string::npos) << r.output;
  EXPECT_EQ(read_file(dir.path() / "RW.CFG"), old);
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".TMP"), std::string::npos) << e.path();
}

}  // namespace
