// The race engine's entry: race_run sets a race up, runs its frames until the
// race is left, and tears it down with the results written back. Each frame
// simulates one step per control sample taken since the previous frame, draws
// once, waits for the next tick and presents.
#pragma once
#include <cstdint>

void race_run(int local_car, int car_count);

// The pieces of race_run, in the order it runs them.
void race_setup(int local_car, int car_count);
// The set-up's loading part, once the track's size is known and the buffers
// exist: the track and the race's pictures, then the cars, the panel, the
// scenery's light levels and texture index and the start lights readied.
void race_load_and_prepare();
// Frame steps 1 to 10: the controls of the frame, its simulation steps and the
// option keys.
void race_frame_simulate();
// One simulation step (race counter 1 advances).
void race_simulate_step();
// After the drawing, race_frame_clock measures the frame and car_advance_frame_state
// moves the cars' per-frame state on.
// Frame step 12: the race-over board once the end counter has passed 300.
void race_frame_check_end();
// Frame step 13: waits for the next tick.
void race_frame_pace();
// Frame step 14: the frame to the screen, plainly or through the warp.
void race_frame_present();
// Frame steps 15 to 18: panel slide, leaving, lost connection, first frame.
void race_frame_after();
void race_teardown();

// The end counter's limit: the race is over once it passes this.
inline constexpr int32_t kRaceEndSteps = 300;

// Test seam: calls at fixed points of a race, so a harness can watch every
// step and frame and read the track before it is freed. Null fields are skipped.
struct RaceHooks {
  void (*after_step)();
  void (*after_frame)();
  void (*before_teardown)();
};
void race_set_hooks(const RaceHooks* hooks);
