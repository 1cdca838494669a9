// Do-nothing bodies of the race steps whose modules are not written yet.
// Delete each one here when its own module lands.
#include "race/race_pending.h"

#include "core/console.h"
#include "core/heap.h"
#include "core/video.h"
#include "net/transport.h"
#include "race/car_wheels.h"
#include "race/race_world.h"

namespace {
void (*g_ai_stand_in)(int) = nullptr;
}  // namespace

void ai_set_stand_in(void (*drive)(int car)) { g_ai_stand_in = drive; }
void ai_drive_car(int car) {
  if (g_ai_stand_in) g_ai_stand_in(car);
}
void ai_catchup_speeds() {}
void car_collide_all() {}
void car_contact_bookkeeping() {}
// Until the tyre marks land the step only places the wheel points, which the
// lap counting reads.
void car_update_tyre_marks() {
  for (int i = 0; i < Race.state.car_count; ++i) {
    car_place_wheels(i);
    car_wheels_settle(i);
  }
}
void weapon_mines_update() {}
void ped_hit_by_car() {}
void pickup_collect() {}
void weapon_fire_gun() {}
void race_update_horns() {}
void pickup_spawn_update() {}
void obstacles_init() {}
void track_rotate_180() {}
void race_check_cheats() {}
// The race's exit handler is needed from the first race on: without it a
// closed window would go unanswered until the race ends.
void race_ctrl_alt_del_exit() {
  if (MpConnected) net_shutdown();
  sys_shutdown();
  vid_mode_off();
  con_printf("RUINWAY Exit: CTRL+ALT+DEL pressed!\n");
  sys_exit(112);
}

void ped_animate_draw() {}
void fx_draw_mine_explosions() {}
void hud_draw_pickup_labels() {}

void race_show_message(int) {}
void race_board_show(int) {}
void race_board_show_mp(int) {}
void race_info_screen() {}
void race_screenshot_pcx() {}
void race_fade_out_menu() {}
void pal_fade_prepare_black() {}
void race_intro() {}
void race_exit_effect() {}
void vid_clear_present() {}

void race_net_exchange_start() {}
void race_net_start_barrier(int) {}
void mp_reset_queues() {}
void net_race_receive() {}
void net_race_send_state() {}
