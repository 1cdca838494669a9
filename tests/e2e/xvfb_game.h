// The real executable on a virtual X display of its own, driven by keys sent
// to its window with xdotool, for the end-to-end walks through the game.
//
// The game keeps one last key, which the next key pressed replaces and any key
// released clears: a key pressed and released before the game looked is gone,
// and so is one pressed while a screen is still fading or wiping in, which
// throws away what came meanwhile. So a key goes only to a screen at rest, it
// is held down until the screen shows it was taken, and a key that left the
// screen as it was is pressed again. The screen is read straight from the
// display's frame buffer, which the display keeps in a file, so looking sends
// the game nothing. Nothing waits for a fixed time: every wait ends on what
// the screen, the game's output or its files show, with deadlines far beyond
// what a loaded machine needs.
#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace xvfb {

// A child process left running, its output in a file; `extra_fd`, when given,
// is handed to it as descriptor 3.
class Child {
 public:
  Child(const std::string& exe, const std::vector<std::string>& args, const std::filesystem::path& cwd,
        const std::vector<std::string>& env, const std::filesystem::path& log, int extra_fd = -1);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  // The exit status (128 + signal when killed) once it has ended within
  // `seconds`; none while it runs.
  std::optional<int> wait(int seconds);
  void stop();

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

// Calls `done` every 20 ms until it holds or `seconds` have passed.
bool wait_for(const std::function<bool()>& done, int seconds);

// What a screen at rest looks like. A menu waiting for a key always moves a
// little (its cursor turns, its colours cycle); a race's board waiting for a
// key stands still.
enum class Screen { Menu, Still };

class Game {
 public:
  // Xvfb and xdotool are on PATH: without them the walks are skipped.
  static bool tools_installed();

  // Starts a display of its own, then the game in `dir`, and finds its window.
  explicit Game(const std::filesystem::path& dir);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // The display, the game and its window are there.
  bool up() const { return !window_.empty(); }
  bool running() { return game_ && game_->running(); }
  std::optional<int> wait_exit(int seconds) { return game_->wait(seconds); }
  // The game's output so far, and how often it holds `text`.
  std::string log() const;
  int log_count(const std::string& text) const;
  // Until the game's output holds `text` `times` times (false when the game
  // ended first, or after `seconds`).
  bool await_log(const std::string& text, int times = 1, int seconds = 180);
  // What to show when a step fails: the display's and the game's output, and
  // what the keys and the screen went through.
  std::string report() const;

  // The key event alone, to the game's window; `name` as xdotool names keys.
  void key_down(const std::string& name);
  void key_up(const std::string& name);
  // Every key of a chord pressed, then every key released (ctrl+alt+Delete).
  void chord(const std::string& names);

  // Waits until the screen is at rest, then holds `name` down until the
  // screen has changed and come to rest again; a key that changed nothing is
  // pressed again, `presses` times at most. False when that never happens.
  // (A change only where the screen moves at rest, such as a letter typed
  // where a text cursor blinks, is no change to this.)
  bool press(const std::string& name, Screen screen = Screen::Menu, int presses = 6);
  // The same for a key that leads where the screen does not come to rest:
  // held until the screen has changed, then (given `done`) until `done`
  // holds or the game has ended. Where the screen comes to rest again before
  // that, the key is pressed again.
  bool press_and_leave(const std::string& name, Screen screen, const std::function<bool()>& done = {});
  // Holds `name` down until `done` holds (false after `seconds`, or when the
  // game ended first).
  bool hold(const std::string& name, const std::function<bool()>& done, int seconds = 180);
  // From start-up to the main menu: Esc skips the intro, and the start
  // screen gives way to the menus by itself.
  bool to_main_menu();

 private:
  // The screen at rest: its pixels, and the cells of it that moved meanwhile.
  struct Rest {
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> moving;
  };

  // Until the screen is at rest: twice in a row, for a while nothing moved
  // but what moved before, no more than a small part of it. None when the
  // game ended or `stop` held first, or after three minutes.
  std::optional<Rest> settle(Screen screen, const std::function<bool()>& stop = {});
  // The screen at rest that a key goes to: the one the last key left, while
  // nothing has changed since.
  std::optional<Rest> rest_for_key(Screen screen, const std::function<bool()>& stop = {});
  std::vector<uint32_t> frame() const;
  // How many pixels of `now` differ from `r` outside the cells that moved.
  int changed(const std::vector<uint32_t>& now, const Rest& r) const;
  // Holds `name` down until the screen differs from `before` or `done`
  // holds; whether one did. The key stays down when one did.
  bool hold_until_changed(const std::string& name, const Rest& before, const std::function<bool()>& done);
  bool send(const std::vector<std::string>& args);
  void note(const std::string& what);

  std::filesystem::path dir_;
  std::chrono::steady_clock::time_point started_;
  std::string xdotool_;
  std::string display_;
  std::string window_;
  std::string notes_;
  std::optional<Child> server_;
  std::optional<Child> game_;
  // The display's screen as the display keeps it in its file, mapped.
  int fb_fd_ = -1;
  const uint8_t* fb_ = nullptr;
  size_t fb_size_ = 0, fb_offset_ = 0, fb_stride_ = 0;
  int width_ = 0, height_ = 0;
  std::optional<Rest> last_rest_;
  Screen last_screen_ = Screen::Menu;
};

// The start of every walk: skipped without Xvfb and xdotool; otherwise a copy
// of the data set in a scratch directory, and the game up on a display of its
// own and past the intro to the main menu.
class Walk : public ::testing::Test {
 protected:
  void SetUp() override;

  TempDir dir;
  std::optional<Game> game_;
};

}  // namespace xvfb
