// Entry points of the career's other screens that the shop calls: the
// dialogues, the market, the sign-up, the Adversary's challenge, the race
// round trip and the standings. Those not built yet are placeholders in
// career/career_pending.cpp.
#pragma once

#include "career/dialogues.h"
#include "career/market_screen.h"

// Screens that lead to a race; each sets back_from_race when it returns (the
// market among them, market_screen.h).
void signup_run();
void adversary_challenge_prompt();
void race_trip_run(int cars);

// Standings: rows from..to sorted by points, places 1..count assigned.
void standings_quicksort(int from, int to);
void standings_assign_positions(int count);
