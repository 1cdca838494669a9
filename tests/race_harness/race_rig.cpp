/*
 * Runs whole races inside one process on a chosen clock with scripted local input, and gathers the
 * outcome in a RaceResult. start sets up the clock, SDL and the game's layers; begin_race then
 * fills the global race inputs and installs the hooks, the race loop runs, and finish_race copies
 * the outcome out. In between, control comes back through callbacks: pump_hook records sampled
 * controls and presses the next keys, after_step hashes the cars, after_frame marks the track as
 * loaded and before_teardown hashes its picture. They share g_run, which begin_race replaces, so
 * one race can be under way at a time.
 */
#include "race_rig.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "local_driver.h"

#include "app/wiring.h"
#include "core/clib.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/heap.h"
#include "core/keyboard.h"
#include "core/pcx.h"
#include "core/timer.h"
#include "core/video.h"
#include "race/ai_driver.h"
#include "race/car_params.h"
#include "race/race_boards.h"
#include "race/race_buffers.h"
#include "race/race_controls.h"
#include "race/race_loop.h"
#include "race/race_world.h"
#include "race/start_lights.h"
#include "records/career_state.h"
#include "sound/sound.h"

namespace race_rig {

namespace {

// The four drivers of every harness race: car 0 is the usual local car.
struct Driver {
  const char* name;
  int model, engine, tyre, armour;
  int r, g, b;
};
constexpr Driver kDrivers[4] = {
    {"PLAYER", 3, 1, 1, 1, 63, 12, 8},
    {"SLEDGE", 2, 1, 1, 0, 8, 30, 63},
    {"VIPER", 4, 0, 1, 1, 10, 60, 12},
    {"BRICK", 1, 2, 2, 2, 60, 56, 6},
};
constexpr int kComputerRow = 1;
constexpr int kLocalRow = 3;

// The 64-bit FNV-1a start value and multiplier. Golden checksums depend on both.
constexpr uint64_t kFnvBasis = 0xcbf29ce484222325ull, kFnvPrime = 0x100000001b3ull;
// Folds n bytes into h, so several calls in a row hash like one call over the joined bytes. The
// order of calls therefore matters, and the product wraps at 64 bits by design.
void fnv(uint64_t& h, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * kFnvPrime;
}

// The race being run.
struct Run {
  // Borrowed from the caller of begin_race, which must keep both objects alive until finish_race.
  // A null settings means no race is under way, and pump_hook tests for that.
  const RaceSettings* settings = nullptr;
  const Options* options = nullptr;
  RaceResult result;
  bool prepared = false;      // the track is loaded
  LocalComputerDriver driver;  // the game's computer driver at the local car's keys
} g_run;

constexpr uint32_t kClockStart = 1000;
Options g_options;
// Points at the static clock inside start, so it is null until start has run. begin_race writes
// through it without a test.
VirtualClock* g_clock = nullptr;

// Real time, `pace` times faster: every process that runs on it keeps in step
// with the others in real time while its race runs faster than real time.
class PacedClock final : public ClockSource {
 public:
  explicit PacedClock(int pace) : pace_(pace), origin_(std::chrono::steady_clock::now()) {}
  uint32_t now_ms() override {
    const auto real = std::chrono::steady_clock::now() - origin_;
    // Counts in microseconds and multiplies before dividing, so fractions of a millisecond are not
    // lost: at pace 4, 2500 real microseconds give 2500 * 4 / 1000 = 10 ms, and the clock reads
    // 1010.
    return kClockStart + static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(real).count() *
                                               pace_ / 1000);
  }
  void sleep_ms(uint32_t ms) override {
    // The wait is given in clock time, so real time is shorter by the pace: 10 ms at pace 4 sleeps
    // 2500 microseconds. A pace of 0 would divide by zero; paced_clock rules it out.
    std::this_thread::sleep_for(std::chrono::microseconds(int64_t{ms} * 1000 / pace_));
  }

 private:
  int64_t pace_;
  std::chrono::steady_clock::time_point origin_;
};

// What the local car's driver wants for its next sample.
int32_t local_controls() {
  const RaceState& s = Race.state;
  switch (g_run.settings->local) {
    case LocalDriver::Computer:
      // The computer driver needs the loaded track, so until drivers_ready is called the car gets
      // no controls.
      return g_run.prepared ? g_run.driver.controls(s.local_car) : 0;
    case LocalDriver::Tape: {
      const auto& tape = g_run.settings->tape;
      // The tape is indexed by samples taken, not by pumps: several pumps before the next sample
      // press the same byte again, and no byte is skipped. Past the end of the tape all keys are
      // released.
      const size_t next = static_cast<size_t>(s.sampler_runs);
      return next < tape.size() ? tape[next] : 0;
    }
    case LocalDriver::StandStill:
      break;
    case LocalDriver::Straight:
      return ctl::kAccelerate;
  }
  return 0;
}

// Before each pump of SDL events: the local car's keys for its next sample.
void pump_hook() {
  // Comes before the race test and from the options given to start, so a key script also runs in
  // menus and between races.
  if (g_options.extra_pump) g_options.extra_pump();
  // With no race, or before its cars are set up, there is no local car to read or drive.
  if (!g_run.settings || Race.state.car_count == 0) return;
  // A board waits for Enter: held while one is up, so races run on to their end.
  if (g_run.options->close_boards) KeyState[kScanEnter] = Board.composed ? 1 : 0;
  const RaceState& s = Race.state;
  RaceCar& local = Race.cars[s.local_car];
  auto& recorded = g_run.result.local_samples;
  // Catches up to one recorded byte per sampler run. The newest byte lies just before ring_write;
  // adding kStepControls first keeps the index from going negative when ring_write is 0. If
  // several samples ran since the last pump, the newest byte is stored for each of them.
  while (recorded.size() < static_cast<size_t>(s.sampler_runs))
    recorded.push_back(static_cast<uint8_t>(local.input_ring[(local.ring_write + kStepControls - 1) % kStepControls]));
  if (g_run.prepared) press_controls(local_controls());
}

// Called after each step. With 70 in the list, a note is taken when the step counter stands at
// lights::kGo + 70; steps before GO give negative values. A listed step the race doesn't reach
// leaves no note.
void note_damage() {
  const auto& steps = g_run.settings->damage_after_go;
  const int32_t after_go = tick_counter_get(kCounterSteps) - lights::kGo;
  if (std::find(steps.begin(), steps.end(), after_go) == steps.end()) return;
  // The empty braces zero the array, so cars beyond car_count report 0.
  RaceResult::DamageNote note{after_go, {}};
  for (int i = 0; i < Race.state.car_count; ++i) note.damage[i] = race_damage_percent(Race.params[i].health);
  g_run.result.damage_after_go.push_back(note);
}

// Hashes the raw bytes of position and heading on top of all earlier steps. A difference in the
// last bit of one float at one step thus changes the final checksum, even if the cars end up in
// the same places.
void after_step() {
  uint64_t& h = g_run.result.car_checksum;
  for (int i = 0; i < Race.state.car_count; ++i) {
    const RaceCar& c = Race.cars[i];
    fnv(h, &c.x, sizeof c.x);
    fnv(h, &c.y, sizeof c.y);
    fnv(h, &c.heading, sizeof c.heading);
  }
  note_damage();
}

void write_frame_picture(int frame) {
  // Each colour takes three palette bytes, handed over last to first. The colours are set before
  // the write because pcx_write_picture is passed pixels but no palette.
  for (int i = 0; i < 256; ++i)
    vid_set_color(Race.palette[3 * i + 2], Race.palette[3 * i + 1], Race.palette[3 * i], i);
  char name[256];
  // Five digits keep the files in frame order: prefix "race" and frame 12 give race-00012.pcx.
  std::snprintf(name, sizeof name, "%s-%05d.pcx", g_run.options->pcx_prefix.c_str(), frame);
  pcx_write_picture(name, race_back_row(0) + kBackBufferScreenColumn, 320, 200, kBackBufferPitch);
}

// Setting the ready flag again after later frames changes nothing. Pictures are chosen by the
// race's own frame count.
void after_frame() {
  // The track is loaded once the first frame has run.
  drivers_ready();
  const auto& frames = g_run.options->pcx_frames;
  if (std::find(frames.begin(), frames.end(), Race.state.frame_count) != frames.end())
    write_frame_picture(Race.state.frame_count);
  if (g_run.options->extra_after_frame) g_run.options->extra_after_frame();
}

// Must run while the race's buffers still exist. The picture then holds whatever the race drew
// into it; with no picture the checksum stays at the FNV basis.
void before_teardown() {
  const auto& t = Race.track;
  uint64_t h = kFnvBasis;
  if (Race.buffers.track_picture) fnv(h, Race.buffers.track_picture, size_t(t.width) * t.height);
  g_run.result.track_checksum = h;
}

void fill_entries(const RaceSettings& settings) {
  std::memset(RaceEntries, 0, sizeof RaceEntries);
  for (int i = 0; i < kRaceCars; ++i) {
    // Turns the table so that the local car gets row 0. With local_car 2, entries 0 to 3 take rows
    // 2, 3, 0 and 1. With drivers_by_slot the entry number is the row, whichever car is local.
    const Driver& d = kDrivers[settings.drivers_by_slot ? i : (i - settings.local_car + kRaceCars) % kRaceCars];
    RaceEntry& e = RaceEntries[i];
    std::snprintf(e.name, sizeof e.name, "%s", d.name);
    e.model = d.model;
    e.engine_level = d.engine;
    e.tyre_level = d.tyre;
    e.armour_level = d.armour;
    e.colour_r = d.r;
    e.colour_g = d.g;
    e.colour_b = d.b;
    e.perf_row = i == settings.local_car ? kLocalRow : kComputerRow;
    e.weapons = settings.weapons ? 1 : 0;
    e.mines = settings.weapons ? 8 : 0;
  }
  // Settings for the whole race go in entry 0, even when the local car is another one.
  RaceEntries[0].money_unit_value = settings.money_unit_value;
  RaceEntries[0].package_state = settings.package ? 1 : 0;
  std::memset(&RaceSetupIn, 0, sizeof RaceSetupIn);
  std::snprintf(RaceSetupIn.track_name, sizeof RaceSetupIn.track_name, "%s", settings.track.c_str());
  RaceSetupIn.laps = settings.laps;
  RaceSetupIn.first_race = settings.first_race ? 1 : 0;
  RaceEntries[0].mirrored = settings.mirrored ? 1 : 0;
  std::memset(&RaceTimesIo, 0, sizeof RaceTimesIo);
  CareerEventFlags.lapped = 0;
}

}  // namespace

std::string RaceResult::line(const std::string& name) const {
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "%s place=%d,%d,%d,%d damage=%d,%d,%d,%d money=%d,%d,%d,%d clock=%d race=%d:%02d.%02d "
                "best=%d:%02d.%02d steps=%d frames=%d cars=%016llx track=%016llx",
                name.c_str(), entries[0].place, entries[1].place, entries[2].place, entries[3].place,
                entries[0].damage, entries[1].damage, entries[2].damage, entries[3].damage, entries[0].money_units,
                entries[1].money_units, entries[2].money_units, entries[3].money_units, race_clock, race_min,
                race_sec, race_hund, best_min, best_sec, best_hund, steps, frames,
                static_cast<unsigned long long>(car_checksum), static_cast<unsigned long long>(track_checksum));
  // Copied out before buf is reused below. Each damage note is then formatted on its own, so the
  // list can grow beyond what buf holds.
  std::string out = buf;
  for (const DamageNote& n : damage_after_go) {
    std::snprintf(buf, sizeof buf, " damage@%d=%d,%d,%d,%d", n.after_go, n.damage[0], n.damage[1], n.damage[2],
                  n.damage[3]);
    out += buf;
  }
  return out;
}

ClockSource& paced_clock(int pace) {
  // Built on the first call, which fixes both pace and starting moment; later arguments are
  // ignored. Zero or less becomes 1.
  static PacedClock paced(pace > 0 ? pace : 1);
  return paced;
}

void start(const Options& options) {
  g_options = options;
  // The last argument 0 keeps a driver already named in the environment.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  static VirtualClock clock(kClockStart, 1);
  g_clock = &clock;
  if (options.real_clock) {
    clock_set_source(nullptr);
  } else if (options.pace > 0) {
    clock_set_source(&paced_clock(options.pace));
  } else {
    clock_set_source(&clock);
  }
  // Nearest-pixel scaling into a window of the race screen's own size: the
  // picture is the same, and presenting it costs far less.
  if (!options.real_clock) setenv("SDL_RENDER_SCALE_QUALITY", "0", 1);
  app_register_layers();
  sys_init();
  vid_init();
  // Tries the low window ids, since the window itself isn't handed out here; ids without a window
  // return null and are passed over.
  for (Uint32 id = 1; id < 8 && !options.real_clock; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) SDL_SetWindowSize(w, 320, 200);
  timer_install(70, 1);
  kbd_init_scanmap();
  cfg_set_defaults();
  sys_set_pump_hook(pump_hook);
  if (options.sound) snd_open(1);
}

// Clearing g_options also drops the extra pump callback. The null clock source puts the real clock
// back, as in start.
void stop() {
  g_options = Options{};
  sys_set_pump_hook(nullptr);
  race_set_hooks(nullptr);
  snd_close();
  vid_shutdown();
  sys_shutdown();
  clock_set_source(nullptr);
}

// Needs start to have run. Resetting the virtual clock has no effect on a race that runs on the
// paced or real clock.
void begin_race(const RaceSettings& settings, const Options& options) {
  // Every race starts from the same clock and timer, alone or after others.
  *g_clock = VirtualClock(kClockStart, 1);
  timer_reset_for_tests();
  g_run = Run{};
  g_run.settings = &settings;
  g_run.options = &options;
  // A fresh result holds 0 here, which is not the FNV start value.
  g_run.result.car_checksum = kFnvBasis;
  fill_entries(settings);
  raceopt_reset_for_tests();
  std::memset(KeyState, 0, sizeof KeyState);
  // A fixed seed makes the race's random draws repeatable.
  clib_srand(settings.seed);
  // On a clock that really passes, the menus' tick goes on into the race as
  // in the game: the reset timer has none, which only a virtual clock skips through.
  if (options.real_clock) timer_set_rate(70, 1);
  // Static, so the pointer stays valid after begin_race returns.
  static const RaceHooks hooks = {after_step, after_frame, before_teardown};
  race_set_hooks(&hooks);
}

void drivers_ready() { g_run.prepared = true; }

// For Computer this presses nothing until drivers_ready has been called.
void press_local_keys() { press_controls(local_controls()); }

// Call once after each begin_race, with its settings still alive. The hooks go first, so later
// frames can't alter the result.
RaceResult finish_race() {
  race_set_hooks(nullptr);
  const RaceSettings& settings = *g_run.settings;
  RaceResult& r = g_run.result;
  for (int i = 0; i < kRaceCars; ++i) {
    // All the entries were filled, even with fewer cars, so those that didn't race are reported as
    // 0.
    r.entries[i].place = i < settings.cars ? RaceEntries[i].place : 0;
    r.entries[i].damage = i < settings.cars ? RaceEntries[i].damage : 0;
    r.entries[i].money_units = i < settings.cars ? RaceEntries[i].money_units : 0;
  }
  r.race_clock = tick_counter_get(kCounterRaceClock);
  r.race_ticks = RaceTimesIo.race_ticks;
  r.race_min = RaceTimesIo.race_min;
  r.race_sec = RaceTimesIo.race_sec;
  r.race_hund = RaceTimesIo.race_hund;
  r.best_min = RaceTimesIo.best_min;
  r.best_sec = RaceTimesIo.best_sec;
  r.best_hund = RaceTimesIo.best_hund;
  r.steps = tick_counter_get(kCounterSteps);
  r.frames = Race.state.frame_count;
  // Releases keys still held, Enter among them, so that they don't act on what runs next.
  std::memset(KeyState, 0, sizeof KeyState);
  // From here on pump_hook leaves the keys alone.
  g_run.settings = nullptr;
  return r;
}

RaceResult run(const RaceSettings& settings, const Options& options) {
  begin_race(settings, options);
  race_run(settings.local_car, settings.cars);
  return finish_race();
}

// Gives 23 races: ten tracks, three special cases, then the ten tracks mirrored. Names, seeds and
// the defaults in RaceSettings all shape the golden lines, so changing one means new golden
// results.
std::vector<RaceSettings> golden_races() {
  std::vector<RaceSettings> races;
  for (int t = 0; t <= 9; ++t) {
    RaceSettings s;
    s.track = "TR" + std::to_string(t);
    s.name = s.track + "-two-laps";
    s.weapons = true;
    // Only TR5 carries the package, and only in this unmirrored set.
    s.package = t == 5;
    s.seed = 100 + t;
    races.push_back(s);
  }
  RaceSettings unarmed;
  unarmed.name = "TR4-no-weapons";
  unarmed.track = "TR4";
  unarmed.seed = 7;
  races.push_back(unarmed);
  RaceSettings still;
  still.name = "TR6-local-stands-still";
  still.track = "TR6";
  still.weapons = true;
  still.local = LocalDriver::StandStill;
  still.seed = 9;
  races.push_back(still);
  RaceSettings third;
  third.name = "TR3-local-third";
  third.track = "TR3";
  third.weapons = true;
  // Counted from 0, so this is the third car; it also turns the driver table in fill_entries.
  third.local_car = 2;
  third.seed = 11;
  races.push_back(third);
  for (int t = 0; t <= 9; ++t) {
    RaceSettings s;
    s.track = "TR" + std::to_string(t);
    s.name = s.track + "-mirrored";
    s.mirrored = true;
    s.weapons = true;
    s.seed = 200 + t;
    races.push_back(s);
  }
  return races;
}

}  // namespace race_rig
