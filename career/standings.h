// The roster kept in standings order: sorted by points, best first, with
// shared places for equal points; the 20-row standings table; and the
// player's statistics screen, which also keeps the track record of the race
// just driven.
#pragma once
#include <cstdint>
#include <string>

#include "core/config.h"

// Rows lo..hi by points, ascending (the game's own quicksort; the player's
// index follows his row; in a network game the race entries follow too).
void standings_quicksort(int lo, int hi);
void standings_reverse(int n);
// Rows 0..n-1 best first with their places: equal points share a place and
// the next distinct score skips (1, 2, 2, 4).
void standings_assign_positions(int n);
// The standings after a turn: the whole roster sorted, places assigned.
void standings_sort_all();

// A lap time as minutes ":" seconds "." hundredths, at least two digits each.
std::string standings_time_text(int32_t minutes, int32_t seconds, int32_t hundredths);
// Takes the best lap into the record when it beats it, or when there is no
// record and a lap was completed; the holder is `name` upper-cased.
bool stats_update_record(TrackRecordRec& record, int32_t best_min, int32_t best_sec, int32_t best_hund,
                         const char* name);

void standings_draw_table(int n);
// Composes the statistics (not shown); with a race just driven also its
// section, updating the track record; then forgets the race.
void stats_show();
