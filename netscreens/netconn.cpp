// Connecting to and leaving the lobby, the log printer that the menu pump
// uses, and the network's fatal exit.
#include <cstring>
#include <string>

#include "career/licence.h"
#include "career/new_career.h"
#include "core/console.h"
#include "core/draw.h"
#include "core/font.h"
#include "core/heap.h"
#include "core/keyboard.h"
#include "core/palette.h"
#include "core/timer.h"
#include "core/video.h"
#include "frontend/main_menu.h"
#include "menu/menu.h"
#include "menu/menu_pump.h"
#include "menu/menu_res.h"
#include "menu/msglog.h"
#include "menu/transitions.h"
#include "net/ipx.h"
#include "net/transport.h"
#include "netgame/lobby_net.h"
#include "netscreens/netscreens.h"
#include "records/roster.h"
#include "sound/loader.h"

namespace {

constexpr int kOnlinePolls = 30;

void discard_keys() {
  input_poll_key();
  input_poll_ascii();
}

// A box of texts in the big font, presented, then a key (the pump keeps running).
void box_and_wait_key(int x, int y, int w, int h, const char* first, int fx, int fy, const char* second, int sx,
                      int sy) {
  ui_draw_frame_box(x, y, w, h, 1);
  font_draw(kFontBigBright, first, fx, fy);
  font_draw(kFontBigBright, second, sx, sy);
  vesa_copy_screen();
  discard_keys();
  while ((input_poll_key() & 0xFF) == 0) mp_poll_menu_messages();
  discard_keys();
}

// The transport down, and the menus and the roster as they are without a connection.
void to_disconnected() {
  net_shutdown();
  menu_apply_event(MenuEvent::NetDisconnected, NetMode);
  MpConnected = 0;
  NetMode = 0;
  career_init_roster();
  career_set_local_player_row(kPlayerStartRow);
}

// The Multiplayer menu offering Network Connection again. The chat hint
// reaches into the menu area: it goes with it.
void draw_disconnected_menu() {
  main_menu_restore_menu_area();
  menu_draw(0, 0);
  menu_draw(2, 1);
  vesa_copy_screen();
}

void disconnect() {
  std::string text = mp_text::left(career_local_driver_name());
  msglog_add(text.c_str(), 0);
  mp_send_notice(text, kMsgChatNotice);
  msglog_add("", 0);
  menu_restore_box(0, 371, 639, 109);
  menu_draw_messages();
  vesa_copy_screen();
  net_wait_drain();
  to_disconnected();
  draw_disconnected_menu();
}

}  // namespace

void mp_chat_print_line(const char* text, int kind) {
  msglog_add(text, kind);
  if (!msglog_visible) return;
  if (ChatOpen) {
    chat_draw_history_box();
    vesa_copy_screen();
  } else {
    menu_draw_messages();
    vesa_copy_lower();
  }
}

void netconn_lost() {
  // Nothing can go out any more: a host's announcements and a waiting
  // player's repeats stop, and the line is this player's alone.
  timer_clear_callback();
  to_disconnected();
  MenuDesc[2].current = first_selectable(2);  // Network Connection
  if (msglog_visible && !ChatOpen) menu_restore_box(0, 371, 639, 109);
  mp_chat_print_line(mp_text::kServerLost, 0);
  if (MpMenuShown) draw_disconnected_menu();
}

int netconn_connect() {
  if (NetMode != kNetModeIpx) return 0;
  // A connection whose server has gone silent is no connection: register anew.
  net_check_server();
  if (IPX_InstallationCheck() != 255) {
    box_and_wait_key(28, 198, 595, 86, "Netware IPX-protocol not loaded!", 37, 208, "Press any key to continue.", 97,
                     240);
    return 0;
  }
  if (net_init() != 1) mp_fatal_error_exit();
  MpConnected = 1;
  ui_draw_frame_box(75, 198, 430, 56, 1);
  font_draw(kFontBigBright, "Connection established!", 86, 208);
  vesa_copy_screen();
  msglog_add("", 0);
  msglog_add(mp_text::kConnecting, 0);

  mp_send_message(nullptr, 0, kMsgWhoIsOnline);
  uint8_t reply[kMpMessageBuffer];
  for (int i = 0; i < kOnlinePolls; ++i) {
    timer_wait_tick();
    net_poll();
    // Replies are answers of this program: a 100-byte text, terminated.
    if (mp_recv_message(reply, kMsgOnlineReply))
      msglog_add(mp_text::printable(reinterpret_cast<const char*>(reply)).c_str(), 0);
  }
  std::string joined = mp_text::joined(career_local_driver_name());
  msglog_add(joined.c_str(), 0);
  mp_send_text(joined, kMsgChatNotice);
  menu_draw_messages();
  vesa_copy_lower();

  menu_apply_event(MenuEvent::NetConnected, NetMode);
  menu_restore_box(0, 371, 639, 109);
  main_menu_draw_chat_hint();
  menu_draw_messages();
  vesa_copy_screen();
  discard_keys();
  return 1;
}

void netconn_toggle() {
  if (MpConnected) {
    disconnect();
    return;
  }
  menu_draw(2, 0);
  if (!career_licence_screen(0)) return;
  NetMode = kNetModeIpx;
  NetGameNumber = 0;
  // The roster starts afresh; the colour just chosen on the card stays.
  career_init_roster();
  pal_restore_full();
  if (netconn_connect()) menu_set_text(2, 2, "Disconnect Network");
}

const char* mp_error_text(int error_state) {
  switch (error_state) {
    case 100: return "RUINWAY MP-ERROR: Not enough low memory available. About 570k needed!";
    case 101: return "RUINWAY MP-ERROR: IPX-driver not installed!";
    case 102: return "RUINWAY MP-ERROR: Socket table is full!";
    case 103: return "RUINWAY MP-ERROR: Socket already open!";
    case 104: return "RUINWAY MP-ERROR: COM-PORT not detected!";
    default: return "RUINWAY MP-ERROR: Unknown error!";
  }
}

void mp_fatal_error_exit() {
  int error = net_error_state();
  menu_free_res_main();
  menu_free_res_ui();
  menu_free_res_shop();
  menu_free_res_signup();
  snd_unload();
  sys_shutdown();
  vid_mode_off();
  con_printf("%s\n", mp_error_text(error));
  con_printf("Please consult REDURE.EXE for more information on how to resolve this problem.\n");
  sys_exit(112);
}
