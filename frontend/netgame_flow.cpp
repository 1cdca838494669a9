// The start of a network game (the players agree on their numbers and swap
// their driver records) and its end (the menus come back and the node returns
// to the lobby).
#include <cstring>
#include <string>

#include "career/career_state.h"
#include "career/roster.h"
#include "core/timer.h"
#include "core/video.h"
#include "frontend/main_menu.h"
#include "frontend/menu.h"
#include "frontend/menu_hooks.h"
#include "frontend/msglog.h"
#include "frontend/netscreens.h"
#include "net/lobby_net.h"
#include "net/lobby_rules.h"
#include "net/netgame.h"
#include "net/transport.h"
#include "race/track_tables.h"

static_assert(sizeof(DriverRecord) == 108, "a driver record travels as 108 bytes");

namespace {

constexpr uint8_t kTagPlayerNumbers = 4;
constexpr uint8_t kTagDriverRecords = 1;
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
  const int wanted = GameFlags.net_player_count;
  menu_apply_event(MenuEvent::NetGameStarted, NetMode);
  career_update_leader_flag();
  // Each round keeps the menus serviced; the wait ends when the game does.
  auto round = [game] {
    mp_poll_menu_messages();
    mp_poll_menu_messages();
    return NetGameNumber == game;
  };

  if (!mp_barrier_rounds(kTagPlayerNumbers, wanted, nullptr, 0, round, kBarrierRounds)) {
    give_up_start(game);
    return 0;
  }
  const int slot = net_order_nodes(0, nullptr);
  SignupGrid.player_slot = slot;
  if (GameFlags.player_index != slot) {
    Roster[slot] = career_player();
    GameFlags.player_index = slot;
  }

  NetgameRaceIndex = 0;
  MenuAbortFlag = 0;
  CareerEventFlagsRec& f = CareerEventFlags;
  f.win_streak = f.no_damage_bonus = f.all_wrecked_bonus = 0;
  f.netgame_races = NetTrackPicks.count;
  f.netgame_races_done = f.netgame_over = f.netgame_race_skipped = 0;
  netgame_reset_player(Roster[slot], money);
  for (int p = 0; p < 4; ++p) SlotOrder[p] = static_cast<uint8_t>(p);

  uint8_t* rows[4];
  for (int p = 0; p < 4; ++p) rows[p] = reinterpret_cast<uint8_t*>(&Roster[p]);
  if (!mp_barrier_rounds(kTagDriverRecords, wanted, rows[slot], sizeof(DriverRecord), round, kBarrierRounds)) {
    give_up_start(game);
    return 0;
  }
  net_order_nodes(sizeof(DriverRecord), rows);
  for (int p = 0; p < wanted && p < 4; ++p)
    if (p != slot) netgame_check_record(Roster[p]);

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
