/*
 * Turns a class's signup grid into a finishing order and then into points. results_finishing_order
 * fills the roster rows from first to last, and results_score reads the first three of them and
 * adds points straight into the roster, so the order must be built before scoring. Sorting a class
 * rearranges the shared SignupGrid itself, not a copy.
 */
#include "career/results.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "career/race_trip.h"
#include "race/race_world.h"
#include "records/career_state.h"
#include "records/roster.h"

namespace {

constexpr int32_t kPoints[kRaceClasses][3] = {{3, 2, 1}, {5, 3, 1}, {10, 7, 4}};

int32_t model_at(int race_class, int i) {
  return Roster[std::min<int>(SignupGrid.grid[race_class][i], kRosterSize - 1)].car_model;
}

}  // namespace

int32_t results_points(int race_class, int place) {
  if (race_class < 0 || race_class >= kRaceClasses || place < 1 || place > 3) return 0;
  return kPoints[race_class][place - 1];
}

const char* results_format_plus(int n) {
  static char text[16];
  std::snprintf(text, sizeof text, "+%d", n);
  return text;
}

void results_sort_entrants(int lo, int hi, int race_class) {
  uint8_t* grid = SignupGrid.grid[race_class];
  for (;;) {
    int i = lo, j = hi;
    const int32_t pivot = model_at(race_class, (lo + hi) / 2);
    do {
      while (model_at(race_class, i) < pivot) ++i;
      while (pivot < model_at(race_class, j)) --j;
      // Equal indices go through here too: the self-swap changes nothing, but the step drops the
      // middle element from both remaining parts.
      if (i <= j) {
        std::swap(grid[i], grid[j]);
        ++i;
        --j;
      }
    } while (i < j);
    if (lo < j) results_sort_entrants(lo, j, race_class);
    if (i >= hi) return;
    lo = i;
  }
}

void results_finishing_order(int race_class, int order[kGridCars]) {
  const uint8_t* grid = SignupGrid.grid[race_class];
  if (SignupGrid.player_class == race_class) {
    const bool valid = race_places_valid(RaceEntries, kGridCars);
    for (int k = 0; k < kGridCars; ++k) order[valid ? RaceEntries[k].place - 1 : k] = grid[k];
    return;
  }
  results_sort_entrants(0, kGridCars - 1, race_class);
  // Models 2, 5, 1, 3 sort to 1, 2, 3, 5; read backwards, the 5 finishes first.
  for (int k = 0; k < kGridCars; ++k) order[k] = grid[kGridCars - 1 - k];
}

// Points are added, not set, so a second call pays twice. A place that fails to score is not
// passed down.
void results_score(int race_class, const int order[kGridCars], bool scored[3]) {
  const int me = std::clamp(GameFlags.player_index, 0, kRosterSize - 1);
  for (int p = 0; p < 3; ++p) {
    DriverRecord& d = Roster[std::clamp(order[p], 0, kRosterSize - 1)];
    scored[p] = d.damage != 100 && !(order[p] == me && CareerEventFlags.lapped);
    if (scored[p]) d.points += results_points(race_class, p + 1);
  }
}
