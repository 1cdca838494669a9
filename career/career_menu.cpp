/*
 * Runs the Start Racing menu as a loop: draw the panel, wait for a choice, act on it. It ends when
 * the player backs out, picks entry 5 or the career is finished. Starting, continuing and loading
 * a game all lead into the hub and come back to this loop.
 */
#include "career/career_menu.h"

#include <cstring>

#include "career/licence.h"
#include "career/new_career.h"
#include "career/postrace.h"
#include "career/save_slots.h"
#include "career/shop_hub.h"
#include "core/keyboard.h"
#include "core/palette.h"
#include "core/timer.h"
#include "core/video.h"
#include "frontend/main_menu.h"
#include "menu/menu.h"
#include "menu/menu_gfx.h"
#include "menu/transitions.h"
#include "race/race_world.h"
#include "records/roster.h"

namespace {

void start_new_career_accepted() {
  menu_apply_event(MenuEvent::CareerStarted, 0);
  career_set_first_turn_flags(1);
  career_init_roster();
  pal_restore_full();
  race_set_first_race();
}

void end_current_game() {
  career_reset_new_game();
  pal_restore_full();
}

void enter_hub() {
  hub_run();
  WipeOnReturn = 1;
}

}  // namespace

void menu_fade_return() {
  pal_setup_menu();
  // The level falls from 100 to 0 in steps of 2, held in the upper 16 bits; the cursor is redrawn
  // on odd steps only.
  for (int step = 50; step >= 0; --step) {
    timer_wait_tick();
    if (step & 1) menu_draw_cursor(1);
    menu_fade_palette(static_cast<uint32_t>(step * 2) << 16);
  }
  // Takes out a key pressed during the fade, so that it does not act on the statistics screen.
  input_poll_key();
  input_poll_ascii();
  postrace_run(2);
  main_menu_redraw_with_messages(1);
  pal_setup_menu();
  for (int step = 0; step < 50; ++step) {
    timer_wait_tick();
    if (step & 1) menu_draw_cursor(1);
    menu_fade_palette(static_cast<uint32_t>(step * 2) << 16);
  }
  input_poll_key();
  input_poll_ascii();
}

void menu_run_start_racing() {
  WipeOnReturn = 0;
  while (!career_finished_flag()) {
    gfx_restore(0, 92, kMenuW, 366 - 92 + 1);
    menu_draw(0, 0);
    menu_draw(1, 1);
    main_menu_present_submenu();
    int choice = menu_run(1);
    if (choice < 0) return;
    switch (choice) {
      case 0:
        // Entry 0 has two uses, told apart by its text: with any other wording the running career
        // goes straight to the hub.
        if (std::strcmp(menu_text(1, 0), "Start A New Game") == 0) {
          menu_draw(1, 0);
          // Leaves only the switch, so declining the licence card brings the menu back.
          if (!career_licence_screen(1)) break;
          start_new_career_accepted();
        }
        enter_hub();
        break;
      case 1:
        if (main_menu_ask(1, 220, "End current game?", 232, 1)) end_current_game();
        break;
      case 2:
        menu_fade_return();
        break;
      case 3:
        if (save_load_game()) enter_hub();
        break;
      case 4:
        save_write_game();
        break;
      case 5:
        // Puts the selection back to the first usable entry for the next visit; backing out with a
        // negative choice leaves it where it was.
        MenuDesc[1].current = first_selectable(1);
        return;
      default:
        break;
    }
  }
}
