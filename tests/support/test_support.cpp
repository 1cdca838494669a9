/*
 * Lends tests a controlled process state and undoes it afterwards: console sink and exit hook,
 * working directory, file size limit, clock, and SDL video. Each has a begin step and an end step,
 * run by a constructor and destructor or by a pair of functions. run_process starts a child,
 * gathers its output through a pipe and ends it on a marker text or a timeout; run_harness is a
 * thin layer over it. The remaining helpers read files back or build input by hand, so that tests
 * can compare against something the tested code did not produce.
 */
#include "test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <SDL.h>

#include <fstream>
#include <iterator>

#include "app/wiring.h"
#include "core/console.h"
#include "core/keyboard.h"
#include "core/timer.h"
#include "core/video.h"
#include "menu/menu.h"

namespace fs = std::filesystem;

namespace {
// Tests run without a display or a sound card: SDL's dummy drivers stand in,
// unless the caller chose drivers already.
const bool g_dummy_drivers = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
// The layers reach each other as they do in the game: the start-up's registrations.
const bool g_layers_registered = [] {
  app_register_layers();
  return true;
}();
// One buffer serves every ExitTrap, because the sink is a plain function with no object to write
// to. Traps must not overlap: a second one clears the first one's text, and its destructor takes
// the hooks away from both.
std::string g_output;
void sink(const char* text, size_t length) { g_output.append(text, length); }
[[noreturn]] void throw_exit(int status) { throw ExitCalled{status}; }
void exit_hook(int status) { throw_exit(status); }
}  // namespace

ExitTrap::ExitTrap() {
  g_output.clear();
  console_set_sink(sink);
  sys_set_exit_hook(exit_hook);
}
ExitTrap::~ExitTrap() {
  console_set_sink(nullptr);
  sys_set_exit_hook(nullptr);
}
const std::string& ExitTrap::output() const { return g_output; }
void ExitTrap::clear() { g_output.clear(); }

TempDir::TempDir() {
  std::random_device rd;
  for (int tries = 0; tries < 100; ++tries) {
    fs::path p = fs::temp_directory_path() / ("vrumm-test-" + std::to_string(rd()));
    // create_directory returns false when the name already exists, so a directory left by another
    // run is never adopted; another random name is tried instead.
    if (fs::create_directory(p)) {
      path_ = p;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
}
TempDir::~TempDir() {
  // With an error code remove_all does not throw, which would end the program from inside a
  // destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

ScopedCwd::ScopedCwd(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
ScopedCwd::~ScopedCwd() { fs::current_path(old_); }

ScopedFileSizeLimit::ScopedFileSizeLimit(size_t bytes) {
  rlimit lim{};
  getrlimit(RLIMIT_FSIZE, &lim);
  old_soft_ = lim.rlim_cur;
  old_handler_ = signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered. The hard limit stays as read, so the destructor may raise the
  // soft one again without privileges. With SIGXFSZ ignored, an oversized write fails with an
  // error instead of killing the test.
  lim.rlim_cur = bytes;
  if (setrlimit(RLIMIT_FSIZE, &lim) != 0) throw std::runtime_error("cannot limit the file size");
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  rlimit lim{};
  getrlimit(RLIMIT_FSIZE, &lim);
  lim.rlim_cur = old_soft_;
  setrlimit(RLIMIT_FSIZE, &lim);
  signal(SIGXFSZ, old_handler_);
}

fs::path data_set_dir() { return VRUMM_DATA_DIR; }

void copy_data_set(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(data_set_dir())) {
    if (entry.path().filename() == ".stamp") continue;
    fs::copy(entry.path(), dir / entry.path().filename(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
}

ProcessResult run_process(const std::string& exe, const std::vector<std::string>& args, const fs::path& cwd,
                          const std::vector<std::string>& env, int timeout_s, const ProcessControl& control) {
  int pipefd[2];
  if (pipe(pipefd) != 0) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    dup2(pipefd[1], 1);
    dup2(pipefd[1], 2);
    close(pipefd[0]);
    close(pipefd[1]);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    // putenv keeps the pointer rather than a copy; the strings in env live until execv replaces
    // the process.
    for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
    if (control.before_exec) control.before_exec();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers the child
    // inherited from the test process.
    _exit(127);
  }
  close(pipefd[1]);
  // Reads must not block: the loop below has to get back to the marker text, the child's state and
  // the deadline even while the child is silent.
  fcntl(pipefd[0], F_SETFL, O_NONBLOCK);
  ProcessResult result{-1, {}};
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  int status = 0;
  bool done = false, asked_to_end = false;
  char buf[4096];
  while (true) {
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) result.output.append(buf, static_cast<size_t>(n));
    if (done) break;
    // The search covers all output so far, so a marker split between two reads is still found. The
    // flag keeps the signal from being sent again on later rounds.
    if (!asked_to_end && !control.terminate_after.empty() &&
        result.output.find(control.terminate_after) != std::string::npos) {
      kill(pid, control.end_signal);
      asked_to_end = true;
    }
    pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid) {
      done = true;  // drain what is left in the pipe once more
      continue;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      // The final drain runs after this, so output still in the pipe ends up behind the timeout
      // line.
      result.output += "\n[killed after timeout]\n";
      done = true;
      continue;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  close(pipefd[0]);
  // A child killed at the timeout by SIGKILL (9) reports 128 + 9 = 137.
  if (WIFEXITED(status))
    result.status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    result.status = 128 + WTERMSIG(status);
  return result;
}

std::string tool_on_path(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && fs::exists(fs::path(dir) / tool)) return (fs::path(dir) / tool).string();
  return "";
}

std::vector<uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void DummyVideoTest::SetUpTestSuite() {
  // SDL picks its video driver inside SDL_Init, so the hint has to come first.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_Init(SDL_INIT_VIDEO);
  vid_init();
  kbd_init_scanmap();
}

void virtual_time_begin(ClockSource& clock, int rate, int sync) {
  timer_reset_for_tests();
  // The clock is passed by address and must outlive the matching virtual_time_end.
  clock_set_source(&clock);
  timer_set_rate(rate, sync);
}

void virtual_time_end() {
  clock_set_source(nullptr);
  timer_reset_for_tests();
}

void menu_time_begin(ClockSource& clock, int rate, int sync) {
  virtual_time_begin(clock, rate, sync);
  menu_reset_all();
}

void menu_time_end() {
  menu_reset_all();
  virtual_time_end();
}

void DummyVideoTest::TearDownTestSuite() {
  vid_shutdown();
  SDL_Quit();
}

// Bits wait in acc until a whole byte is ready. For (65, 9), (256, 9): the first code emits 0x41
// and leaves one zero bit; the second, shifted by 1, makes 0x200 with 10 bits, emits 0x00 and
// leaves 2, written last as 0x02. Codes are not masked, so each must fit its width.
std::vector<uint8_t> assemble_codes(const std::vector<std::pair<unsigned, unsigned>>& codes) {
  std::vector<uint8_t> out;
  uint64_t acc = 0;
  unsigned fill = 0;
  for (auto [code, width] : codes) {
    acc |= static_cast<uint64_t>(code) << fill;
    fill += width;
    while (fill >= 8) {
      out.push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
      fill -= 8;
    }
  }
  if (fill) out.push_back(static_cast<uint8_t>(acc));
  return out;
}

const std::vector<std::string> kDummyDrivers = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};

ProcessResult run_harness(const fs::path& dir, const std::string& script, int timeout_s) {
  fs::path script_path = dir / "script.txt";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the child starts.
  std::ofstream(script_path) << script;
  return run_process(VRUMM_HARNESS_EXE, {script_path.string()}, dir, kDummyDrivers, timeout_s);
}

PcxPicture read_pcx(const fs::path& path) {
  std::vector<uint8_t> d = read_file(path);
  PcxPicture p;
  if (d.size() < 128 + 769) return p;
  // The header holds the last column and row, low byte first: 0x7F, 0x02 is 639, hence a width of
  // 640.
  p.width = (d[8] | d[9] << 8) + 1;
  p.height = (d[10] | d[11] << 8) + 1;
  size_t i = 128, want = static_cast<size_t>(p.width) * p.height;
  while (p.pixels.size() < want && i < d.size() - 769) {
    uint8_t b = d[i++];
    // The low six bits are a run length for the next byte: 0xC3, 0x05 gives three fives. A run is
    // not cut at the picture's end, so pixels can come out longer than width times height.
    if (b >= 0xC0) {
      uint8_t v = d[i++];
      p.pixels.insert(p.pixels.end(), b & 0x3F, v);
    } else {
      p.pixels.push_back(b);
    }
  }
  // Without the marker byte the palette stays empty, while size and pixels are still returned.
  if (d[d.size() - 769] == 12) p.palette.assign(d.end() - 768, d.end());
  return p;
}
