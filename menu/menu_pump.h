// The menu pump that every waiting loop of the menus, the career and the
// network screens runs once or twice a turn, so that the network stays
// serviced, and the chat that F1 opens in those loops. The network screens sit
// above the menus: at start-up they hand the pump what it needs of them.
#pragma once

// One menu tick (the tick's wait, the pulse and the copper), then the network's
// waiting messages while a connection is up, and in a network game the word
// that this player is still there and the others' (netgame/presence).
void mp_poll_menu_messages();

// F1 in a menu loop: the chat window while a network connection is up;
// nothing without one, or before the network screens are registered.
void menu_open_chat();

struct MenuNetScreens {
  void (*print_line)(const char* text, int kind);  // a log line: 0 notice, 1 remote chat
  void (*game_ended)();                            // another player aborted the network game
  void (*chat)();                                  // the chat window
  void (*lost)();                                  // the connection to the server has gone
};
void menu_set_net_screens(const MenuNetScreens& screens);
