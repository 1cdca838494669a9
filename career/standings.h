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

// The standings table's row i at y kStandingsTopY + kStandingsRowPitch * i, in
// kFontMedium: the place ends at kStandingsPlaceRight, the name starts at
// kStandingsNameX, the points end at kStandingsPointsRight.
inline constexpr int kStandingsTopY = 87, kStandingsRowPitch = 19;
inline constexpr int kStandingsPlaceRight = 62, kStandingsNameX = 66, kStandingsPointsRight = 200;
void standings_draw_table(int n);

// The statistics screen's panel from kStatsPanelX; each line in
// kFontSmallHighlight, a label at kStatsLabelX and its value after ": " at
// kStatsValueX.
inline constexpr int kStatsPanelX = 354;
inline constexpr int kStatsLabelX = 360, kStatsValueX = 526;
struct StatsLine {
  int y;
  const char* label;
};
inline constexpr int kStatsCareerLineCount = 5, kStatsRaceLineCount = 8;
inline constexpr StatsLine kStatsCareerLines[kStatsCareerLineCount] = {
    {115, "Position"}, {138, "Races won"}, {161, "Total races"}, {184, "Total income"}, {207, "Total money"}};
// The race just driven: its title, then its lines.
inline constexpr int kStatsRaceTitleY = 247;
inline constexpr StatsLine kStatsRaceLines[kStatsRaceLineCount] = {
    {270, "Placing"},        {293, "Race income"}, {316, "Bonus income"}, {339, "Total race income"},
    {362, "Number of laps"}, {385, "Race time"},   {408, "Best lap"},     {431, "Best lap ever"}};
// The title of a single-player race's section: the track's name and its
// class, or the final race's for track -1.
std::string stats_race_title(int track, int race_class);
// Composes the statistics (not shown); with a race just driven also its
// section, updating the track record; then forgets the race.
void stats_show();
