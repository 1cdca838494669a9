// The join browser: the four game rows as the lobby announces them, and the
// waiting room of a chosen game.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/clock.h"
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
#include "net/transport.h"
#include "netgame/lobby_net.h"
#include "netgame/lobby_rules.h"
#include "netgame/netgame.h"
#include "netscreens/netscreens.h"
#include "records/roster.h"

namespace {

constexpr int kListX = 80, kListY = 96, kListW = 450, kListH = 269;
constexpr int kRoomX = 151, kRoomY = 197, kRoomW = 334, kRoomH = 81;
constexpr int kAfterPumps = 40;

NetGameBrowser g_browser;

void discard_keys() {
  input_poll_key();
  input_poll_ascii();
}

void menus_inactive() {
  menu_draw(0, 0);
  menu_draw(2, 0);
}

// Takes everything that is waiting without stopping at the first change, and tells the caller
// whether a redraw is needed.
bool take_frames_for_list() {
  bool changed = false;
  for (const NetGameAnnounce& a : mp_take_announcements()) changed |= browser_take_announce(g_browser, a);
  for (const InUseNotice& n : mp_take_in_use()) changed |= browser_take_in_use(g_browser, n.row, n.flag);
  return changed;
}

// The waiting player says again that it is there, from the tick callback, so
// that it keeps saying so while the chat window is open.
JoinRequest g_request;
int g_request_row = 0;
int g_request_ticks = 0;

// Sends g_request as it stands, so lobby_wait_for_host fills it before setting this callback and
// clears the callback before changing it.
void request_tick() {
  if (++g_request_ticks % kJoinRepeatTicks == 0) mp_send_join_request(g_request_row, g_request);
}

// The settings a joiner takes over from the host's announcement.
void take_settings(int row) {
  const NetGameInfo& g = g_browser.rows[row];
  NetGameAnnounce a;
  // The copies take the size of the target, so the money and track fields of NetGameInfo must be
  // no smaller than those of NetGameAnnounce.
  std::memcpy(a.money, g.money, sizeof a.money);
  a.track_count = g.track_count;
  std::memcpy(a.tracks, g.tracks, sizeof a.tracks);
  GameFlags.net_start_money = announce_money(a);
  GameFlags.weapons_on = g.weapons ? 1 : 0;
  // The host's picks pass the same bounds as local ones: invalid ids are dropped, and an empty
  // list becomes track 0.
  net_picks_from_announce(NetTrackPicks, a);
}

}  // namespace

void join_draw_list(int x, int y, int selected) {
  ui_draw_frame_box(x, y, kListW, kListH, 1);
  font_draw(kFontSmallAccent, "Looking for netgames, press enter to join...", x + 20, y + 13);
  for (int r = 0; r < kNetGameRows; ++r) {
    const int line = y + 41 + 52 * r;
    const bool sel = r == selected;
    std::string label = std::to_string(r + 1) + ". ";
    const int font = sel ? kFontSmallHighlight : kFontSmall;
    font_draw(font, label.c_str(), x + 40 - font_text_width_small(label.c_str()), line);
    const NetGameInfo& g = g_browser.rows[r];
    if (g_browser.state[r] == RowState::Open) {
      std::string title = std::string(g.host) + "'s game" + (g.weapons ? " with " : " without ") + "weapons";
      font_draw(font, title.c_str(), x + 32, line);
      font_draw(kFontSmall, ("Selected tracks: " + std::to_string(g.track_count)).c_str(), x + 32, line + 16);
      font_draw(kFontSmall, (std::string("Starting money: $") + g.money).c_str(), x + 32, line + 32);
    } else if (g_browser.state[r] == RowState::InProgress) {
      font_draw(kFontSmall, "--", x + 32, line);
      font_draw(kFontSmall, "The netgame is already in use!", x + 32, line + 16);
      font_draw(kFontSmall, "--", x + 32, line + 32);
    }
  }
  vesa_copy_screen();
}

// Returns 1 when the host started the game, with its player number in players; 2 when the host
// closed it or fell silent; 0 when this player left or the connection went. The loop runs while
// result is still -1.
int lobby_wait_for_host(int x, int y, int row, int* players) {
  ui_draw_frame_box(x, y, kRoomW, kRoomH, 1);
  font_draw(kFontSmallHighlight, "Waiting for other players...", x + 40, y + 13);
  font_draw(kFontSmall, "Press ESC to leave netgame", x + 40, y + 30);
  vesa_copy_screen();

  g_request = JoinRequest{};
  g_request.join = 1;
  // Set once per stay, so that the repeats and the final leave message carry the same id.
  g_request.id = join_id_from_ticks(sys_ticks());
  std::snprintf(g_request.name, sizeof g_request.name, "%s", career_local_driver_name());
  g_request_row = row;
  // Sent at once, since the callback's first repeat comes only after kJoinRepeatTicks ticks.
  mp_send_join_request(row, g_request);
  mp_discard_received();
  g_request_ticks = 0;
  timer_set_callback(request_tick);

  // A host that has not been heard yet still gets the whole silence limit, counted from here.
  int32_t heard = timer_counter();
  ServerVouch vouch;
  int result = -1;
  const char* outcome = nullptr;
  while (result < 0) {
    int key = input_poll_key() & 0xFF;
    mp_poll_menu_messages();
    mp_poll_menu_messages();
    if (!MpConnected) {  // the server has gone: nobody can start or close this game now
      timer_clear_callback();
      return 0;
    }
    ui_spinner_draw(x + 15, y + 19);
    // The host's word is looked at before the key: an Esc read in the same turn as a start or a
    // close has no effect.
    WaitOutcome w = waitroom_decide(row, mp_take_announcements());
    if (w.kind == WaitOutcome::Heard) heard = timer_counter();
    // A host whose machine has gone says nothing more: after the silence limit
    // (while the server is heard) the game counts as closed.
    if (w.kind == WaitOutcome::Closed || vouch.at(timer_counter()) - heard > kMpSilenceTicks) {
      result = 2;
      outcome = "Host closed the game!";
    } else if (w.kind == WaitOutcome::Started) {
      if (players) *players = w.players;
      result = 1;
      outcome = "Host started the game!";
    } else if (key == kScanEsc) {
      // The callback stops first, so that no repeated join can follow the leave message.
      timer_clear_callback();
      g_request.join = 0;
      mp_send_join_request(row, g_request);
      mp_discard_received();
      return 0;
    } else if (key == kScanF1 && MpConnected) {
      chat_run();
    }
  }
  timer_clear_callback();
  font_draw(kFontSmallHighlight, outcome, x + 40, y + 47);
  vesa_copy_screen();
  ui_spinner_erase(x + 15, y + 19);
  // Messages go on being handled while the outcome stands on the screen; what is left over is
  // dropped afterwards.
  for (int i = 0; i < kAfterPumps; ++i) mp_poll_menu_messages();
  mp_discard_received();
  return result;
}

// Scans for games, then lets the player move through the rows and wait in one. joined_row stays -1
// unless that game was started, and only then does the function go on to netgame_start.
void join_browse_run() {
  browser_clear(g_browser);
  menu_restore_box(0, 371, 639, 109);
  menu_draw_messages();
  menus_inactive();
  ui_draw_frame_box(233, 233, 136, 100, 1);
  font_draw(kFontBigBright, "Wait...", 250, 264);
  vesa_copy_screen();
  mp_discard_received();
  for (int round = 0; round < kAnnounceScanRounds; ++round) {
    mp_poll_menu_messages();
    for (const NetGameAnnounce& a : mp_take_announcements()) browser_scan_announce(g_browser, a);
    for (const InUseNotice& n : mp_take_in_use()) browser_scan_in_use(g_browser, n.row, n.flag);
  }
  discard_keys();
  mp_discard_received();
  int selected = 0;
  join_draw_list(kListX, kListY, selected);

  int joined_row = -1, players = 0;
  while (joined_row < 0 && MpConnected) {
    mp_poll_menu_messages();
    bool redraw = take_frames_for_list();
    int key = input_poll_key() & 0xFF;
    if (key == kScanKpUp || key == kScanUp || key == kScanKpDown || key == kScanDown) {
      bool up = key == kScanKpUp || key == kScanUp;
      // Going up adds one less than the number of rows, so the sum never turns negative: from row
      // 0 of four, (0 + 3) % 4 is 3.
      selected = (selected + (up ? kNetGameRows - 1 : 1)) % kNetGameRows;
      menu_play_sample(kSampleGrid);
      redraw = true;
    } else if (key == kScanEnter || key == kScanKpEnter) {
      if (!browser_can_join(g_browser, selected)) {
        menu_play_sample(kSampleRefuse);
      } else {
        menu_play_sample(kSampleMove);
        // The settings are taken from the row as last announced, before waiting; the wait brings
        // back only the player number.
        take_settings(selected);
        // The waiting room draws over the list, so the picture is kept and copied back if the
        // player returns to it.
        std::vector<uint8_t> saved;
        if (DrawTarget) saved.assign(DrawTarget, DrawTarget + kMenuBufferBytes);
        main_menu_restore_menu_area();  // the room stands over the menus alone
        menus_inactive();
        int result = lobby_wait_for_host(kRoomX, kRoomY, selected, &players);
        if (result == 1) {
          joined_row = selected;
          break;
        }
        if (!MpConnected) break;
        if (DrawTarget && !saved.empty()) std::copy(saved.begin(), saved.end(), DrawTarget);
        menus_inactive();
        // A closed game would otherwise stay listed as open and could be chosen again.
        if (result == 2) browser_clear_row(g_browser, selected);
        redraw = true;
      }
    } else if (key == kScanF1 && MpConnected) {
      chat_run();
    } else if (key == kScanEsc) {
      break;
    }
    if (redraw) join_draw_list(kListX, kListY, selected);
  }

  mp_discard_received();
  discard_keys();
  if (MpConnected) main_menu_draw_chat_hint();
  menu_draw_messages();
  // Esc and a lost connection end here, before anything is reopened.
  if (joined_row < 0) return;

  if (!mp_reopen(joined_row + 1)) mp_fatal_error_exit();
  MpConnected = 1;
  // The number comes from the host's start announcement, so this node uses the host's own count.
  GameFlags.net_player_count = players;
  if (NetMode == kNetModeIpx) timer_set_callback(net_in_use_tick);
  if (netgame_start(GameFlags.net_start_money)) netgame_run_hub();
  WipeOnReturn = 1;
}
