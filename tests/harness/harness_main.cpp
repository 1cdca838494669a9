// Integration harness: runs the real game in the current directory on a
// virtual clock, with SDL's dummy drivers, feeding a key script into SDL's
// event queue at given tick numbers.
//
// Usage: vrumm_harness [SCRIPT_FILE]
// Script lines: "<tick> down <key>", "<tick> up <key>", "<tick> press <key>"
// (down, then up two ticks later), "<tick> quit", "<tick> delete <file>" (removes
// a file of the working directory, so a test sees whether the game writes it
// again). Keys are SDL scancode names ("Escape", "Return", "Down", "A",
// "Left Ctrl", ...). '#' starts a comment.
#include <SDL.h>

#include <algorithm>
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
  enum Kind { Down, Up, Quit, Delete } kind;
  SDL_Scancode key;
  std::string file;
};

std::vector<ScriptEvent> g_events;
size_t g_next = 0;

void push_due_events() {
  int32_t now = timer_counter();
  while (g_next < g_events.size() && g_events[g_next].tick <= now) {
    const ScriptEvent& e = g_events[g_next++];
    if (e.kind == ScriptEvent::Delete) {
      std::remove(e.file.c_str());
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
    if (verb == "quit") {
      g_events.push_back({tick, ScriptEvent::Quit, SDL_SCANCODE_UNKNOWN, {}});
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
  if (argc > 1 && !load_script(argv[1])) return 2;
  static VirtualClock clock(1000, 1);
  clock_set_source(&clock);
  sys_set_pump_hook(push_due_events);
  char* args[] = {argv[0], nullptr};
  return program_main(1, args);
}
