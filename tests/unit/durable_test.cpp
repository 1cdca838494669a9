#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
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

// Every failure keeps the old file byte for byte, leaves no temporary file
// behind and names the file and the step on the console.
TEST_F(DurableWriteTest, FailuresKeepTheOldFile) {
  const std::string old(3000, 'o'), text(5000, 'n');
  struct Case {
    const char* step;
    std::function<fs::path(const fs::path& dir)> target;  // arranges the failure
    std::function<bool(const fs::path& target)> run;
  } cases[] = {
      {"creating a temporary file", [](const fs::path& d) { return d / "gone" / "RW.CFG"; },
       [&](const fs::path& t) { return write(t, text); }},
      {"writing", [](const fs::path& d) { return d / "RW.CFG"; },
       [&](const fs::path& t) {
         ScopedFileSizeLimit full(4096);
         return write(t, text);
       }},
      {"replacing the file",
       [](const fs::path& d) {
         fs::create_directories(d / "RW.CFG.D" / "inside");
         return d / "RW.CFG.D";
       },
       [&](const fs::path& t) { return write(t, text); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    TempDir d;
    put_file(d.path() / "RW.CFG", old);
    fs::path t = c.target(d.path());
    auto before = names_in(d.path());
    trap.clear();
    EXPECT_FALSE(c.run(t));
    EXPECT_EQ(read_file(d.path() / "RW.CFG"), Bytes(old.begin(), old.end()));
    EXPECT_EQ(names_in(d.path()), before);
    EXPECT_NE(trap.output().find("Could not write " + t.string() + ": " + c.step + " failed"), std::string::npos)
        << trap.output();
  }
}

}  // namespace
