/*
 * Starts up the front end and runs the main menu until the player confirms leaving. menu_run_main
 * sets up sound, timer, video mode, buffers and resources in turn, then loops: redraw the menu
 * area, choose how the picture arrives, run menu 0 and dispatch the chosen entry. The racing and
 * multiplayer screens are reached through pointers that main_menu_set_entries must store
 * beforehand. Flags carry the choice of transition from one screen to the next: a fade on the
 * first display or after a finished career, a wipe after the hall of fame, and WipeOnReturn for
 * submenus.
 */
#include "frontend/main_menu.h"

#include <cstring>
#include <string>

#include "core/bpa.h"
#include "core/clib.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/console.h"
#include "core/draw.h"
#include "core/font.h"
#include "core/heap.h"
#include "core/keyboard.h"
#include "core/palette.h"
#include "core/timer.h"
#include "core/video.h"
#include "frontend/configure.h"
#include "frontend/halloffame.h"
#include "frontend/slideshow.h"
#include "menu/menu.h"
#include "menu/menu_gfx.h"
#include "menu/menu_res.h"
#include "menu/menu_sound.h"
#include "menu/msglog.h"
#include "menu/transitions.h"
#include "menu/widgets.h"
#include "net/transport.h"
#include "netgame/netgame.h"
#include "records/roster.h"
#include "sound/sound.h"

int32_t MpMenuShown = 0;
int32_t WipeOnReturn = 0;
int32_t NetResultsPending = 0;
int32_t MenuMusicResume = 0;
int32_t menu_music_position = 0;

namespace {

// Cleared after the first fade-in; from then on the menu fades in only after a finished career.
int g_first_display = 1;

void fade_in_menu(int cursor_menu) {
  pal_setup_menu();
  // Raises the palette level from 0 to 98 in steps of 2, one per timer tick, and redraws the
  // cursor on every second tick.
  for (int i = 0; i < 50; ++i) {
    timer_wait_tick();
    if (i & 1) menu_draw_cursor(cursor_menu);
    pal_apply(2 * i);
  }
}

// Both pointers are null until registration, and the dispatch skips a null one.
MainMenuEntries g_entries{};

}  // namespace

void main_menu_set_entries(const MainMenuEntries& entries) { g_entries = entries; }

bool main_menu_ask(int menu, int box_y, const char* question, int text_x, int initial) {
  menu_draw(menu, 0);
  ui_draw_frame_box(170, box_y, 300, 80, 1);
  font_draw(kFontSmallHighlight, question, text_x, box_y + 8);
  // The initial value is the preset answer: 0 starts on no, 1 on yes.
  int answer = initial;
  ui_confirm_yes_no(180, box_y + 38, 1, &answer);
  return answer == 1;
}

void main_menu_present_submenu() {
  if (WipeOnReturn) {
    // The wipe brings the second buffer's picture in over the main buffer. A
    // submenu composed in the main buffer moves to the second one, and the
    // main buffer starts from the screen as shown: the tiles then reveal the
    // new picture over the old one, never over whatever the buffers last held.
    if (DrawTarget && SecondBuffer && DrawTarget != SecondBuffer)
      std::memcpy(SecondBuffer, DrawTarget, kMenuBufferBytes);
    // The submenu has to be copied out before this call, because the target then receives the old
    // screen.
    screen_select_main();
    if (DrawTarget && SecondBuffer) std::memcpy(DrawTarget, ScreenBuffer640, kMenuBufferBytes);
    menu_wipe_transition();
    // The wipe covers the menu rows only; the picture is whole afterwards.
    if (DrawTarget && SecondBuffer) std::memcpy(DrawTarget, SecondBuffer, kMenuBufferBytes);
    WipeOnReturn = 0;
  }
  vesa_copy_screen();
}

void main_menu_restore_menu_area() {
  // Both edges belong to the area, hence the + 1: 366 - 84 + 1 = 283 rows.
  gfx_restore(0, kMenuAreaTop, kMenuW, kMenuAreaBottom - kMenuAreaTop + 1);
  // The chat hint's line starts inside the menu area and loses its top here.
  if (MpConnected) main_menu_draw_chat_hint();
}

void main_menu_draw_chat_hint() {
  // The wide gap after "press" leaves room for the key name, drawn at x 89 in the highlight font.
  font_draw(kFontSmall, "press   to enter chat mode", 35, 365);
  font_draw(kFontSmallHighlight, "F1", 89, 365);
}

void main_menu_settings_texts(int joystick_mode, int dial_mode) {
  bool joy = joystick_mode == 1 || joystick_mode == 2;
  menu_set_text(3, 4, joy ? "Gamepad/Joystick Enabled" : "Gamepad/Joystick Disabled");
  // Entry 3 can be chosen only while entry 4 reads enabled, which takes mode 1 or 2.
  menu_set_enabled(3, 3, joy);
  // Any other dial mode leaves the text as it is.
  if (dial_mode == 0) menu_set_text(7, 6, "Pulse Dialing");
}

void main_menu_welcome() {
  msglog_clear();
  msglog_add("           Welcome to Ruinway - Full version 1.1", 1);
  msglog_add("       Powered by Vrumm, open source Ruinway engine", 1);
  msglog_add("", 1);
  msglog_add(" Use arrow keys to change selection and press enter to confirm.", 1);
  msglog_add("", 1);
}

void main_menu_redraw_with_messages(int submenu) {
  // The background covers the whole target, so the menus, chat hint and messages all have to be
  // drawn after it.
  if (DrawTarget && MenuBackground) std::memcpy(DrawTarget, MenuBackground, kMenuBufferBytes);
  menu_draw(0, 0);
  menu_draw(submenu, 1);
  menu_restore_box(0, 371, 639, 109);
  if (MpConnected) main_menu_draw_chat_hint();
  menu_draw_messages();
  vesa_copy_screen();
}

void menu_start_screen() {
  // The palette goes black first so that the picture can be copied to the screen unseen and then
  // faded in.
  vid_black_palette();
  pal_load("startscr.pal");
  uint8_t* picture = bpk_load_new(kMenuArchive, "startscr.bpk", kMenuBufferBytes);
  if (DrawTarget) std::memcpy(DrawTarget, picture, kMenuBufferBytes);
  // bpk_load_new hands over a buffer of its own, which is no longer needed once the picture is in
  // DrawTarget.
  mem_free(picture);
  vesa_copy_screen();
  pal_fade_in();
  timer_wait_key_5s();
}

void menu_run_main() {
  menu_sound_load_and_start();
  netopt_default_track_picks();
  main_menu_settings_texts(JoystickState.mode, SerialSettings.dial_mode);
  if (JoystickState.mode > 0) joy_calibrate_centre();
  clib_srand(sys_ticks());
  timer_free_run();
  vid_mode_640x480();
  // A nonzero result means the display cannot be used. The graphics mode is left before printing
  // so the message can be read, and the sound started above is unloaded before the exit with code
  // 112.
  if (vesa_test_banking()) {
    vid_mode_off();
    con_printf(
        "RUINWAY Error: Your VGA-adapter is not fully VESA (VBE 1.0) compliant.\n"
        "                   Use UNIVBE or similar emulator to fix the problem.\n");
    con_printf("Please consult REDURE.EXE for more information on how to resolve this problem.\n");
    snd_unload();
    sys_shutdown();
    sys_exit(112);
  }
  timer_set_rate(60, 0);
  menu_alloc_backbuffer();
  menu_start_screen();
  menu_load_res_main();
  menu_load_res_ui();
  menu_load_res_shop();
  menu_load_res_signup();
  pal_fade_out();
  pal_load_menu();
  {
    int colour = MenuPaletteIn.player_colour;
    // Each colour takes three bytes, so colour 5 starts at byte 15; a colour outside 0..255 falls
    // back to 0.
    const uint8_t* c = CarColourPalette ? CarColourPalette + (colour < 0 || colour > 255 ? 0 : colour) * 3 : nullptr;
    if (c) pal_work_car_ramps(c[0], c[1], c[2]);
  }
  if (DrawTarget && MenuBackground) std::memcpy(DrawTarget, MenuBackground, kMenuBufferBytes);
  career_clear_player_identity();
  main_menu_welcome();
  menu_restore_box(0, 371, 639, 109);
  menu_draw_messages();

  bool hall_of_fame_return = false;
  for (;;) {
    main_menu_restore_menu_area();
    menu_draw(0, 1);
    bool finished = career_finished_flag();
    if ((g_first_display || finished) && !MenuAbortFlag) {
      vesa_copy_screen();
      fade_in_menu(0);
      g_first_display = 0;
      if (finished) {
        career_clear_finished_flag();
        if (SaveBuffer && MenuBackBuffer) std::memcpy(MenuBackBuffer, SaveBuffer, kMenuBufferBytes);
        screen_select_main();
      }
    }
    // hof_show left the draw target on SaveBuffer, so the menu drawn above is not on screen yet.
    // The wipe reveals it, and the music resumes at the order hof_show stored.
    if (hall_of_fame_return && !MenuAbortFlag) {
      screen_select_main();
      ui_wipe_reveal_panel(-1);
      menu_sound_restart_music(menu_music_position);
      hall_of_fame_return = false;
      snd_set_master_volume(0x10000);
    }
    if (!MenuAbortFlag) vesa_copy_screen();
    switch (menu_run(0)) {
      case 0:
        if (g_entries.start_racing) g_entries.start_racing();
        break;
      case 1:
      case -1:
        if (g_entries.multiplayer) g_entries.multiplayer();
        break;
      case 2:
        menu_run_configure();
        break;
      case 3:
        hof_show();
        // Acted on in the next pass, once the menu has been redrawn.
        hall_of_fame_return = true;
        break;
      case 4:
        credits_show();
        break;
      case 5:
        preview_run();
        break;
      case 6:
        // The preset answer is no. After a no, the next pass restores the menu area and so removes
        // the question box.
        if (main_menu_ask(0, 200, "Are you sure?", 253, 0)) return;
        break;
      default:
        break;
    }
  }
}
