// The network screens: the Multiplayer Race menu, connecting, the chat window,
// the options menu with the track selection, the host lobby, the join browser
// with its waiting room, the start and end of a network game, and its results
// panel. The menus and the career below reach them only through what the
// start-up registers: the Multiplayer entry, the pump's log printer and chat,
// and what follows a network race.
#pragma once
#include <cstdint>

void menu_run_multiplayer();

// Connection and the log printer of the menu pump.
void netconn_toggle();  // connect through the licence card, or disconnect
int netconn_connect();  // 1 connected, 0 no IPX driver
void mp_chat_print_line(const char* text, int kind);
// The pump found the server gone while in the lobby: the player is told, and
// the menus offer Network Connection again. The screens that wait on the
// lobby see MpConnected clear and leave.
void netconn_lost();
void mp_fatal_error_exit();  // never returns
// The pump's text for a transport error state, and the help line after it.
const char* mp_error_text(int error_state);

// Chat.
extern int32_t ChatOpen;
void chat_run();
void chat_draw_history_box();
void chat_redraw_lines();

// Options and track selection.
void netopt_menu_run();
void trksel_run();
void trksel_draw_info(int position);

// Host lobby and join browser.
int mp_host_new_game();  // 1 when a game was started and has run
void join_browse_run();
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
// The end of a network game, for everyone: the menus come back and the node
// returns to the lobby.
void mp_end_netgame();
// The network game's standing over the menu screen after a race.
void mp_results_show();
// After a network race's bookkeeping: the standing until Enter or Esc, or,
// after the last race or a lost connection, the end of the game with the
// final standing due in the Multiplayer menu.
void netgame_after_race();
// Abort Current Game, confirmed: the others learn it, the game ends here.
void netgame_abort_current();
// Esc at a wait for the other players: "Abort current game?" over the screen;
// yes aborts the game, no puts the screen back.
void netgame_ask_abort();
// A player has gone for good: the game ends for everyone with the
// connection-lost line.
void netgame_player_gone();
