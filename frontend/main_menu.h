// The main menu: start-up, start screen, dispatch and exit prompt. Its two
// submenus, Start Racing and Multiplayer Race, belong to the career
// (career/career_menu.h) and the network screens (netscreens/netscreens.h),
// which sit above the menus: the start-up registers them here.
#pragma once
#include <cstdint>

extern int32_t MpMenuShown;
extern int32_t WipeOnReturn;       // the next drawing of a submenu arrives with the tile wipe
extern int32_t NetResultsPending;  // a network race left a results screen due
extern int32_t MenuMusicResume;    // a network race wants the menu music back where it was
extern int32_t menu_music_position;

struct MainMenuEntries {
  void (*start_racing)();  // entry 0
  void (*multiplayer)();   // entry 1, and Esc
};
void main_menu_set_entries(const MainMenuEntries& entries);

void menu_run_main();
void menu_start_screen();

// A yes/no question in a box over an inactive menu; true for yes.
bool main_menu_ask(int menu, int box_y, const char* question, int text_x, int initial);
// "press F1 to enter chat mode" above the message area.
void main_menu_draw_chat_hint();
// The menu area (rows 84 to 366) from the background, with the chat hint drawn
// again while connected: its line reaches into the area.
inline constexpr int kMenuAreaTop = 84, kMenuAreaBottom = 366;
void main_menu_restore_menu_area();
// Shows a submenu just drawn: with the tile wipe once after a screen that asked
// for it (WipeOnReturn), else straight.
void main_menu_present_submenu();

// Background whole, menu 0 inactive and `submenu` active, the message area with
// the chat hint while connected; then the whole screen is copied.
void main_menu_redraw_with_messages(int submenu);
// The main menu's start-up texts of menus 3 and 7 from the joystick and dial settings.
void main_menu_settings_texts(int joystick_mode, int dial_mode);
// The welcome lines of a fresh message log.
void main_menu_welcome();
