// A new career: the roster's rows, the player's row, the shop's browsing state
// and the market stock as a career starts, and the way back to "no career running".
#pragma once

// The values of a new career; no drawing. career_init_roster adds the menu palette.
void career_roster_new();
void career_init_roster();
// Back to "no career running": menus, one-shot flags, roster, first race.
void career_reset_new_game();
