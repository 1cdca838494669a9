/*
 * Sorts the roster by points, hands out places and keeps a track's best lap. The quicksort leaves
 * the lowest score first; standings_assign_positions then reverses the rows and numbers them from
 * the top. GameFlags.player_index is moved along with the player's row at every step, and in a
 * network game the sort also moves the race entries and slot numbers tied to the rows.
 */
#include "career/standings.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/clib.h"
#include "frontend/halloffame.h"
#include "net/transport.h"
#include "netgame/netgame.h"
#include "race/race_world.h"
#include "records/roster.h"

namespace {

void swap_rows(int a, int b) {
  std::swap(Roster[a], Roster[b]);
  int32_t& me = GameFlags.player_index;
  if (me == a)
    me = b;
  else if (me == b)
    me = a;
  // Network players race as the entries of their row numbers, and their slots name their rows.
  if (!MpConnected) return;
  if (a < kRaceCars && b < kRaceCars) std::swap(RaceEntries[a], RaceEntries[b]);
  for (uint8_t& row : SlotOrder) {
    if (row == a)
      row = static_cast<uint8_t>(b);
    else if (row == b)
      row = static_cast<uint8_t>(a);
  }
}

// Puts a time into hundredths so that two can be compared as one number: 1:02.50 becomes 6250.
int32_t time_value(int32_t m, int32_t s, int32_t h) { return m * 6000 + s * 100 + h; }

}  // namespace

void standings_quicksort(int lo, int hi) {
  lo = std::max(lo, 0);
  hi = std::min(hi, kRosterSize - 1);
  while (lo < hi) {
    int i = lo, j = hi;
    // The pivot is a copy of the points, because the row it came from may be swapped away during
    // the pass.
    const int32_t pivot = Roster[(lo + hi) / 2].points;
    do {
      while (Roster[i].points < pivot) ++i;
      while (pivot < Roster[j].points) --j;
      if (i <= j) {
        swap_rows(i, j);
        ++i;
        --j;
      }
    } while (i < j);
    // Recursion handles the left part, while the loop carries on with the right part by moving lo.
    if (lo < j) standings_quicksort(lo, j);
    lo = i;
  }
}

void standings_reverse(int n) {
  n = std::clamp(n, 0, kRosterSize);
  std::reverse(Roster, Roster + n);
  if (GameFlags.player_index >= 0 && GameFlags.player_index < n) GameFlags.player_index = n - 1 - GameFlags.player_index;
}

void standings_assign_positions(int n) {
  n = std::clamp(n, 0, kRosterSize);
  standings_reverse(n);
  if (n > 0) Roster[0].place = 1;
  // Each row is compared with the one before it, so the rows must already be sorted: points 90,
  // 70, 70, 40 give places 1, 2, 2, 4.
  for (int i = 1; i < n; ++i) Roster[i].place = Roster[i].points == Roster[i - 1].points ? Roster[i - 1].place : i + 1;
  // standings_reverse moves neither RaceEntries nor SlotOrder, so a network game turns the rows
  // back to match them; the places stay assigned, with the best driver last.
  if (MpConnected) standings_reverse(n);
}

void standings_sort_all() {
  standings_quicksort(0, kRosterSize - 1);
  standings_assign_positions(kRosterSize);
}

std::string standings_time_text(int32_t minutes, int32_t seconds, int32_t hundredths) {
  return trackrec_time_text(minutes, seconds, hundredths);
}

bool stats_update_record(TrackRecordRec& record, int32_t best_min, int32_t best_sec, int32_t best_hund,
                         const char* name) {
  const int32_t best = time_value(best_min, best_sec, best_hund);
  const int32_t stored = time_value(record.minutes, record.seconds, record.hundredths);
  // Zero means no lap on one side and no record on the other. With 6250 stored, 6180 replaces it
  // and an equal 6250 does not.
  if (!((best != 0 && best < stored) || (stored == 0 && best > 0))) return false;
  std::memset(record.holder, 0, sizeof record.holder);
  std::strncpy(record.holder, name, sizeof record.holder - 1);
  clib_strupr(record.holder);
  record.minutes = best_min;
  record.seconds = best_sec;
  record.hundredths = best_hund;
  return true;
}
