// Entry points of screens and records outside the menus proper that the menus
// call: the network pump and chat, the career screens and flags, and the
// Configure, hall-of-fame, credits and preview screens.
#pragma once
#include <cstdint>

// Network game (menu pump, chat, connection, options, browser, end, results).
void mp_poll_menu_messages();
void chat_run();
void netconn_toggle();
void netopt_menu_run();
void join_browse_run();
void mp_end_netgame();
void mp_results_show();
void netopt_default_track_picks();  // places 1-4 = tracks 0, 7, 5, 3; four network tracks
void netopt_reset_track_index();
int netopt_track_pick(int index);  // the track id of the network game's race `index` (1-4)
// The waiting line of a network race start, blinking, and the strip under it restored.
void mp_blink_waiting();
void mp_restore_wait_strip();
// The per-tick beacon that keeps a network game marked in use while its menus run.
void net_in_use_tick();

// Front-end screens of their own.
void menu_run_configure();
void hof_show();
void credits_show();
void preview_run();

// Career.
int career_licence_screen(int new_career);  // 1 accepted, 0 left with Esc
void hub_run();
int save_load_game();  // 1 when a game was loaded
void save_write_game();
void postrace_run(int mode);
void career_set_first_turn_flags(int on);  // the four one-shot flags of a new career
void race_set_first_race();  // the next race opens with the welcome board
int career_finished_flag();
void career_clear_finished_flag();
void career_set_local_player_row(int row);
void career_clear_player_identity();  // the player's face 0 and empty name
void career_player_set_face_colour(int face, int colour);
void career_player_set_face(int face);
void hub_reset_for_menu_load();  // hub cursor, dealer car and animation counters

// The menus' use of the sound interface (frontend/menu_sound.cpp).
void menu_sound_load_and_start();  // the menu modules, volumes, order 45, 22050 Hz, music on
void menu_sound_restart_music(int32_t position);
void menu_sound_seek(int32_t position);
void menu_sound_effect(int sample);  // slot 1, offset 0, effect volume, pitch 2.5, centre
