// The network screens: connecting and the menu pump, the chat window, the
// options menu with the track selection, the host lobby, the join browser with
// its waiting room, and the start and end of a network game. Entry points the
// main menu and the career call are declared in frontend/menu_hooks.h.
#pragma once
#include <cstdint>

// Connection and the menu pump.
int netconn_connect();  // 1 connected, 0 no IPX driver
void mp_chat_print_line(const char* text, int kind);
void mp_fatal_error_exit();  // never returns
// The pump's text for a transport error state, and the help line after it.
const char* mp_error_text(int error_state);

// Chat.
extern int32_t ChatOpen;
void chat_draw_history_box();
void chat_redraw_lines();

// Options and track selection.
void trksel_run();
void trksel_draw_info(int position);

// Host lobby and join browser.
int mp_host_new_game();  // 1 when a game was started and has run
void join_draw_list(int x, int y, int selected);
// 1 the host started (its player count in *players), 2 the host closed the
// game or went silent, 0 the player left with Esc.
int lobby_wait_for_host(int x, int y, int row, int* players = nullptr);

// Start of a network game: 1 when every player's record is known, 0 when the
// game ended meanwhile (another player aborted, or a player never arrived).
int netgame_start(int32_t money);
// What runs once a network game has started: the shop hub. Tests put a stand-in here.
void netgame_run_hub();
using NetgameHubRunner = void (*)();
void netgame_set_hub_runner(NetgameHubRunner runner);  // null restores hub_run
