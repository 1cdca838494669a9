#include "app/wiring.h"

#include "career/career_menu.h"
#include "career/race_trip.h"
#include "core/exit.h"
#include "core/palette.h"
#include "frontend/main_menu.h"
#include "frontend/slideshow.h"
#include "menu/menu.h"
#include "menu/menu_pump.h"
#include "net/transport.h"
#include "netscreens/netscreens.h"
#include "sound/control.h"

namespace {

void close_network_if_up() {
  if (MpConnected) net_shutdown();
}

}  // namespace

void app_register_layers() {
  // The engine core: the music fade's volume, and the network on every way out.
  pal_set_volume_sink(snd_set_master_volume);
  exit_set_network_closer(close_network_if_up);
  // The main menu's entries into the career and the network game, and the
  // preview that the idle main menu opens.
  main_menu_set_entries({menu_run_start_racing, menu_run_multiplayer});
  menu_set_idle_screen(preview_run);
  // The network screens behind every menu loop's pump and F1.
  menu_set_net_screens({mp_chat_print_line, mp_end_netgame, chat_run, netconn_lost});
  // The network game's standing after each of its races, and the ways out of
  // its waits.
  race_trip_set_net_screens({netgame_after_race, netgame_ask_abort, netgame_player_gone});
}
