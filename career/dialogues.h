// The career's dialogue boxes: a portrait, ten lines and CONTINUE. Those that
// pay or charge settle as they are drawn. Each only draws; the caller copies
// the screen and waits with dlg_wait_continue (dlg_race_lost waits itself).
#pragma once

void dlg_shop_welcome();
void dlg_lapped();
void dlg_winning_streak_bonus();
void dlg_no_damage_bonus();
void dlg_kill_bonus();
int dlg_pill_run_result();  // returns 0
int dlg_hit_job_result();   // returns 0
int dlg_loan_due();         // returns 0
void dlg_game_over();
void dlg_race_lost();
void dlg_market_intro();
// Waits for Esc or Enter with the Continue spinner turning; a key held when
// the box opens is not taken for the first eleven turns.
void dlg_wait_continue();
