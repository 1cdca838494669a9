// The hall of fame (ten careers finished in the fewest races) and the browser
// of track records (best lap per car model on each of the 18 tracks).
#pragma once
#include <cstdint>
#include <string>

#include "core/config.h"

// "See Hall Of Fame": the hall of fame, then the track-record browser.
void hof_show();
// The end of a career: enters the player's driver record (name, races driven)
// with the current difficulty when the career qualifies, saves at once, shows
// the table and waits for a key. The caller puts its closing lines into the
// message log first.
void hof_enter_and_show();
// Draws the records of one track id into the DrawTarget.
void trackrec_show(int track);

// The place a career of `races` takes (0..9), or -1 when it does not enter:
// a tie never displaces a row.
int hof_place_for(const HallOfFameRow rows[kHallRows], int32_t races);
// Moves rows place..8 down one (row 9 drops out) and writes the new row, its
// name cut to 12 bytes and upper-cased.
void hof_insert(HallOfFameRow rows[kHallRows], int place, const char* name, int32_t races, int32_t difficulty);
// A name field of the tables (12 bytes, not always terminated), upper-cased.
std::string hof_display_name(const char (&field)[12]);
// The difficulty's name in capitals; values outside 0..2 are brought into range.
const char* hof_difficulty_name(int32_t difficulty);
// "mm:ss.hh", each part at least two digits.
std::string trackrec_time_text(int32_t minutes, int32_t seconds, int32_t hundredths);
// The browser position after one step of -1 or +1, wrapping over 0..17.
int trackrec_step(int position, int step);
