// The extras between signing up and the race: the bought sabotage of the best
// placed rival, and the side-job offers with their rising chance. The rules
// here change the career state only; the screens are sabotage_execute and
// sidejob_offer.
#pragma once
#include <cstdint>

inline constexpr int32_t kOfferChanceStart = 5;
inline constexpr int32_t kOfferChanceMax = 97;

// The four roster rows of the player's race; false when the player has no race.
bool sidejob_race_rows(int (&rows)[4]);

// Computer drivers start every race repaired (single player only).
void sabotage_repair_rivals();
// True when the player's bought sabotage strikes: single player, weapons on,
// the player does not lead alone, and he bought it.
bool sabotage_due();
// The best placed rival of the player's race (the first in grid order on a
// tie); never the player's own row. -1 when there is none.
int sabotage_victim();
// Reseeds the game's random sequence from the millisecond clock and damages
// the victim by 25..49 percent; returns the damage.
int32_t sabotage_strike(int victim);

// The reward level of a job for the player's car: 1 for a Deliverator up to 6 for a Vagabond.
int32_t sidejob_level();
// Step one of an offer: draws whether a job is offered. Without one the chance
// climbs by 2 up to 97; with one it falls back to 5.
bool sidejob_roll();
// Draws whether the job is a pill run (true) or a hit job.
bool sidejob_pick_pill_run();
// Draws slots of the race until one holds a rival: the hit job's target row, or
// -1 when every slot is the player's.
int sidejob_pick_target();
// The player's yes: the job stored for the race and its outcome.
void sidejob_accept(bool pill_run, int target);

// The sign-up's extras, drawn and waited for. sabotage_execute returns 1 when
// the sabotage struck and its box was shown; sidejob_offer returns 1 when an
// offer was shown, whatever the answer.
int sabotage_execute();
int sidejob_offer();
