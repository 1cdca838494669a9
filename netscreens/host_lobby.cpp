// The host lobby: a free game row is found, the game announced with its
// settings, joining players listed, and Enter starts the game for everyone.
#include <cstdio>
#include <string>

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

constexpr int kAnnounceEvery = 4;  // ticks
// The start and the close are said more than once, so that one lost datagram
// does not leave a waiting player to find out only from the host's silence.
constexpr int kFinalAnnouncements = 3;
constexpr int kBoxX = 88, kBoxY = 104, kBoxW = 450, kBoxH = 262;
constexpr int kLabelRight = 148, kNameX = 156, kListY = 206, kListPitch = 20;

// The announcement goes out from the tick callback, so that it keeps going
// while the host has the chat open and waiting players do not give up.
NetGameAnnounce g_announce;
int g_ticks = 0;

// Runs on every timer tick but sends only on each fourth, counted from the reset of g_ticks in
// mp_host_new_game.
void announce_tick() {
  if (++g_ticks % kAnnounceEvery == 0) mp_send_announce(g_announce);
}

// Scan codes and characters are read separately, so both are read here; else a key handled as one
// could still turn up as the other.
void discard_keys() {
  input_poll_key();
  input_poll_ascii();
}

bool enter_key(int key) { return key == kScanEnter || key == kScanKpEnter; }

bool all_rows_taken_box() {
  menu_draw(4, 0);
  ui_draw_frame_box(70, 198, 482, 88, 1);
  font_draw(kFontBigBright, "All netgames are reserved!", 81, 208);
  font_draw(kFontBigBright, "Press any key to continue.", 81, 240);
  vesa_copy_screen();
  discard_keys();
  while ((input_poll_key() & 0xFF) == 0) mp_poll_menu_messages();
  discard_keys();
  return false;
}

// -1 when every row is announced or reported in use.
int find_free_row() {
  menu_restore_box(0, 371, 639, 109);
  menu_draw_messages();
  menu_draw(4, 0);
  ui_draw_frame_box(233, 233, 136, 100, 1);
  font_draw(kFontBigBright, "Wait...", 250, 264);
  vesa_copy_screen();
  // Frames received before this point are dropped, so that the scan rests on what arrives during
  // its rounds.
  mp_discard_received();
  GameRowScan scan;
  row_scan_clear(scan);
  for (int round = 0; round < kAnnounceScanRounds; ++round) {
    mp_poll_menu_messages();
    for (const NetGameAnnounce& a : mp_take_announcements()) row_scan_announce(scan, a);
    for (const InUseNotice& n : mp_take_in_use()) row_scan_in_use(scan, n.row, n.flag);
  }
  return row_scan_first_free(scan);
}

void draw_list(const LobbyRoster& roster) {
  // The whole area of four lines is cleared first, so that the name of a player who left goes too.
  // Its width is 88 + 450 - 8 - 156 = 374.
  gfx_fill(kNameX, kListY, kBoxX + kBoxW - 8 - kNameX, 4 * kListPitch, kBoxColour);
  font_draw(kFontSmallHighlight, career_local_driver_name(), kNameX, kListY);
  int line = 1;
  for (const std::string& name : lobby_roster_listed(roster))
    font_draw(kFontSmall, name.c_str(), kNameX, kListY + kListPitch * line++);
  gfx_present_rect(kNameX, kListY, kBoxX + kBoxW - 8 - kNameX, 4 * kListPitch);
}

void draw_window(const LobbyRoster& roster) {
  const DriverRecord& me = career_player();
  ui_draw_frame_box(kBoxX, kBoxY, kBoxW, kBoxH, 1);
  // The number indexes FacePictures, so one outside 0 to 19 falls back to picture 0.
  int face = me.face >= 0 && me.face < 20 ? me.face : 0;
  gfx_sprite(FacePictures[face], kFaceSide, kBoxX + 12, kBoxY + 12, kFaceSide, kFaceSide, false);
  const int tx = kBoxX + 92;
  font_draw(kFontSmallHighlight, "Initializing a new netgame", tx, kBoxY + 12);
  font_draw(kFontSmall, (std::string(me.name) + "'s game").c_str(), tx, kBoxY + 32);
  font_draw(kFontSmall, ("Selected tracks: " + std::to_string(NetTrackPicks.count)).c_str(), tx, kBoxY + 48);
  font_draw(kFontSmall, ("Starting money: $" + std::to_string(GameFlags.net_start_money)).c_str(), tx, kBoxY + 64);
  font_draw(kFontSmall, (std::string("Weapon mode: ") + (GameFlags.weapons_on ? "On" : "Off")).c_str(), tx, kBoxY + 80);
  for (int k = 0; k < 4; ++k) {
    std::string label = std::to_string(k + 1) + ".";
    // Right-aligned: each label ends at 148, eight pixels before the names.
    font_draw(kFontSmall, label.c_str(), kLabelRight - font_text_width_small(label.c_str()), kListY + kListPitch * k);
  }
  font_draw(kFontSmallHighlight, "Press ENTER when all players have arrived", kBoxX + 16, kBoxY + 196);
  font_draw(kFontSmallHighlight, "or press ESC to close your game.", kBoxX + 16, kBoxY + 214);
  draw_list(roster);
  vesa_copy_screen();
}

void fill_announce(int row) {
  // Starting from an empty record leaves no field of an earlier game in place, such as the player
  // number set at the start.
  g_announce = NetGameAnnounce{};
  g_announce.row = static_cast<uint8_t>(row);
  g_announce.state = kGameOpen;
  std::snprintf(g_announce.host, sizeof g_announce.host, "%s", career_local_driver_name());
  std::snprintf(g_announce.money, sizeof g_announce.money, "%d", static_cast<int>(GameFlags.net_start_money));
  // Must come before the count is copied: an empty pick list gets track 0 here, so that a game is
  // never announced without a track.
  net_picks_ensure_one(NetTrackPicks);
  g_announce.track_count = static_cast<uint8_t>(NetTrackPicks.count);
  for (int i = 0; i < NetTrackPicks.count; ++i) g_announce.tracks[i] = NetTrackPicks.tracks[i];
  g_announce.weapons = GameFlags.weapons_on ? 1 : 0;
}

void tell_everyone(const std::string& text) {
  msglog_add(text.c_str(), 0);
  mp_send_text(text, kMsgChatNotice);
}

}  // namespace

// Finds a row, then loops over join requests and keys while announce_tick advertises the game.
// Returns 1 once a game was started, even if netgame_start then refuses, and 0 when none was: no
// free row, connection lost or Esc.
int mp_host_new_game() {
  const int row = find_free_row();
  if (!MpConnected) return 0;  // the server went while the rows were looked at
  if (row < 0) return all_rows_taken_box();

  tell_everyone(mp_text::hosted(career_local_driver_name()));
  menu_draw_messages();
  LobbyRoster roster;
  lobby_roster_clear(roster);
  // Filled before the window is drawn, which shows the pick count, and before the callback starts
  // to send it.
  fill_announce(row);
  draw_window(roster);
  mp_discard_received();
  discard_keys();

  g_ticks = 0;
  timer_set_callback(announce_tick);
  ServerVouch vouch;
  bool started = false;
  int key = 0;
  for (;;) {
    // The key still holds the previous turn's value: Enter is accepted further down, where the
    // start is announced, and the loop ends here one turn later, after any change to the list was
    // drawn.
    if (enter_key(key)) {
      started = true;
      break;
    }
    mp_poll_menu_messages();
    if (!MpConnected) break;  // the server has gone, and the game with it
    const int32_t now = timer_counter();
    // Both roster steps must run each turn; |= calls the second even when the first has already
    // reported a change.
    bool changed = lobby_roster_apply(roster, mp_take_join_requests(row), now);
    // Players fall silent only while the server is heard (else the connection has gone).
    changed |= lobby_roster_expire(roster, vouch.at(now));
    key = input_poll_key() & 0xFF;
    // A full roster starts the game by itself, as if Enter had been pressed.
    if (roster.players == 4) key = kScanEnter;
    if (enter_key(key)) {
      if (roster.players > 1) {
        // The callback sends g_announce too, so it is stopped before the state and the player
        // number change.
        timer_clear_callback();
        g_announce.state = kGameStarted;
        g_announce.players = static_cast<uint8_t>(roster.players);
        for (int i = 0; i < kFinalAnnouncements; ++i) mp_send_announce(g_announce);
      } else {
        // Nobody has joined yet: clearing the key keeps the check at the top of the loop from
        // starting the game.
        key = 0;
      }
    } else if (key == kScanF1 && MpConnected) {
      chat_run();
    }
    if (changed) {
      lobby_sort_players(roster, 0, 3);
      draw_list(roster);
    }
    if (key == kScanEsc) break;
  }
  timer_clear_callback();
  if (!MpConnected) {
    discard_keys();
    return 0;
  }
  main_menu_draw_chat_hint();
  menu_draw_messages();

  const char* me = career_local_driver_name();
  if (!started) {
    tell_everyone(mp_text::host_closed(me));
    // With the callback cleared above, no open announcement can follow the closing ones.
    g_announce.state = kGameClosed;
    for (int i = 0; i < kFinalAnnouncements; ++i) mp_send_announce(g_announce);
    mp_discard_received();
    discard_keys();
    return 0;
  }
  tell_everyone(mp_text::host_started(me, roster.players, g_announce.track_count));
  // Joiners reopen with the same number, their row plus one (row 0 gives 1), so both sides must
  // keep to this rule.
  if (!mp_reopen(row + 1)) mp_fatal_error_exit();
  GameFlags.net_player_count = roster.players;
  MpConnected = 1;
  if (NetMode == kNetModeIpx) timer_set_callback(net_in_use_tick);
  if (netgame_start(GameFlags.net_start_money)) netgame_run_hub();
  WipeOnReturn = 1;
  return 1;
}
