// The Start Racing menu of the main menu: a new career through the licence
// card, ending the current one, the standings, loading and saving a game.
#pragma once

void menu_run_start_racing();
// Standings from the Start Racing menu: the menu fades out, the statistics
// show, and the menu fades back in.
void menu_fade_return();
