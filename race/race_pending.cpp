// Do-nothing bodies of the race steps whose modules are not written yet.
// Delete each one here when its own module lands.
#include "race/race_pending.h"

#include "core/console.h"
#include "core/heap.h"
#include "core/video.h"
#include "net/transport.h"
#include "race/race_world.h"

void race_update_horns() {}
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
