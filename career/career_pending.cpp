// Placeholders for the career screens whose code has not been written yet.
// Each one is deleted from here when its own module lands. The screens that
// lead to a race say so on the console and return as if the race had been
// run, so that the shop goes on to its entry sequence.
#include "career/career_hooks.h"
#include "career/career_state.h"
#include "core/console.h"

namespace {

void back_without_race(const char* screen) {
  con_printf("[Vrumm] %s: no race yet, back to the shop.\n", screen);
  CareerEventFlags.back_from_race = 1;
}

}  // namespace

void signup_run() { back_without_race("Race sign-up"); }
void adversary_challenge_prompt() { back_without_race("Adversary's challenge"); }
void race_trip_run(int) { con_printf("[Vrumm] Race trip: no race yet, back to the shop.\n"); }

void standings_quicksort(int, int) {}
void standings_assign_positions(int) {}
