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

void postrace_run(int) {}
void career_reset_fortunes() {}
