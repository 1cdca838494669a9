// Checkpoints, laps, race positions, finishing, the local car's lap times and
// records, the lapped warning, the order of wrecked cars, and the demotion of
// a player who quits.
#pragma once
#include <cstdint>

// Checkpoint zone of the 4 x 4 cell under a track point; 0 (no zone) outside
// the map, each of column and row checked on its own.
int checkpoint_zone_at(double x, double y);

// Every simulation step, after the tyre-mark step has placed the wheel points.
void race_update_progress();
// Every simulation step after race_update_progress.
void race_order_wrecked_cars();
// When the player confirms quitting a single-player race.
void race_demote_aborting_player();

// Lap cues on slot 2.
namespace lap_sound {
inline constexpr int kLastLap = 2, kRecord = 4, kLapped = 22, kSpecialWins = 31;
inline constexpr int32_t kCountdown = 210;  // ticks from the last lap's start to its record cue
}  // namespace lap_sound
