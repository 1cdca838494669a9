/*
 * Decides the sabotage and the side jobs from the player's race grid, the roster and the random
 * sequence, without drawing. The rival functions get their candidates from sidejob_race_rows,
 * which needs a signed-up player and reads all four slots, so the grid must be filled first.
 * Results go into the rivals' damage and into SideJobState, which holds the offer chance between
 * turns and the accepted job.
 */
#include "career/sidejobs.h"

#include <cstring>

#include "core/clib.h"
#include "core/clock.h"
#include "net/transport.h"
#include "records/career_state.h"
#include "records/roster.h"

bool sidejob_race_rows(int (&rows)[4]) {
  int c = SignupGrid.player_class;
  if (c < 0 || c > 2) return false;
  // A grid value outside the roster is replaced by the player's row, so the callers' test for the
  // player skips it as well.
  for (int k = 0; k < 4; ++k) rows[k] = SignupGrid.grid[c][k] < kRosterSize ? SignupGrid.grid[c][k] : GameFlags.player_index;
  return true;
}

void sabotage_repair_rivals() {
  int rows[4];
  if (MpConnected || !sidejob_race_rows(rows)) return;
  for (int r : rows)
    if (r != GameFlags.player_index) Roster[r].damage = 0;
}

bool sabotage_due() {
  return !MpConnected && GameFlags.weapons_on == 1 && !career_player_leads_alone() && career_player().sabotage == 1;
}

int sabotage_victim() {
  int rows[4];
  if (!sidejob_race_rows(rows)) return -1;
  int victim = -1;
  // The strict comparison keeps the earlier slot on a tie: places 7, 3, 3 give the second slot.
  for (int r : rows)
    if (r != GameFlags.player_index && (victim < 0 || Roster[r].place < Roster[victim].place)) victim = r;
  return victim;
}

int32_t sabotage_strike(int victim) {
  clib_srand(sys_ticks());
  // The remainder 0..24 plus 25 gives 25..49.
  int32_t damage = clib_rand() % 25 + 25;
  if (victim >= 0 && victim < kRosterSize) Roster[victim].damage = damage;
  return damage;
}

// Car model 0 gives level 6 and model 5 gives level 1, so a weaker car earns the higher level.
int32_t sidejob_level() { return 6 - career_player().car_model; }

bool sidejob_roll() {
  int r = clib_rand() % 100;
  // At chance 5 the draws 0..4 win. With weapons off every draw counts as a miss, yet the chance
  // still climbs.
  if (!(r < SideJobState.offer_chance && GameFlags.weapons_on)) {
    if (SideJobState.offer_chance < kOfferChanceMax) SideJobState.offer_chance += 2;
    return false;
  }
  SideJobState.offer_chance = kOfferChanceStart;
  return true;
}

bool sidejob_pick_pill_run() { return clib_rand() % 100 < 50; }

int sidejob_pick_target() {
  int rows[4];
  if (!sidejob_race_rows(rows)) return -1;
  bool any = false;
  for (int r : rows) any |= r != GameFlags.player_index;
  // Without this exit the loop below would never end when every slot holds the player's row.
  if (!any) return -1;
  for (;;) {
    int r = rows[clib_rand() % 4];
    if (r != GameFlags.player_index) return r;
  }
}

void sidejob_accept(bool pill_run, int target) {
  if (pill_run) {
    SideJobState.pill_reward = sidejob_level();
    return;
  }
  SideJobState.hit_reward = sidejob_level();
  SideJobState.hit_target = target;
  // Clearing the field and copying one byte less than its size keeps the name terminated, even
  // when it is cut.
  std::memset(SideJobState.hit_target_name, 0, sizeof SideJobState.hit_target_name);
  if (target >= 0 && target < kRosterSize)
    std::strncpy(SideJobState.hit_target_name, Roster[target].name, sizeof SideJobState.hit_target_name - 1);
}
