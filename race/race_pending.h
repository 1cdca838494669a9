// The race steps of modules still to be written; each moves to its own
// module's header when that module lands (race_pending.cpp holds their bodies
// until then).
#pragma once

// Simulation steps.
void ai_drive_car(int car);
void ai_catchup_speeds();
void car_collide_all();
// Per car at the end of every simulation step: contact timers, contact damage
// and the local car's crash sound.
void car_contact_bookkeeping();
void car_update_tyre_marks();
void weapon_mines_update();
void ped_hit_by_car();
void pickup_collect();
void weapon_fire_gun();
void race_update_horns();
void pickup_spawn_update();
void obstacles_init();
void track_rotate_180();
void race_check_cheats();
void race_ctrl_alt_del_exit();

// Drawing steps.
void ped_animate_draw();
void fx_draw_mine_explosions();
void hud_draw_pickup_labels();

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

// Test seam until the computer drivers exist: a stand-in that writes a
// computer car's controls for the current step. Null drives nothing.
void ai_set_stand_in(void (*drive)(int car));
