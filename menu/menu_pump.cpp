/*
 * Runs one turn of menu upkeep and links the network layer to the screens above it through
 * callbacks. The handler table is built once, but its lambdas read g_screens when called, so
 * screens registered later still take effect.
 */
#include "menu/menu_pump.h"

#include "core/timer.h"
#include "menu/msglog.h"
#include "menu/transitions.h"
#include "net/transport.h"
#include "netgame/lobby_net.h"
#include "netgame/presence.h"
#include "records/roster.h"

namespace {

MenuNetScreens g_screens{};

const MpPumpHandlers& pump_handlers() {
  static const MpPumpHandlers h{
      [](const char* text, int kind) {
        // Until a print_line is registered, lines go straight into the message log.
        if (g_screens.print_line)
          g_screens.print_line(text, kind);
        else
          msglog_add(text, kind);
      },
      [] { return career_local_driver_name(); },
      [](int row) -> const char* { return row >= 0 && row < kRosterSize ? Roster[row].name : nullptr; },
      [] {
        if (g_screens.game_ended) g_screens.game_ended();
        // Runs whether or not a game_ended callback is registered.
        career_set_local_player_row(kPlayerStartRow);
      },
      [] {
        if (g_screens.lost) g_screens.lost();
      },
  };
  return h;
}

}  // namespace

void mp_poll_menu_messages() {
  menu_tick();
  mp_pump_network(pump_handlers());
  mp_presence_pump(timer_counter());
}

void menu_open_chat() {
  if (MpConnected && g_screens.chat) g_screens.chat();
}

void menu_set_net_screens(const MenuNetScreens& screens) { g_screens = screens; }
