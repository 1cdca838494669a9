// Integration harness: runs the real game in the current directory on a
// virtual clock, with SDL's dummy drivers, feeding a key script into SDL's
// event queue at given tick numbers.
//
// Usage: vrumm_harness [--real-clock] [SCRIPT_FILE]
// Script lines: "<tick> down <key>", "<tick> up <key>", "<tick> press <key>"
// (down, then up two ticks later), "<tick> quit", "<tick> delete <file>" (removes
// a file of the working directory, so a test sees whether the game writes it
// again). Keys are SDL scancode names ("Escape", "Return", "Down", "A",
// "Left Ctrl", ...). '#' starts a comment.
//
// With --real-clock the game runs on its real clock instead, for measuring:
// "<tick> measure" starts counting the process's CPU time and the real time
// between ticks (taken by a per-tick callback, at the instant the timer
// recognises each tick), "<tick> report" prints them as one "harness:
// measured" line. Screens that install a per-tick callback of their own are
// not measured this way.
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

#include "core/clock.h"
#include "core/keyboard.h"
#include "core/startup.h"
#include "core/timer.h"

namespace {

struct ScriptEvent {
  int tick;
  enum Kind { Down, Up, Quit, Delete, Measure, Report } kind;
  SDL_Scancode key;
  std::string file;
};

std::vector<ScriptEvent> g_events;
size_t g_next = 0;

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
  timer_clear_callback();
}

void push_due_events() {
  int32_t now = timer_counter();
  while (g_next < g_events.size() && g_events[g_next].tick <= now) {
    const ScriptEvent& e = g_events[g_next++];
    if (e.kind == ScriptEvent::Delete) {
      std::remove(e.file.c_str());
      continue;
    }
    if (e.kind == ScriptEvent::Measure) {
      measure_start();
      timer_set_callback(measure_tick);
      continue;
    }
    if (e.kind == ScriptEvent::Report) {
      measure_report();
      continue;
    }
    SDL_Event ev{};
    if (e.kind == ScriptEvent::Quit) {
      ev.type = SDL_QUIT;
    } else {
      ev.type = e.kind == ScriptEvent::Down ? SDL_KEYDOWN : SDL_KEYUP;
      ev.key.state = e.kind == ScriptEvent::Down ? SDL_PRESSED : SDL_RELEASED;
      ev.key.keysym.scancode = e.key;
    }
    SDL_PushEvent(&ev);
  }
}

bool load_script(const char* path) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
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
    if (verb == "delete") {
      g_events.push_back({tick, ScriptEvent::Delete, SDL_SCANCODE_UNKNOWN, key});
      continue;
    }
    SDL_Scancode sc = SDL_GetScancodeFromName(key.c_str());
    if (sc == SDL_SCANCODE_UNKNOWN) {
      std::fprintf(stderr, "harness: unknown key '%s'\n", key.c_str());
      return false;
    }
    if (verb == "down" || verb == "press") g_events.push_back({tick, ScriptEvent::Down, sc, {}});
    if (verb == "up") g_events.push_back({tick, ScriptEvent::Up, sc, {}});
    if (verb == "press") g_events.push_back({tick + 2, ScriptEvent::Up, sc, {}});
  }
  std::stable_sort(g_events.begin(), g_events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.tick < b.tick; });
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  bool real_clock = argc > 1 && std::string(argv[1]) == "--real-clock";
  if (real_clock) --argc, ++argv;
  if (argc > 1 && !load_script(argv[1])) return 2;
  static VirtualClock clock(1000, 1);
  if (!real_clock) clock_set_source(&clock);
  sys_set_pump_hook(push_due_events);
  char* args[] = {argv[0], nullptr};
  return program_main(1, args);
}
