// Race harness: runs race_run in this process on the virtual clock with SDL's
// dummy drivers, drives the local car through its keys (the game's own
// computer driver, a tape of control bytes, or nothing) while the race's
// computer drivers drive the other cars, and reports the race: per entry place, damage and money
// units, the clocks, the best lap, the step count, a running checksum of every
// car's position and heading after each step, and a checksum of the final
// track picture. It can write chosen frames as PCX pictures, and note every
// car's damage at chosen steps after GO.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/clock.h"

namespace race_rig {

// Straight: accelerate, never steer.
enum class LocalDriver { Computer, Tape, StandStill, Straight };

struct RaceSettings {
  std::string name;          // golden name
  std::string track = "TR1";
  int laps = 2;
  int cars = 4;
  int local_car = 0;
  bool weapons = false;
  bool package = false;  // a delivery job's package lies on the track
  LocalDriver local = LocalDriver::Computer;
  std::vector<uint8_t> tape;  // one control byte per sample (Tape)
  uint32_t seed = 1;
  bool mirrored = false;    // the track turned by 180 degrees
  bool first_race = false;  // the welcome board on the first frame
  // The drivers by slot, the same on every node of a network race, instead
  // of turned so that the local car always gets the first.
  bool drivers_by_slot = false;
  int money_unit_value = 50;  // dollars a money pickup shows
  std::vector<int> damage_after_go;  // steps after GO at which every car's damage is noted
};

struct EntryResult {
  int place = 0, damage = 0, money_units = 0;
};

struct RaceResult {
  EntryResult entries[4];
  int32_t race_clock = 0;  // race counter 3 at the end: samples since GO
  int32_t race_ticks = 0;
  int32_t race_min = 0, race_sec = 0, race_hund = 0;
  int32_t best_min = 0, best_sec = 0, best_hund = 0;
  int32_t steps = 0;   // race counter 1
  int32_t frames = 0;
  uint64_t car_checksum = 0;
  uint64_t track_checksum = 0;
  std::vector<uint8_t> local_samples;  // the local car's sampled control bytes
  // At each step of RaceSettings::damage_after_go that the race reached, every
  // car's damage in percent (0 for a car not in the race).
  struct DamageNote {
    int after_go;
    std::array<int, 4> damage;
  };
  std::vector<DamageNote> damage_after_go;
  // One line: "name key=value ...", the form of the golden file; the damage
  // noted after GO follows as "damage@N=a,b,c,d" for step N.
  std::string line(const std::string& name) const;
};

struct Options {
  bool sound = false;                // open the audio device (dummy driver)
  // 0: the virtual clock. n: a clock running n times faster than real time,
  // for races between processes, which cannot share a virtual clock.
  int pace = 0;
  // The real clock instead (pace is then ignored), in a window of the game's
  // own size: for measuring what a race costs.
  bool real_clock = false;
  std::vector<int> pcx_frames;       // frame numbers (1-based) to write
  std::string pcx_prefix = "race";   // files "<prefix>-<frame>.pcx" in the working directory
  bool close_boards = true;          // Enter is held while a board is up
  void (*extra_pump)() = nullptr;    // also run at every event pump (a key script)
  void (*extra_after_frame)() = nullptr;
};

// Real time, `pace` times faster (the first call fixes the pace): every
// process that runs on it keeps in step with the others in real time.
ClockSource& paced_clock(int pace);

// Once per process: SDL on the dummy drivers, the heap, the window, the timer
// on a virtual clock, the default configuration; the audio device when asked.
void start(const Options& options);
void stop();

// Runs one race in the working directory, which must hold the data set.
RaceResult run(const RaceSettings& settings, const Options& options);

// The pieces of run, for a caller that drives the frames itself (the
// benchmark): the entries, seed and hooks of a race before race_setup, the
// local car's driver once the track is loaded, its keys before each sample,
// and the results after race_teardown.
void begin_race(const RaceSettings& settings, const Options& options);
void drivers_ready();
void press_local_keys();
RaceResult finish_race();

// The golden races the tests compare: every track for two laps with four
// cars and weapons on, one without weapons, one where the local car stands
// still, one where it is not car 0, and every track mirrored.
std::vector<RaceSettings> golden_races();

}  // namespace race_rig
