// After a single-player turn: the three race results, the standings and the
// statistics, the leader check with the Adversary's introduction; the
// Adversary's challenge and the end of a career; and the fortune teller's
// messages in the message log.
#pragma once

inline constexpr int kFortuneMessages = 19;
inline constexpr int kFortuneLines = 4;
extern const char* const kFortuneTexts[kFortuneMessages][kFortuneLines];
extern const char* const kVictoryLines[kFortuneLines];

// One message not shown since the last full round, with an empty line before
// and after it; after all nineteen the round starts again.
void fortune_random_message();
void fortune_final_message();
// Every message unshown again, as at start-up.
void career_reset_fortunes();
// Messages shown in the current round (for the rotation's tests).
int fortune_shown_count();
bool fortune_was_shown(int message);

// Mode 0 after a driven race, 1 after a turn without the player, 2 the
// statistics alone (from the Start Racing menu).
void postrace_run(int mode);
// The leader check after a driven turn: whether the Adversary's introduction
// is due now, and the sole-leader memory updated.
bool postrace_leader_check();

void adversary_challenge_prompt();
void endgame_run();

// The finished career's reset after a won final race: one-shot flags, menus,
// a fresh roster, the welcome board, and the finished flag for the menus.
void career_finish_after_final_win();
