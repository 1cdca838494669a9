// The main menu (start-up, start screen, dispatch and exit prompt) and its two
// submenus, Start Racing and Multiplayer Race.
#pragma once
#include <cstdint>

extern int32_t MpMenuShown;
extern int32_t WipeOnReturn;       // the next drawing of a submenu arrives with the tile wipe
extern int32_t NetResultsPending;  // a network race left a results screen due
extern int32_t MenuMusicResume;    // a network race wants the menu music back where it was
extern int32_t menu_music_position;

void menu_run_main();
void menu_run_start_racing();
void menu_run_multiplayer();
void menu_start_screen();

// Background whole, menu 0 inactive and `submenu` active, the message area with
// the chat hint while connected; then the whole screen is copied.
void main_menu_redraw_with_messages(int submenu);
// The main menu's start-up texts of menus 3 and 7 from the joystick and dial settings.
void main_menu_settings_texts(int joystick_mode, int dial_mode);
// The welcome lines of a fresh message log.
void main_menu_welcome();
