// Entry points of the career's other screens that the shop calls: the
// dialogues, the market, the sign-up, the Adversary's challenge, the race
// round trip and the standings. Those not built yet are placeholders in
// career/career_pending.cpp.
#pragma once

// Dialogues: each draws its box (and pays or charges as it is drawn); the
// caller copies the screen and waits with dlg_wait_continue. dlg_race_lost
// copies and waits itself.
void dlg_shop_welcome();
void dlg_lapped();
void dlg_winning_streak_bonus();
void dlg_no_damage_bonus();
void dlg_kill_bonus();
int dlg_pill_run_result();
int dlg_hit_job_result();
int dlg_loan_due();
void dlg_game_over();
void dlg_race_lost();
void dlg_wait_continue();

// Screens that lead to a race; each sets back_from_race when it returns.
void market_menu_run();
void signup_run();
void adversary_challenge_prompt();
void race_trip_run(int cars);

// Standings: rows from..to sorted by points, places 1..count assigned.
void standings_quicksort(int from, int to);
void standings_assign_positions(int count);
