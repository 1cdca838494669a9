// Shared helpers for the unit and end-to-end tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/clock.h"

// Thrown by the exit hook that ExitTrap installs, so a fatal path can be
// observed in-process: the test catches it and reads the status.
struct ExitCalled {
  int status;
};

// Captures console output and turns sys_exit into an ExitCalled exception
// for the lifetime of the object.
class ExitTrap {
 public:
  ExitTrap();
  ~ExitTrap();
  ExitTrap(const ExitTrap&) = delete;
  ExitTrap& operator=(const ExitTrap&) = delete;
  const std::string& output() const;
  void clear();
};

// Runs `fn` and returns the status it exited with; fails the test when it returns.
template <typename Fn>
int expect_exit(Fn&& fn) {
  try {
    fn();
  } catch (const ExitCalled& e) {
    return e.status;
  }
  return -1;
}

// A fresh directory under the system's temporary directory, removed on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Changes the working directory for the lifetime of the object.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::filesystem::path& dir);
  ~ScopedCwd();

 private:
  std::filesystem::path old_;
};

// Copies the generated data set (archives, CDROM.INI, animation directory) into dir.
void copy_data_set(const std::filesystem::path& dir);
std::filesystem::path data_set_dir();

// Caps the size of any file this process writes (a full disk, as a write sees
// it) for the lifetime of the object; the signal of an oversized write is ignored.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(size_t bytes);
  ~ScopedFileSizeLimit();
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  unsigned long old_soft_;
  void (*old_handler_)(int);
};

struct ProcessResult {
  int status;          // exit status, or 128 + signal
  std::string output;  // standard output and standard error
};

// SDL's dummy video and audio drivers, for child processes of the tests.
extern const std::vector<std::string> kDummyDrivers;

// Runs the integration harness in `dir` with a key script (written to
// dir/script.txt); see tests/harness for the script's lines.
ProcessResult run_harness(const std::filesystem::path& dir, const std::string& script, int timeout_s = 60);

// What a test does to a child process besides its environment: a step in the
// child just before the executable starts (limits, signal dispositions), and
// a text of its output after which it is sent `end_signal`: SIGTERM asks it to
// end, the way a desktop closes a program; SIGKILL ends it like a machine
// that has gone.
struct ProcessControl {
  std::function<void()> before_exec;
  std::string terminate_after;
  int end_signal = 15;  // SIGTERM
};

// Runs an executable in `cwd` with extra environment entries ("NAME=value"),
// killing it after `timeout_s` seconds.
ProcessResult run_process(const std::string& exe, const std::vector<std::string>& args,
                          const std::filesystem::path& cwd, const std::vector<std::string>& env = {},
                          int timeout_s = 60, const ProcessControl& control = {});

// The full path of a tool on PATH, or empty.
std::string tool_on_path(const std::string& tool);

// The whole contents of a file (empty when it cannot be read).
std::vector<uint8_t> read_file(const std::filesystem::path& path);

// A screenshot's size and pixels, decoded by a reader of the tests' own,
// independent of the game's writer (empty when the file is too short).
struct PcxPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> palette;  // 256 x r, g, b (8 bits each) after the marker byte 12
};
PcxPicture read_pcx(const std::filesystem::path& path);

// Fixture for tests that need the screens: SDL video on the dummy driver, the
// window and surfaces, and the keyboard's scan map, set up once for the suite.
class DummyVideoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
};

// A screen test's time: the timer reset onto `clock` (a virtual one, mostly)
// at `rate` ticks a second, aligned when `sync` is set, until virtual_time_end
// puts the real clock back and resets the timer again.
void virtual_time_begin(ClockSource& clock, int rate, int sync = 0);
void virtual_time_end();
// The same for tests of the menus: every menu is reset at both ends too.
void menu_time_begin(ClockSource& clock, int rate, int sync = 0);
void menu_time_end();

// Hand assembly of an LZW code stream: each (code, width) pair least
// significant bit first. Independent of the packers under test.
std::vector<uint8_t> assemble_codes(const std::vector<std::pair<unsigned, unsigned>>& codes);
