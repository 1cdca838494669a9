#include <gtest/gtest.h>
#include <signal.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

#include "core/durable.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

void put_file(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool write(const fs::path& p, const std::string& text) { return durable_write_file(p.c_str(), text.data(), text.size()); }

class DurableWriteTest : public ::testing::Test {
 protected:
  TempDir dir;
  ExitTrap trap;
  fs::path target = dir.path() / "SLOT.DAT";
};

TEST_F(DurableWriteTest, ReplacesTheFileAndLeavesNothingElse) {
  ASSERT_TRUE(write(target, "first contents"));
  EXPECT_EQ(read_file(target), Bytes({'f', 'i', 'r', 's', 't', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't', 's'}));
  ASSERT_TRUE(write(target, "2nd"));
  EXPECT_EQ(read_file(target), Bytes({'2', 'n', 'd'}));
  ASSERT_TRUE(durable_write_file(target.c_str(), nullptr, 0));
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(fs::file_size(target), 0u);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"SLOT.DAT"});
  EXPECT_EQ(trap.output(), "");
  // A relative name lands in the working directory.
  ScopedCwd cwd(dir.path());
  ASSERT_TRUE(write("REL.DAT", "r"));
  EXPECT_EQ(read_file(dir.path() / "REL.DAT"), Bytes{'r'});
}

TEST_F(DurableWriteTest, NeverWritesThroughASymbolicLink) {
  fs::path victim = dir.path() / "victim";
  put_file(victim, "precious");
  // A link at the name an earlier version wrote its temporary file to, and the target itself as a link.
  fs::create_symlink(victim, dir.path() / "SLOT.DAT.NEW");
  fs::create_symlink(victim, target);
  ASSERT_TRUE(write(target, "new"));
  EXPECT_EQ(read_file(victim), Bytes({'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(read_file(target), Bytes({'n', 'e', 'w'}));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "SLOT.DAT.NEW"));
}

// Every failure keeps the old file byte for byte, or makes none where there
// was none, leaves no temporary file behind and says so in one console line
// that names the file and the step.
TEST_F(DurableWriteTest, FailuresKeepTheOldFile) {
  const std::string old(3000, 'o'), text(5000, 'n');
  const char* const kKept = "the old file is unchanged";
  const char* const kNone = "the file was not created";
  struct Case {
    const char* step;
    std::function<fs::path(const fs::path& dir)> target;  // arranges the failure
    bool limited;                                         // under a file-size limit
    const char* outcome;
  } cases[] = {
      {"creating a temporary file", [](const fs::path& d) { return d / "gone" / "RW.CFG"; }, false, kNone},
      {"writing", [](const fs::path& d) { return d / "RW.CFG"; }, true, kKept},
      {"writing", [](const fs::path& d) { return d / "HS-PIC00.PCX"; }, true, kNone},
      {"replacing the file",
       [](const fs::path& d) {
         fs::create_directories(d / "RW.CFG.D" / "inside");
         return d / "RW.CFG.D";
       },
       false, kKept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + ", " + c.outcome);
    TempDir d;
    put_file(d.path() / "RW.CFG", old);
    fs::path t = c.target(d.path());
    auto before = names_in(d.path());
    trap.clear();
    {
      std::optional<ScopedFileSizeLimit> full;
      if (c.limited) full.emplace(4096);
      EXPECT_FALSE(write(t, text));
    }
    EXPECT_EQ(read_file(d.path() / "RW.CFG"), Bytes(old.begin(), old.end()));
    EXPECT_EQ(names_in(d.path()), before);
    const std::string out = trap.output();
    EXPECT_EQ(out.rfind("[Vrumm] Could not write " + t.string() + ": " + c.step + " failed (", 0), 0u) << out;
    const std::string end = std::string("); ") + c.outcome + "\n";
    EXPECT_TRUE(out.size() > end.size() && out.compare(out.size() - end.size(), end.size(), end) == 0) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  }
}

// A kept copy is made only under a free name: whatever has that name stays,
// a link is not followed, and a failed write leaves no part of the copy.
TEST_F(DurableWriteTest, CreatingNeverReplacesAnything) {
  const fs::path copy = dir.path() / "RW.CFG.DAMAGED";
  ASSERT_TRUE(durable_create_file(copy.c_str(), "cut", 3));
  EXPECT_EQ(read_file(copy), Bytes({'c', 'u', 't'}));
  EXPECT_FALSE(durable_create_file(copy.c_str(), "new", 3));
  EXPECT_EQ(read_file(copy), Bytes({'c', 'u', 't'}));
  EXPECT_EQ(trap.output(), "[Vrumm] Could not write " + copy.string() +
                               ": creating the file failed (File exists); the old file is unchanged\n");

  const fs::path link = dir.path() / "RW.CFG.DAMAGED1", victim = dir.path() / "victim";
  fs::create_symlink(victim, link);
  EXPECT_FALSE(durable_create_file(link.c_str(), "new", 3));
  EXPECT_FALSE(fs::exists(victim));

  const std::string text(5000, 'n');
  const fs::path cut = dir.path() / "RW.CFG.DAMAGED2";
  {
    ScopedFileSizeLimit full(4096);
    EXPECT_FALSE(durable_create_file(cut.c_str(), text.data(), text.size()));
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(cut)));
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"RW.CFG.DAMAGED", "RW.CFG.DAMAGED1"}));
}

// A writer killed between creating its temporary file and renaming it (here
// by the file-size signal, the way an unguarded process dies on a full quota)
// leaves that file; returns the dead writer's pid.
pid_t kill_a_writer_midway(const fs::path& target) {
  pid_t child = fork();
  if (child == 0) {
    rlimit no_core{0, 0}, small{100, 100};
    setrlimit(RLIMIT_CORE, &no_core);
    setrlimit(RLIMIT_FSIZE, &small);
    signal(SIGXFSZ, SIG_DFL);
    const std::string text(5000, 'x');
    durable_write_file(target.c_str(), text.data(), text.size());
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
  return child;
}

TEST_F(DurableWriteTest, TheSweepRemovesOnlyWhatDeadWritersLeft) {
  put_file(target, "old");
  const pid_t dead = kill_a_writer_midway(target);
  const std::string d = std::to_string(dead);
  const std::vector<std::string> left = names_in(dir.path());
  ASSERT_EQ(left.size(), 2u) << "the killed write left its temporary file";
  ASSERT_EQ(left[1].rfind("SLOT.DAT." + d + ".", 0), 0u) << left[1];

  const std::vector<std::string> stale = {"RW.CFG." + d + ".0.TMP", "RW.SG3." + d + ".17.TMP",
                                          "S.PCX." + d + ".4294967295.TMP"};
  const std::vector<std::string> kept = {
      "RW.CFG." + std::to_string(getpid()) + ".0.TMP",  // a running writer: this process
      "RW.CFG.1.0.TMP",                                 // and the first process
      "RW.CFG." + d + ".0.tmp", "RW.CFG." + d + ".TMP", "RW.CFG." + d + ".0.TMP.OLD", "RW.CFG." + d + "..TMP",
      "RW.CFG.0" + d + ".0.TMP", "RW.CFG." + d + ".00.TMP", "RW.CFG." + d + ".x1.TMP", "RW.CFG.-" + d + ".0.TMP",
      "RW.CFG" + d + ".0.TMP", "." + d + ".0.TMP", d + ".0.TMP", "RW.CFG.0.0.TMP",
      "RW.CFG." + d + ".4294967296.TMP", "RW.CFG.99999999999.0.TMP", "RW.CFG." + d + ".0 .TMP",
  };
  for (const std::string& n : stale) put_file(dir.path() / n, "stale");
  for (const std::string& n : kept) put_file(dir.path() / n, "kept");
  // Links and directories with a dead writer's name are not the writer's;
  // neither is anything below the swept directory.
  TempDir outside;
  put_file(outside.path() / "victim", "precious");
  fs::create_symlink(outside.path() / "victim", dir.path() / ("RW.SG0." + d + ".1.TMP"));
  fs::create_symlink(outside.path(), dir.path() / ("RW.SG1." + d + ".1.TMP"));
  fs::create_symlink(outside.path() / "missing", dir.path() / ("RW.SG2." + d + ".1.TMP"));
  fs::create_directories(dir.path() / ("RW.SG4." + d + ".1.TMP") / "inside");
  fs::create_directories(dir.path() / "sub");
  put_file(dir.path() / "sub" / ("RW.CFG." + d + ".0.TMP"), "below");

  EXPECT_EQ(durable_sweep_stale(dir.path().c_str()), 4);
  std::vector<std::string> expect = kept;
  for (const char* n : {"SLOT.DAT", "RW.SG0.", "RW.SG1.", "RW.SG2.", "RW.SG4.", "sub"})
    expect.push_back(n[std::strlen(n) - 1] == '.' ? n + d + ".1.TMP" : std::string(n));
  std::sort(expect.begin(), expect.end());
  EXPECT_EQ(names_in(dir.path()), expect);
  EXPECT_EQ(read_file(target), Bytes({'o', 'l', 'd'}));
  EXPECT_EQ(read_file(outside.path() / "victim"), Bytes({'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
  EXPECT_TRUE(fs::exists(dir.path() / "sub" / ("RW.CFG." + d + ".0.TMP")));
  EXPECT_TRUE(fs::exists(dir.path() / ("RW.SG4." + d + ".1.TMP") / "inside"));
  EXPECT_EQ(durable_sweep_stale((dir.path() / "missing").c_str()), 0);
  EXPECT_EQ(trap.output(), "");
}

// A live process that the sweeping user may not signal (kill answers EPERM)
// is alive all the same. Run from a child that drops to an unprivileged user:
// this test process and the first process then belong to someone else.
TEST_F(DurableWriteTest, TheSweepKeepsTheFilesOfOtherUsersLiveWriters) {
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string live_other = "RW.CFG." + std::to_string(getpid()) + ".0.TMP";
  const std::string first_process = "RW.SG1.1.0.TMP";
  const std::string dead = "RW.SG2." + std::to_string(gone) + ".0.TMP";
  for (const std::string& n : {live_other, first_process, dead}) put_file(dir.path() / n, "x");
  constexpr uid_t kNobody = 65534;
  const bool root = geteuid() == 0;
  // The unprivileged user may remove files here, so only the pid check can keep them.
  if (root) {
    ASSERT_EQ(chown(dir.path().c_str(), kNobody, kNobody), 0);
  }

  pid_t child = fork();
  if (child == 0) {
    if (root && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(100);
    _exit(durable_sweep_stale(dir.path().c_str()));
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  ASSERT_NE(WEXITSTATUS(status), 100) << "could not drop to an unprivileged user";
  EXPECT_EQ(WEXITSTATUS(status), 1) << "only the dead writer's file goes";
  EXPECT_FALSE(fs::exists(dir.path() / dead));
  EXPECT_TRUE(fs::exists(dir.path() / first_process));
  if (root) {
    EXPECT_TRUE(fs::exists(dir.path() / live_other));
  }
}

}  // namespace
