#include "race_drivers.h"

#include "core/console.h"
#include "core/keyboard.h"
#include "local_driver.h"
#include "race/car_params.h"
#include "race/race_loop.h"
#include "race/race_world.h"
#include "records/career_state.h"

namespace {

bool g_racing = false;  // between a race's first frame and its teardown
bool g_enter_held = false;
int g_races = 0;
race_rig::LocalComputerDriver g_driver;

void after_frame() {
  if (g_racing) return;
  g_racing = true;
  g_driver.reset();
  con_printf("harness: race started %d track %s cars %d laps %d\n", ++g_races, RaceSetupIn.track_name,
             Race.state.car_count, RaceSetupIn.laps);
}

void before_teardown() {
  if (g_racing) {
    // The local car's outcome as the race leaves it, for scripts and tests to
    // check the career's bookkeeping against.
    const int local = Race.state.local_car;
    const int damage = race_damage_percent(Race.params[local].health);
    con_printf("harness: race over %d local %d place %d lapped %d units %d damage %d\n", g_races, local,
               Race.cars[local].position, CareerEventFlags.lapped, Race.params[local].money_units, damage);
  }
  g_racing = false;
  race_rig::press_controls(0);
}

}  // namespace

void race_drivers_install() {
  static const RaceHooks hooks = {nullptr, after_frame, before_teardown};
  race_set_hooks(&hooks);
}

void race_drivers_pump() {
  const RaceState& s = Race.state;
  // A board of a running race waits for Enter: the welcome on the first
  // frame, the race-over board once the end counter has run out, the board
  // of a network race whose connection was lost.
  const bool live = s.car_count > 0 && s.leave_state == 0;
  const bool lost = s.car_count > 0 && s.leave_state == -1 && s.connection_lost;
  const bool board =
      lost || (live && ((s.frame_count == 1 && RaceSetupIn.first_race) || s.end_counter > kRaceEndSteps));
  if (board || g_enter_held) KeyState[kScanEnter] = board ? 1 : 0;
  g_enter_held = board;
  if (!g_racing) return;
  // The local driver also takes the turbo out of the straights.
  int32_t bits = g_driver.controls(s.local_car);
  if ((bits & ctl::kAccelerate) && !(bits & (ctl::kLeft | ctl::kRight))) bits |= ctl::kTurbo;
  race_rig::press_controls(bits);
}
