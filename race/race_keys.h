// The keys the race loop answers between frames: screenshot, info screen and
// pause, the option toggles, and Esc to leave.
#pragma once
#include <cstdint>

// Frame step 10, and the race-time cheat words.
void race_handle_keys();
// Frame step 16: Esc (or a peer leaving a network race) opens the quit board.
void race_check_leave();

// Where the music waits while the race is paused, by the track's archive digit.
int32_t race_pause_music_position(const char* track_name);
