// Placeholders for screens and records whose code has not been written yet.
// Each one is deleted from here when its own module lands.
#include "frontend/menu_hooks.h"
#include "frontend/transitions.h"

// Without a network connection the menu pump is the menu idle alone.
void mp_poll_menu_messages() { menu_tick(); }
void chat_run() {}
void netconn_toggle() {}
void netopt_menu_run() {}
void join_browse_run() {}
void mp_end_netgame() {}
void mp_results_show() {}
void netopt_default_track_picks() {}
void netopt_reset_track_index() {}


int career_licence_screen(int) { return 0; }
void hub_run() {}
int save_load_game() { return 0; }
void save_write_game() {}
void postrace_run(int) {}
void career_set_first_turn_flags(int) {}
void career_init_roster_keep_colour() {}
void race_set_first_race() {}
int career_finished_flag() { return 0; }
void career_clear_finished_flag() {}
void career_set_local_player_row(int) {}
void career_clear_player_identity() {}
void career_player_set_face_colour(int, int) {}
void career_player_set_face(int) {}
void hub_reset_for_menu_load() {}
