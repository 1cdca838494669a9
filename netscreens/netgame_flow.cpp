// The start of a network game (the players agree on their numbers and swap
// their driver records) and its end (the menus come back and the node returns
// to the lobby).
#include <cstring>
#include <string>

#include "career/new_career.h"
#include "career/shop_hub.h"
#include "core/timer.h"
#include "core/video.h"
#include "frontend/main_menu.h"
#include "menu/menu.h"
#include "menu/menu_pump.h"
#include "menu/msglog.h"
#include "net/transport.h"
#include "netgame/lobby_net.h"
#include "netgame/lobby_rules.h"
#include "netgame/netgame.h"
#include "netscreens/netscreens.h"
#include "records/career_state.h"
#include "records/roster.h"
#include "records/track_tables.h"

namespace {

// A barrier round is two pump calls, two ticks.
constexpr int kBarrierRounds = kMpSilenceTicks / 2;

NetgameHubRunner g_hub_runner = nullptr;

// Ends a start that a player never reached: everyone still waiting learns it
// from the abort, and this node goes back to the lobby.
void give_up_start(int game) {
  if (NetGameNumber != game) return;  // the game ended meanwhile (another player aborted)
  msglog_add(mp_text::kConnectionLost, 0);
  mp_send_notice(mp_text::kConnectionLost, kMsgNetgameAbort);
  menu_draw_messages();
  vesa_copy_lower();
  mp_end_netgame();
}

}  // namespace

void netgame_set_hub_runner(NetgameHubRunner runner) { g_hub_runner = runner; }

void netgame_run_hub() {
  if (g_hub_runner)
    g_hub_runner();
  else
    hub_run();
}

int netgame_start(int32_t money) {
  const int game = NetGameNumber;
  menu_apply_event(MenuEvent::NetGameStarted, NetMode);
  career_update_leader_flag();
  NetgameRaceIndex = 0;
  MenuAbortFlag = 0;
  CareerEventFlagsRec& f = CareerEventFlags;
  f.win_streak = f.no_damage_bonus = f.all_wrecked_bonus = 0;
  f.netgame_races = NetTrackPicks.count;
  f.netgame_races_done = f.netgame_over = f.netgame_race_skipped = 0;
  for (int p = 0; p < 4; ++p) SlotOrder[p] = static_cast<uint8_t>(p);

  // Each round keeps the menus serviced; the wait ends when the game does.
  auto round = [game] {
    mp_poll_menu_messages();
    mp_poll_menu_messages();
    return NetGameNumber == game;
  };
  const DriverRecord local = career_player();
  const int slot = mp_netgame_exchange(GameFlags.net_player_count, Roster, local, money, round, kBarrierRounds);
  if (slot < 0) {
    give_up_start(game);
    return 0;
  }
  SignupGrid.player_slot = slot;
  GameFlags.player_index = slot;

  msglog_add(mp_text::first_track(track_name(netopt_track_pick(1))).c_str(), 0);
  menu_draw_messages();
  vesa_copy_lower();
  return 1;
}

void mp_end_netgame() {
  menu_apply_event(MenuEvent::NetGameEnded, NetMode);
  if (MpMenuShown) {
    menu_draw(2, 1);
    MenuAbortFlag = 0;
    career_init_roster();
    vesa_copy_screen();
  }
  if (NetMode == kNetModeIpx) {
    const int game = NetGameNumber;
    if (!mp_reopen(0)) mp_fatal_error_exit();
    if (MpConnected) {
      timer_clear_callback();
      if (game >= 1 && game <= kNetGameRows) net_broadcast_in_use(0, game);
    }
  }
  MpConnected = 1;
}

void netgame_after_race() {
  mp_results_show();
  if (CareerEventFlags.netgame_over) mp_end_netgame();
}
