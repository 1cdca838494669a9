// The start of a network game (the players agree on their numbers and swap
// their driver records) and its end (the menus come back and the node returns
// to the lobby).
#include <cstring>
#include <string>
#include <vector>

#include "career/new_career.h"
#include "career/shop_hub.h"
#include "core/draw.h"
#include "core/font.h"
#include "core/keyboard.h"
#include "core/timer.h"
#include "core/video.h"
#include "frontend/main_menu.h"
#include "menu/menu.h"
#include "menu/menu_gfx.h"
#include "menu/menu_pump.h"
#include "menu/menu_res.h"
#include "menu/msglog.h"
#include "menu/transitions.h"
#include "menu/widgets.h"
#include "net/transport.h"
#include "netgame/lobby_net.h"
#include "netgame/lobby_rules.h"
#include "netgame/netgame.h"
#include "netgame/presence.h"
#include "netscreens/netscreens.h"
#include "race/race_world.h"
#include "records/career_state.h"
#include "records/roster.h"
#include "records/track_tables.h"

namespace {

// A barrier round is two pump calls, two ticks.
constexpr int kBarrierRounds = kMpSilenceTicks / 2;
constexpr int kFadeSteps = 51;
// The question at a wait, where the Multiplayer menu asks it.
constexpr int kAskX = 170, kAskY = 220, kAskW = 300, kAskH = 80;

NetgameHubRunner g_hub_runner = nullptr;

// Ends a start that a player never reached, unless the game ended meanwhile
// (another player aborted it).
void give_up_start(int game) {
  if (NetGameNumber == game) netgame_player_gone();
}

// A part of the drawing buffer kept while a question stands over it.
class SavedArea {
 public:
  SavedArea(int x, int y, int w, int h) : x_(x), y_(y), w_(w), h_(h) {
    if (!DrawTarget) return;
    pixels_.resize(static_cast<size_t>(w) * h);
    for (int r = 0; r < h; ++r) std::memcpy(&pixels_[static_cast<size_t>(r) * w], DrawTarget + (y + r) * kMenuW + x, w);
  }
  void put_back() const {
    if (!DrawTarget || pixels_.empty()) return;
    for (int r = 0; r < h_; ++r)
      std::memcpy(DrawTarget + (y_ + r) * kMenuW + x_, &pixels_[static_cast<size_t>(r) * w_], w_);
    gfx_present_rect(x_, y_, w_, h_);
  }

 private:
  int x_, y_, w_, h_;
  std::vector<uint8_t> pixels_;
};

void discard_input() {
  input_poll_key();
  input_poll_ascii();
}

// The game's standing after a race that was not its last, over the menu
// screen, until Enter or Esc; the menus' pump runs meanwhile and F1 opens the
// chat. Then the screen fades out for the shop.
void show_standing() {
  screen_select_main();
  menu_draw_messages();  // with the race's line
  mp_results_show();
  vesa_copy_screen();
  discard_input();
  while (!MenuAbortFlag) {
    const int key = input_poll_key() & 0xFF;
    if (key == kScanEnter || key == kScanKpEnter || key == kScanEsc) break;
    if (key == kScanF1) chat_run();
    mp_poll_menu_messages();
    mp_poll_menu_messages();
  }
  discard_input();
  if (MenuAbortFlag) return;
  for (int i = kFadeSteps - 1; i >= 0; --i) {
    timer_wait_tick();
    menu_fade_palette(static_cast<uint32_t>(2 * i) << 16);
  }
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
  mp_presence_start(GameFlags.net_player_count, slot, timer_counter());

  msglog_add(mp_text::first_track(track_name(netopt_track_pick(1))).c_str(), 0);
  menu_draw_messages();
  vesa_copy_lower();
  return 1;
}

void mp_end_netgame() {
  mp_presence_end();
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
  // A player gone during the race or its results ends the game for all: those
  // still waiting for him learn it here.
  const bool lost = RaceEntries[0].perf_row == -1;
  if (lost) mp_send_notice(mp_text::kConnectionLost, kMsgNetgameAbort);
  if (!lost && !CareerEventFlags.netgame_over) {
    show_standing();
    return;
  }
  // The Multiplayer menu shows the final standing once the menus have unwound.
  NetResultsPending = 1;
  mp_end_netgame();
}

void netgame_abort_current() {
  const std::string line = std::string("-- ") + career_local_driver_name() + " aborted current netgame.";
  msglog_add(line.c_str(), 0);
  mp_send_notice(line, kMsgNetgameAbort);
  if (msglog_visible) {
    menu_draw_messages();
    vesa_copy_lower();
  }
  mp_end_netgame();
}

void netgame_ask_abort() {
  const SavedArea under(kAskX, kAskY, kAskW, kAskH);
  ui_draw_frame_box(kAskX, kAskY, kAskW, kAskH, 1);
  font_draw(kFontSmallHighlight, "Abort current game?", 218, kAskY + 8);
  int answer = 1;
  ui_confirm_yes_no(180, kAskY + 38, 1, &answer);
  // The game may have ended meanwhile (another player aborted it).
  if (answer == 1 && NetGameNumber != 0) {
    netgame_abort_current();
    return;
  }
  under.put_back();
}

void netgame_player_gone() {
  if (NetGameNumber == 0) return;
  // Everyone still waiting learns it from the abort.
  msglog_add(mp_text::kConnectionLost, 0);
  mp_send_notice(mp_text::kConnectionLost, kMsgNetgameAbort);
  if (msglog_visible) {
    menu_draw_messages();
    vesa_copy_lower();
  }
  mp_end_netgame();
}
