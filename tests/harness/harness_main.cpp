// Integration harness: runs the real game in the current directory on a
// virtual clock, with SDL's dummy drivers, feeding a key script into SDL's
// event queue at given tick numbers.
//
// Usage: vrumm_harness [--real-clock | --pace N] [--race RACE] [--server-port N] [SCRIPT_FILE]
// Script lines: "<tick> down <key>", "<tick> up <key>", "<tick> press <key>"
// (down, then up two ticks later), "<tick> quit", "<tick> delete <file>" (removes
// a file of the working directory, so a test sees whether the game writes it
// again), "<tick> snap <file>" (writes the screen as it stands, 320 x 200 or
// 640 x 480, as a PCX picture with the screen's colours), "<tick> mark <text>"
// (prints "harness: tick T mark <text>", a moment for a test to act on). Keys are SDL scancode
// names ("Escape", "Return", "Down", "A", "Left Ctrl", ...). '#' starts a comment.
//
// "await <text>" holds the rest of the script until the console shows a new
// line containing <text> (after the previous await was met); the ticks of the
// lines after it count from that moment. "await file <name>" holds it until
// the working directory has that file (a test's word that it has done its
// part, such as starting a tunnelling server again). Each key event is echoed on the
// console with its tick. The game's races are driven by the harness's own
// driver (race_drivers.h), whose lines can be awaited. On the virtual clock the
// window is the race screen's size with nearest scaling: the game draws the
// same, and presenting costs far less.
//
// With --race the game's menus are skipped: one race runs as the race rig runs
// it (tests/race_harness; the local car on the autopilot), with the script's
// keys on top; the harness prints the race's result line and the tick at which
// the race returned. RACE is a track with options: "TR1,laps=1,cars=2,mirrored,first"
// (first: the welcome board of a career's first race). At the end of every race
// frame with F12 down, the screen is also written raw to "f12-screen-NN.raw":
// the picture that the race's next screenshot takes. Each board of the race is
// reported ("harness: board N up / standing / closed at tick T") and written as
// "board-N.pcx" once all its blocks have arrived; after "<tick> boards <key>"
// the harness presses that key on every board that has stood for half a second.
//
// With --real-clock the game, or the race of --race, runs on its real clock
// instead, for measuring: "<tick> measure" starts counting the process's CPU
// time and the real time between ticks (taken by a per-tick callback, at the
// instant the timer recognises each tick; a callback of the game's own, such
// as the race's control sampler, runs on after it), "<tick> report" prints
// them as one "harness: measured" line.
//
// --server-port points the game's tunnel client at a tunnelling server on
// that port of the local machine, in place of the game's own 8888, and waits
// for its answer to a registration as long as it takes. --pace N runs the game
// on real time N times faster instead of the virtual clock, for network play
// between harness processes: processes cannot share a virtual clock, and the
// network's silence limits count ticks. Every line added to the game's message
// log is echoed as "harness: tick T log <line>", so a script can await what
// the player is told.
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/clock.h"
#include "core/console.h"
#include "core/keyboard.h"
#include "core/pcx.h"
#include "core/timer.h"
#include "core/video.h"
#include "menu/msglog.h"
#include "net/node.h"
#include "race/race_boards.h"
#include "race_drivers.h"
#include "race_rig.h"

namespace {

struct ScriptEvent {
  int tick;
  enum Kind { Down, Up, Quit, Delete, Measure, Report, Snap, Boards, Await, AwaitFile, Mark } kind;
  SDL_Scancode key;
  std::string file;  // the file of Delete and Snap, the text of Await and Mark
};

std::vector<ScriptEvent> g_events;
size_t g_next = 0;
// The tick the current stretch of the script counts from.
int32_t g_base = 0;
// Console output since the last await was met.
std::string g_console;
bool g_real_clock = false;

void console_sink(const char* text, size_t length) {
  std::fwrite(text, 1, length, stdout);
  // A test that ends a stuck run still sees how far it came.
  std::fflush(stdout);
  g_console.append(text, length);
}

void shrink_window() {
  static bool done = false;
  if (done || g_real_clock) return;
  for (Uint32 id = 1; id < 8; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) {
      SDL_SetWindowSize(w, 320, 200);
      done = true;
    }
}
SDL_Scancode g_board_key = SDL_SCANCODE_UNKNOWN;  // pressed on every board that stands (race mode)

void push_key(SDL_Scancode key, bool down) {
  SDL_Event ev{};
  ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.key.keysym.scancode = key;
  SDL_PushEvent(&ev);
}

using SteadyClock = std::chrono::steady_clock;

// CPU time of the whole process (every thread) and the real time of each tick.
struct Measurement {
  double cpu_start_s = 0;
  SteadyClock::time_point wall_start;
  bool ticked = false;  // the first tick only starts the intervals
  int32_t last_counter = 0;
  SteadyClock::time_point last_tick;
  std::vector<double> intervals_ms;  // between ticks one period apart
  int jumps = 0;                     // polls that found more than one period passed
} g_measure;
bool g_measuring = false;
// The game's own per-tick callback while a measurement runs in its place.
void (*g_displaced)() = nullptr;

double process_cpu_s() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void measure_start() {
  g_measure = Measurement{};
  g_measure.cpu_start_s = process_cpu_s();
  g_measure.wall_start = SteadyClock::now();
}

void measure_tick() {
  int32_t counter = timer_counter();
  SteadyClock::time_point now = SteadyClock::now();
  if (g_measure.ticked && counter - g_measure.last_counter == 1)
    g_measure.intervals_ms.push_back(std::chrono::duration<double, std::milli>(now - g_measure.last_tick).count());
  else if (g_measure.ticked)
    ++g_measure.jumps;
  g_measure.ticked = true;
  g_measure.last_counter = counter;
  g_measure.last_tick = now;
  if (g_displaced) g_displaced();
}

// Keeps the measurement's callback in force: one that the game installs
// meanwhile (a race's sampler) is run from it; one it clears is gone.
void keep_measuring() {
  if (!g_measuring) return;
  void (*current)() = timer_callback();
  if (current == measure_tick) return;
  g_displaced = current;
  timer_set_callback(measure_tick);
}

void measure_report() {
  double wall_s = std::chrono::duration<double>(SteadyClock::now() - g_measure.wall_start).count();
  double cpu_s = process_cpu_s() - g_measure.cpu_start_s;
  const std::vector<double>& iv = g_measure.intervals_ms;
  double period = timer_rate() > 0 ? 1000 / timer_rate() : 0;
  double sum = 0, worst = 0;
  size_t within = 0;
  for (double t : iv) {
    sum += t;
    worst = std::max(worst, std::abs(t - period));
    if (std::abs(t - period) <= 1.0) ++within;
  }
  std::printf(
      "harness: measured %.2f s: cpu %.2f%% of one core; %zu ticks of period %.0f ms: mean %.3f ms, "
      "within 1 ms %.2f%%, worst deviation %.3f ms, jumps %d\n",
      wall_s, wall_s > 0 ? 100 * cpu_s / wall_s : 0.0, iv.size(), period, iv.empty() ? 0.0 : sum / iv.size(),
      iv.empty() ? 0.0 : 100.0 * within / iv.size(), worst, g_measure.jumps);
  std::fflush(stdout);
  g_measuring = false;
  if (timer_callback() != measure_tick) return;
  if (g_displaced)
    timer_set_callback(g_displaced);
  else
    timer_clear_callback();
  g_displaced = nullptr;
}

void snap(const std::string& file) {
  bool written = false;
  if (vid_mode() == 1) written = pcx_write_picture(file.c_str(), ScreenBuffer320, 320, 200, 320);
  if (vid_mode() == 2) written = pcx_write_picture(file.c_str(), ScreenBuffer640, 640, 480, 640);
  std::printf("harness: tick %d snap %s%s\n", timer_counter(), file.c_str(), written ? "" : " not written");
}

void push_due_events() {
  keep_measuring();
  int32_t now = timer_counter();
  while (g_next < g_events.size()) {
    const ScriptEvent& e = g_events[g_next];
    if (e.kind == ScriptEvent::AwaitFile) {
      if (!std::ifstream(e.file)) return;
      g_base = now;
      std::printf("harness: tick %d await met: file %s\n", now, e.file.c_str());
      ++g_next;
      continue;
    }
    if (e.kind == ScriptEvent::Await) {
      const size_t found = g_console.find(e.file);
      if (found == std::string::npos) return;
      // What came after the awaited text may be what the next await wants.
      g_console.erase(0, found + e.file.size());
      g_base = now;
      std::printf("harness: tick %d await met: %s\n", now, e.file.c_str());
      ++g_next;
      continue;
    }
    if (e.tick + g_base > now) return;
    ++g_next;
    if (e.kind == ScriptEvent::Delete) {
      std::remove(e.file.c_str());
      continue;
    }
    if (e.kind == ScriptEvent::Snap) {
      snap(e.file);
      continue;
    }
    if (e.kind == ScriptEvent::Mark) {
      std::printf("harness: tick %d mark %s\n", now, e.file.c_str());
      std::fflush(stdout);
      continue;
    }
    if (e.kind == ScriptEvent::Boards) {
      g_board_key = e.key;
      continue;
    }
    if (e.kind == ScriptEvent::Measure) {
      measure_start();
      g_measuring = true;
      keep_measuring();
      continue;
    }
    if (e.kind == ScriptEvent::Report) {
      measure_report();
      continue;
    }
    // Each key on the console, so a failing script shows where it stood.
    std::printf("harness: tick %d %s %s\n", now,
                e.kind == ScriptEvent::Quit ? "quit" : e.kind == ScriptEvent::Down ? "down" : "up",
                SDL_GetScancodeName(e.key));
    if (e.kind != ScriptEvent::Quit) {
      push_key(e.key, e.kind == ScriptEvent::Down);
      continue;
    }
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    SDL_PushEvent(&ev);
  }
}

// Sorts the events of each stretch between awaits by tick.
void sort_stretches() {
  auto from = g_events.begin();
  while (from != g_events.end()) {
    auto to = std::find_if(from, g_events.end(), [](const ScriptEvent& e) {
      return e.kind == ScriptEvent::Await || e.kind == ScriptEvent::AwaitFile;
    });
    std::stable_sort(from, to, [](const ScriptEvent& a, const ScriptEvent& b) { return a.tick < b.tick; });
    from = to == g_events.end() ? to : to + 1;
  }
}

// The message log as the last pump saw it.
std::vector<std::string> g_log_seen(kMsgLogLines);

// Echoes the lines added to the message log since the last pump: the log
// scrolls up by one line for each line added.
void echo_new_log_lines() {
  std::vector<std::string> now(kMsgLogLines);
  for (int i = 0; i < kMsgLogLines; ++i) now[i] = msglog_line_text(i) ? msglog_line_text(i) : "";
  if (now == g_log_seen) return;
  int shift = 1;
  for (; shift < kMsgLogLines; ++shift)
    if (std::equal(g_log_seen.begin() + shift, g_log_seen.end(), now.begin())) break;
  for (int i = kMsgLogLines - shift; i < kMsgLogLines; ++i)
    if (!now[i].empty()) con_printf("harness: tick %d log %s\n", timer_counter(), now[i].c_str());
  g_log_seen = now;
}

// The game's event pump: the window's size once, the race driver, the log, the script.
void game_pump() {
  shrink_window();
  race_drivers_pump();
  echo_new_log_lines();
  push_due_events();
}

bool load_script(const char* path) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    if (line.rfind("await file ", 0) == 0) {
      g_events.push_back({0, ScriptEvent::AwaitFile, SDL_SCANCODE_UNKNOWN, line.substr(11)});
      continue;
    }
    if (line.rfind("await ", 0) == 0) {
      g_events.push_back({0, ScriptEvent::Await, SDL_SCANCODE_UNKNOWN, line.substr(6)});
      continue;
    }
    std::istringstream ls(line);
    int tick;
    std::string verb;
    if (!(ls >> tick >> verb)) continue;
    std::string key;
    std::getline(ls >> std::ws, key);
    if (verb == "quit" || verb == "measure" || verb == "report") {
      auto kind = verb == "quit" ? ScriptEvent::Quit : verb == "measure" ? ScriptEvent::Measure : ScriptEvent::Report;
      g_events.push_back({tick, kind, SDL_SCANCODE_UNKNOWN, {}});
      continue;
    }
    if (verb == "delete" || verb == "snap" || verb == "mark") {
      const auto kind = verb == "delete" ? ScriptEvent::Delete : verb == "snap" ? ScriptEvent::Snap : ScriptEvent::Mark;
      g_events.push_back({tick, kind, SDL_SCANCODE_UNKNOWN, key});
      continue;
    }
    SDL_Scancode sc = SDL_GetScancodeFromName(key.c_str());
    if (sc == SDL_SCANCODE_UNKNOWN) {
      std::fprintf(stderr, "harness: unknown key '%s'\n", key.c_str());
      return false;
    }
    if (verb == "boards") g_events.push_back({tick, ScriptEvent::Boards, sc, {}});
    if (verb == "down" || verb == "press") g_events.push_back({tick, ScriptEvent::Down, sc, {}});
    if (verb == "up") g_events.push_back({tick, ScriptEvent::Up, sc, {}});
    if (verb == "press") g_events.push_back({tick + 2, ScriptEvent::Up, sc, {}});
  }
  sort_stretches();
  return true;
}

// The race of --race: "TRn" and options separated by commas.
bool parse_race(const std::string& text, race_rig::RaceSettings& settings) {
  std::stringstream in(text);
  std::string item;
  if (!std::getline(in, settings.track, ',') || settings.track.empty()) return false;
  settings.name = "race";
  while (std::getline(in, item, ',')) {
    if (item == "mirrored") settings.mirrored = true;
    else if (item == "first") settings.first_race = true;
    else if (item.rfind("laps=", 0) == 0) settings.laps = std::atoi(item.c_str() + 5);
    else if (item.rfind("cars=", 0) == 0) settings.cars = std::atoi(item.c_str() + 5);
    else return false;
  }
  return settings.cars >= 1 && settings.cars <= 4 && settings.laps >= 1;
}

int g_f12_pictures = 0;

// The screen as the next F12 screenshot will take it.
void after_race_frame() {
  if (!KeyState[kScanF12]) return;
  char name[32];
  std::snprintf(name, sizeof name, "f12-screen-%02d.raw", g_f12_pictures++);
  if (FILE* f = std::fopen(name, "wb")) {
    std::fwrite(ScreenBuffer320, 1, sizeof ScreenBuffer320, f);
    std::fclose(f);
  }
}

// The boards of the race as the pumps inside them see them.
struct BoardWatch {
  int count = 0;
  bool up = false, standing = false;
  int32_t stood_at = 0;
  bool pressed = false, snapped = false;
} g_boards;
constexpr int32_t kBoardAnswerTicks = 35;

void race_pump() {
  push_due_events();
  BoardWatch& w = g_boards;
  const bool up = Board.composed != nullptr;
  if (up && !w.up) con_printf("harness: board %d up at tick %d\n", w.count, timer_counter());
  if (up && !w.standing && Board.arrived == board::kBlocks) {
    con_printf("harness: board %d standing at tick %d\n", w.count, timer_counter());
    w.standing = true;
    w.stood_at = timer_counter();
  }
  // The screen shows a board frame one tick after it was composed.
  if (w.standing && !w.snapped && timer_counter() - w.stood_at >= 2) {
    snap("board-" + std::to_string(w.count) + ".pcx");
    w.snapped = true;
  }
  if (w.standing && !w.pressed && g_board_key != SDL_SCANCODE_UNKNOWN &&
      timer_counter() - w.stood_at >= kBoardAnswerTicks) {
    push_key(g_board_key, true);  // released as the board closes
    w.pressed = true;
  }
  if (!up && w.up) {
    con_printf("harness: board %d closed at tick %d\n", w.count++, timer_counter());
    if (w.pressed) push_key(g_board_key, false);
    w.standing = w.pressed = w.snapped = false;
  }
  w.up = up;
}

int run_race(const race_rig::RaceSettings& settings) {
  race_rig::Options options;
  options.sound = true;
  options.close_boards = false;  // the script presses the keys
  options.extra_pump = race_pump;
  options.extra_after_frame = after_race_frame;
  options.real_clock = g_real_clock;
  race_rig::start(options);
  const race_rig::RaceResult r = race_rig::run(settings, options);
  std::printf("%s\nharness: race returned at tick %d\n", r.line(settings.name).c_str(), timer_counter());
  std::fflush(stdout);
  race_rig::stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  bool real_clock = argc > 1 && std::string(argv[1]) == "--real-clock";
  if (real_clock) --argc, ++argv;
  g_real_clock = real_clock;
  int pace = 0;
  if (argc > 2 && std::string(argv[1]) == "--pace") {
    pace = std::atoi(argv[2]);
    if (pace < 1) return 2;
    argc -= 2, argv += 2;
  }
  race_rig::RaceSettings race;
  bool race_mode = false;
  if (argc > 2 && std::string(argv[1]) == "--race") {
    if (!parse_race(argv[2], race)) return 2;
    race_mode = true;
    argc -= 2, argv += 2;
  }
  if (argc > 2 && std::string(argv[1]) == "--server-port") {
    const int port = std::atoi(argv[2]);
    if (port <= 0 || port > 65535) return 2;
    ipxt_set_server("127.0.0.1", static_cast<uint16_t>(port));
    // The test's server is sure to answer, but on the virtual clock the
    // registration's second passes in a moment of real time.
    net_node().tunnel.register_timeout_ms = 60000;
    argc -= 2, argv += 2;
  }
  if (argc > 1 && !load_script(argv[1])) return 2;
  // Awaits read the console, in a race of its own too.
  console_set_sink(console_sink);
  if (race_mode) return run_race(race);
  static VirtualClock clock(1000, 1);
  if (!real_clock) {
    clock_set_source(pace > 0 ? &race_rig::paced_clock(pace) : &clock);
    setenv("SDL_RENDER_SCALE_QUALITY", "0", 1);
  }
  race_drivers_install();
  sys_set_pump_hook(game_pump);
  char* args[] = {argv[0], nullptr};
  return program_main(1, args);
}
