#include "xvfb_game.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <thread>

#include "test_support.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace xvfb {

namespace {

constexpr int kCell = 8;        // screen pixels on each side of a cell
constexpr int kSampleMs = 20;   // between two looks at the screen
constexpr int kLookMs = 700;    // how long each of the two looks of a rest lasts
// A look at the screen that finds more than this share of it changed (in
// percent) sees a fade, a wipe or a race, not a screen at rest; so does one
// that finds it nearly black.
constexpr int kLargePercent = 12;
constexpr int kLitPercent = 2;
// A change of fewer pixels than this outside what moved at rest is noise.
constexpr int kChangedPixels = 48;
// How long a key is held for the screen to change before it is taken for
// lost, and how often one that leads on is pressed at most.
constexpr int kTakeSeconds = 5;
constexpr int kPresses = 6;

uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

std::string seconds_since(Clock::time_point t) {
  char s[32];
  std::snprintf(s, sizeof s, "%.2f s", std::chrono::duration<double>(Clock::now() - t).count());
  return s;
}

}  // namespace

Child::Child(const std::string& exe, const std::vector<std::string>& args, const fs::path& cwd,
             const std::vector<std::string>& env, const fs::path& log, int extra_fd) {
  pid_ = fork();
  if (pid_ != 0) return;
  int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(out, 1);
  dup2(out, 2);
  if (extra_fd >= 0) dup2(extra_fd, 3);
  if (chdir(cwd.c_str()) != 0) _exit(126);
  for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
  std::vector<char*> argv{const_cast<char*>(exe.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(exe.c_str(), argv.data());
  _exit(127);
}

Child::~Child() {
  if (running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool Child::running() {
  if (pid_ <= 0 || status_ >= 0) return false;
  int s = 0;
  if (waitpid(pid_, &s, WNOHANG) != pid_) return true;
  status_ = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
  return false;
}

std::optional<int> Child::wait(int seconds) {
  if (!wait_for([&] { return !running(); }, seconds)) return std::nullopt;
  return status_;
}

void Child::stop() {
  if (running()) kill(pid_, SIGTERM);
  if (!wait(10)) kill(pid_, SIGKILL), wait(10);
}

bool wait_for(const std::function<bool()>& done, int seconds) {
  auto end = Clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool Game::tools_installed() { return !tool_on_path("Xvfb").empty() && !tool_on_path("xdotool").empty(); }

Game::Game(const fs::path& dir) : dir_(dir), started_(Clock::now()), xdotool_(tool_on_path("xdotool")) {
  // The display picks a free number itself and names it on descriptor 3, so
  // two walks at once never take the same one: the number, then a line end,
  // in two writes. The display ends when it cannot write the second, so the
  // pipe stays open until the line is whole. It repeats no held key, and
  // stays up when a client leaves.
  fs::create_directories(dir_ / "fb");
  int fds[2];
  if (pipe(fds) != 0) return;
  server_.emplace(tool_on_path("Xvfb"),
                  std::vector<std::string>{"-displayfd", "3", "-noreset", "-r", "-fbdir", (dir_ / "fb").string(),
                                           "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                  dir_, std::vector<std::string>{}, dir_ / "xvfb.log", fds[1]);
  close(fds[1]);
  std::string number;
  const auto give_up = Clock::now() + std::chrono::minutes(3);
  for (char c = 0; c != '\n' && Clock::now() < give_up;) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) continue;
    if (read(fds[0], &c, 1) != 1) break;
    if (c >= '0' && c <= '9') number += c;
  }
  close(fds[0]);
  if (number.empty()) return;
  display_ = ":" + number;

  // The screen's file: an X window dump header, a colour table, then the pixels.
  fb_fd_ = open((dir_ / "fb" / "Xvfb_screen0").c_str(), O_RDONLY);
  struct stat st {};
  if (fb_fd_ < 0 || fstat(fb_fd_, &st) != 0 || st.st_size < 100) return;
  void* map = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fb_fd_, 0);
  if (map == MAP_FAILED) return;
  fb_ = static_cast<const uint8_t*>(map);
  fb_size_ = static_cast<size_t>(st.st_size);
  width_ = static_cast<int>(be32(fb_ + 16));
  height_ = static_cast<int>(be32(fb_ + 20));
  fb_stride_ = be32(fb_ + 48);
  fb_offset_ = be32(fb_ + 0) + 12u * be32(fb_ + 76);
  if (be32(fb_ + 44) != 32 || width_ % kCell || height_ % kCell || fb_offset_ + fb_stride_ * height_ > fb_size_) {
    note("the display's screen is not kept at 32 bits a pixel");
    return;
  }

  game_.emplace(VRUMM_GAME_EXE, std::vector<std::string>{}, dir_,
                // The X11 and D-Bus client libraries keep allocations to the end of the
                // process; under the sanitizers those are not the game's leaks.
                std::vector<std::string>{"DISPLAY=" + display_, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                         "ASAN_OPTIONS=detect_leaks=0"},
                dir_ / "game.log");
  // The search prints the ids of the windows it found, and maybe an X error
  // about a window that went away while it looked (the words of which are
  // no window's id).
  const std::string pid = std::to_string(game_->pid());
  wait_for([&] {
    ProcessResult r = run_process(xdotool_, {"search", "--pid", pid, "--name", "Vrumm / Open Source Engine"}, dir_,
                                  {"DISPLAY=" + display_}, 60);
    std::stringstream words(r.output);
    for (std::string w; window_.empty() && words >> w;)
      if (w.find_first_not_of("0123456789") == std::string::npos) window_ = w;
    return !window_.empty() || !game_->running();
  }, 180);
  note("display " + display_ + ", window " + window_);
}

Game::~Game() {
  game_.reset();
  if (server_) server_->stop();
  if (fb_) munmap(const_cast<uint8_t*>(fb_), fb_size_);
  if (fb_fd_ >= 0) close(fb_fd_);
}

std::string Game::log() const {
  std::vector<uint8_t> bytes = read_file(dir_ / "game.log");
  return std::string(bytes.begin(), bytes.end());
}

int Game::log_count(const std::string& text) const {
  const std::string l = log();
  int n = 0;
  for (size_t at = l.find(text); at != std::string::npos; at = l.find(text, at + 1)) ++n;
  return n;
}

bool Game::await_log(const std::string& text, int times, int seconds) {
  const bool seen = wait_for([&] { return log_count(text) >= times || !running(); }, seconds) && log_count(text) >= times;
  note((seen ? "the game said " : "the game never said ") + text);
  return seen;
}

std::string Game::report() const {
  std::vector<uint8_t> x = read_file(dir_ / "xvfb.log");
  return "-- display\n" + std::string(x.begin(), x.end()) + "-- steps\n" + notes_ + "-- game\n" + log();
}

void Game::note(const std::string& what) { notes_ += seconds_since(started_) + ": " + what + "\n"; }

bool Game::send(const std::vector<std::string>& args) {
  // The window is focused first: keys go where the focus is. Where it cannot
  // be focused, the key goes all the same.
  std::vector<std::string> focused{"windowfocus", "--sync", window_};
  focused.insert(focused.end(), args.begin(), args.end());
  ProcessResult r = run_process(xdotool_, focused, dir_, {"DISPLAY=" + display_}, 60);
  if (r.status != 0) {
    if (running()) note("the window could not be focused: " + r.output);
    r = run_process(xdotool_, args, dir_, {"DISPLAY=" + display_}, 60);
  }
  if (r.status != 0 && running()) note("xdotool " + args.front() + " " + args.back() + ": " + r.output);
  return r.status == 0;
}

void Game::key_down(const std::string& name) { send({"keydown", name}); }
void Game::key_up(const std::string& name) { send({"keyup", name}); }
void Game::chord(const std::string& names) { send({"key", names}); }

std::vector<uint32_t> Game::frame() const {
  std::vector<uint32_t> f(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  for (int y = 0; y < height_; ++y) {
    uint32_t* row = &f[static_cast<size_t>(y) * width_];
    std::memcpy(row, fb_ + fb_offset_ + fb_stride_ * y, static_cast<size_t>(width_) * 4);
    for (int x = 0; x < width_; ++x) row[x] &= 0xFFFFFFu;
  }
  return f;
}

std::optional<Game::Rest> Game::settle(Screen screen, const std::function<bool()>& stop) {
  if (!game_) return std::nullopt;
  const int cols = width_ / kCell, rows = height_ / kCell;
  const size_t pixels = static_cast<size_t>(width_) * height_;
  const auto t = Clock::now();
  const auto give_up = t + std::chrono::minutes(3);
  auto dilated = [&](const std::vector<uint8_t>& cells) {
    std::vector<uint8_t> d(cells.size());
    for (int cy = 0; cy < rows; ++cy)
      for (int cx = 0; cx < cols; ++cx)
        if (cells[static_cast<size_t>(cy) * cols + cx])
          for (int y = std::max(cy - 1, 0); y <= std::min(cy + 1, rows - 1); ++y)
            for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, cols - 1); ++x) d[static_cast<size_t>(y) * cols + x] = 1;
    return d;
  };
  auto any = [](const std::vector<uint8_t>& cells) { return std::find(cells.begin(), cells.end(), 1) != cells.end(); };
  // The cells that moved in the last whole look, and in the one under way.
  std::vector<uint8_t> before, now(static_cast<size_t>(cols) * rows);
  std::vector<uint32_t> last = frame();
  auto look_began = Clock::now();
  while (running() && Clock::now() < give_up && !(stop && stop())) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kSampleMs));
    std::vector<uint32_t> f = frame();
    size_t differ = 0, lit = 0;
    for (size_t i = 0; i < pixels; ++i) {
      lit += f[i] != 0;
      if (f[i] == last[i]) continue;
      ++differ;
      now[(i / width_ / kCell) * cols + (i % width_) / kCell] = 1;
    }
    last = std::move(f);
    if (differ * 100 > pixels * kLargePercent || lit * 100 < pixels * kLitPercent) {
      before.clear();
      std::fill(now.begin(), now.end(), 0);
      look_began = Clock::now();
      continue;
    }
    if (Clock::now() - look_began < std::chrono::milliseconds(kLookMs)) continue;
    look_began = Clock::now();
    if (!before.empty()) {
      // At rest when nothing moved in this look but what moved in the last:
      // something for a menu, nothing at all for a board.
      const std::vector<uint8_t> allowed = dilated(before);
      bool within = true;
      for (size_t c = 0; c < now.size() && within; ++c) within = !now[c] || allowed[c];
      if (within && (screen == Screen::Menu ? any(now) : !any(now) && !any(before))) {
        for (size_t c = 0; c < now.size(); ++c) before[c] |= now[c];
        note("at rest after " + seconds_since(t));
        return Rest{std::move(last), dilated(before)};
      }
    }
    before = now;
    std::fill(now.begin(), now.end(), 0);
  }
  if (running() && !(stop && stop())) note("the screen never came to rest");
  return std::nullopt;
}

std::optional<Game::Rest> Game::rest_for_key(Screen screen, const std::function<bool()>& stop) {
  if (last_rest_ && last_screen_ == screen && changed(frame(), *last_rest_) < kChangedPixels) return last_rest_;
  last_rest_.reset();
  return settle(screen, stop);
}

int Game::changed(const std::vector<uint32_t>& now, const Rest& r) const {
  const int cols = width_ / kCell;
  int n = 0;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const size_t i = static_cast<size_t>(y) * width_ + x;
      n += now[i] != r.pixels[i] && !r.moving[static_cast<size_t>(y / kCell) * cols + x / kCell];
    }
  return n;
}

bool Game::hold_until_changed(const std::string& name, const Rest& before, const std::function<bool()>& done) {
  last_rest_.reset();
  const auto t = Clock::now();
  key_down(name);
  const bool moved = wait_for([&] {
    return !running() || changed(frame(), before) >= kChangedPixels || (done && done());
  }, kTakeSeconds);
  if (moved) {
    note(name + " changed the screen after " + seconds_since(t));
  } else {
    key_up(name);
    note(name + " changed nothing in " + seconds_since(t));
  }
  return moved;
}

bool Game::press(const std::string& name, Screen screen, int presses) {
  for (int k = 0; k < presses && running(); ++k) {
    std::optional<Rest> before = rest_for_key(screen);
    if (!before) return false;
    if (!hold_until_changed(name, *before, {})) continue;
    // Held on until the screen is at rest again: a change that was no more
    // than colours cycling slowly ends the wait too early, and the game takes
    // the key all the same while it is down.
    std::optional<Rest> after = settle(screen);
    key_up(name);
    if (!after) return false;
    // Taken, the key left the screen changed for good, outside what moved
    // before or after.
    Rest both = *after;
    for (size_t c = 0; c < both.moving.size(); ++c) both.moving[c] |= before->moving[c];
    if (changed(before->pixels, both) >= kChangedPixels) {
      last_rest_ = std::move(after);
      last_screen_ = screen;
      return true;
    }
    note(name + " left the screen as it was");
  }
  return false;
}

bool Game::press_and_leave(const std::string& name, Screen screen, const std::function<bool()>& done) {
  auto gone = [&] { return !running() || (done && done()); };
  for (int k = 0; k < kPresses && !gone(); ++k) {
    std::optional<Rest> before = rest_for_key(screen, gone);
    if (!before) break;
    if (!hold_until_changed(name, *before, gone)) continue;
    if (!done) {
      key_up(name);
      return true;
    }
    // Held on until it has led on. Where the screen comes to rest again on
    // the way, the key was lost (a screen that came meanwhile threw it away)
    // or it came to a screen that waits for a key as well: pressed again.
    settle(screen, gone);
    key_up(name);
    if (!gone()) note(name + " came to rest on the way: pressed again");
  }
  return gone();
}

bool Game::to_main_menu() {
  return await_log("CINEM] Frames") && hold("Escape", [&] { return log_count("MEN-MUS") > 0; });
}

bool Game::hold(const std::string& name, const std::function<bool()>& done, int seconds) {
  last_rest_.reset();
  const auto t = Clock::now();
  key_down(name);
  const bool held = wait_for([&] { return !running() || done(); }, seconds) && running();
  key_up(name);
  note(name + (held ? " held " : " held in vain ") + seconds_since(t));
  return held;
}

void Walk::SetUp() {
  if (!Game::tools_installed()) GTEST_SKIP() << "Xvfb or xdotool not installed";
  copy_data_set(dir.path());
  game_.emplace(dir.path());
  ASSERT_TRUE(game_->up()) << game_->report();
  ASSERT_TRUE(game_->to_main_menu()) << game_->report();
}

}  // namespace xvfb
