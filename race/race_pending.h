// The race steps of modules still to be written; each moves to its own
// module's header when that module lands (race_pending.cpp holds their bodies
// until then).
#pragma once

// Simulation steps.
void race_update_horns();
void track_rotate_180();
void race_check_cheats();
void race_ctrl_alt_del_exit();

// Boards, transitions and screens.
void race_show_message(int n);
void race_board_show(int auto_close);
void race_board_show_mp(int waiting);
void race_info_screen();
void race_screenshot_pcx();
void race_fade_out_menu();
void pal_fade_prepare_black();
void race_intro();
void race_exit_effect();
void vid_clear_present();

// Network race streams and synchronisation.
void race_net_exchange_start();
void race_net_start_barrier(int tag);
void mp_reset_queues();
void net_race_receive();
void net_race_send_state();
