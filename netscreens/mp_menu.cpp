// The Multiplayer Race menu of the main menu: the network game's entries, and
// the way back into it once a network game has ended.
#include <cstring>
#include <string>

#include "career/new_career.h"
#include "career/shop_hub.h"
#include "core/keyboard.h"
#include "core/palette.h"
#include "core/timer.h"
#include "core/video.h"
#include "frontend/main_menu.h"
#include "menu/menu.h"
#include "menu/menu_gfx.h"
#include "menu/menu_pump.h"
#include "menu/menu_res.h"
#include "menu/menu_sound.h"
#include "menu/msglog.h"
#include "menu/transitions.h"
#include "net/transport.h"
#include "netgame/netgame.h"
#include "netscreens/netscreens.h"
#include "records/roster.h"
#include "sound/control.h"

namespace {

// The Multiplayer menu's fade over everything but the never-faded colours,
// with the master volume following it while the menu music is to resume.
void mp_fade(bool out) {
  // Fading out takes 51 ticks: the palette value falls from 100 to 0 and the volume from 65500 to
  // 0. Fading in takes 50, from 0 up to 98 and 64190.
  for (int i = 0; i < (out ? 51 : 50); ++i) {
    timer_wait_tick();
    int step = out ? 50 - i : i;
    if (MenuMusicResume) snd_set_master_volume(out ? 65500 - 1310 * i : 1310 * i);
    menu_fade_palette(static_cast<uint32_t>(step * 2) << 16);
  }
}

void discard_input() {
  input_poll_key();
  input_poll_ascii();
}

void enter_hub() {
  hub_run();
  WipeOnReturn = 1;
}

}  // namespace

void menu_run_multiplayer() {
  for (;;) {
    MpMenuShown = 1;
    // With a live connection, a set abort flag means a network game has unwound to here: the old
    // screen fades out and the menu is built unseen before it fades in.
    bool after_game = MpConnected && MenuAbortFlag;
    if (after_game) {
      MenuDesc[0].current = 1;
      screen_select_main();
      pal_setup_menu();
      mp_fade(true);
      if (DrawTarget && MenuBackground) std::memcpy(DrawTarget, MenuBackground, kMenuBufferBytes);
      menu_restore_box(0, 371, 639, 109);
      main_menu_draw_chat_hint();
      menu_draw_messages();
    } else {
      main_menu_restore_menu_area();
    }
    menu_draw(0, 0);
    menu_draw(2, 1);
    if (after_game) {
      // Set by netgame_after_race for the final standing. The panel is drawn before the screen
      // copy, so it fades in together with the menu.
      bool results = NetResultsPending != 0;
      if (results) mp_results_show();
      career_set_local_player_row(19);
      vesa_copy_screen();
      pal_setup_menu();
      // The fade out has left the volume at 0. MenuMusicResume is cleared only after the fade in,
      // which reads it to raise the volume again.
      if (MenuMusicResume) menu_sound_seek(menu_music_position);
      mp_fade(false);
      WipeOnReturn = 0;
      MenuMusicResume = 0;
      MenuAbortFlag = 0;
      msglog_visible = 1;
      if (results) {
        discard_input();
        for (;;) {
          int key = input_poll_key() & 0xFF;
          if (key == kScanEnter || key == kScanKpEnter || key == kScanEsc) break;
          mp_poll_menu_messages();
          mp_poll_menu_messages();
        }
        discard_input();
        NetResultsPending = 0;
        netopt_reset_track_index();
        main_menu_restore_menu_area();
        menu_draw(0, 0);
        menu_draw(2, 1);
        vesa_copy_screen();
      }
    }
    main_menu_present_submenu();
    int choice = menu_run(2);
    // mp_end_netgame and netconn_lost redraw this menu only while MpMenuShown is set, so it drops
    // before another screen opens.
    if (choice != 6) MpMenuShown = 0;
    switch (choice) {
      case 0:
        // The entry's current text selects its action, so this string and the one in case 1 must
        // match the menu texts exactly.
        if (std::strcmp(menu_text(2, 0), "Continue Current Game") == 0) {
          enter_hub();
        } else {
          netopt_menu_run();
        }
        break;
      case 1:
        if (std::strcmp(menu_text(2, 1), "Abort Current Game") == 0) {
          if (main_menu_ask(2, 220, "Abort current game?", 218, 1)) {
            netgame_abort_current();
            // MpMenuShown is already 0, so mp_end_netgame skipped these two resets. A flag left
            // set would send the next pass through the after-game fades.
            MenuAbortFlag = 0;
            career_init_roster();
          }
        } else if (NetMode == 2) {
          join_browse_run();
        }
        break;
      case 2:
        netconn_toggle();
        break;
      case 7:
        MenuDesc[2].current = first_selectable(2);
        MpMenuShown = 0;
        return;
      case -1:
        MpMenuShown = 0;
        return;
      default:
        break;  // the serial, modem and COM entries do nothing
    }
  }
}
