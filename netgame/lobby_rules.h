// The lobby's bookkeeping, apart from screens and sockets: the host's list of
// joined players, the search for a free game row, the join browser's table of
// games and what a waiting room makes of an announcement.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "netgame/lobby_wire.h"

// How long a player, a host or a barrier may stay silent before the others
// stop waiting for it: 700 ticks, ten seconds at 70 ticks a second, the same
// limit a network race gives a silent car.
inline constexpr int32_t kMpSilenceTicks = 700;
// A player in a waiting room says again that it is there this often (ticks),
// so that a host notices a player whose machine has gone.
inline constexpr int32_t kJoinRepeatTicks = 70;

// The host's list of joined players: the host counts as the first player but
// has no entry; an id of 0 marks a free entry.
struct LobbyRoster {
  struct Entry {
    char name[kNetNameBytes + 1];
    int32_t id;
    int32_t heard;  // the tick the player last said it is there
  };
  Entry entries[4];
  int players;  // 1 to 4, the host included
};
void lobby_roster_clear(LobbyRoster& r);
// A join of a new id takes the first free entry while fewer than four play; a
// repeated join only refreshes the entry. True when the list changed.
bool lobby_roster_join(LobbyRoster& r, int32_t id, const char* name, int32_t now);
bool lobby_roster_leave(LobbyRoster& r, int32_t id);
// Requests in the order they were sent. True when the list changed.
bool lobby_roster_apply(LobbyRoster& r, const std::vector<JoinRequest>& requests, int32_t now);
// Drops the players not heard from for longer than kMpSilenceTicks; true when any went.
bool lobby_roster_expire(LobbyRoster& r, int32_t now);
// Sorts entries first to last by join id, ascending, names moving with their ids.
void lobby_sort_players(LobbyRoster& r, int first, int last);
// The names listed under the host's: the players in descending order of join id.
std::vector<std::string> lobby_roster_listed(LobbyRoster r);

// The menu turns a host looking for a free game row, or a joining player
// filling the browser, listens to the games' announcements.
inline constexpr int kAnnounceScanRounds = 70;

// Which game rows are taken, while a host looks for a free one.
struct GameRowScan {
  bool taken[kNetGameRows];
};
void row_scan_clear(GameRowScan& s);
void row_scan_announce(GameRowScan& s, const NetGameAnnounce& a);
void row_scan_in_use(GameRowScan& s, int row, int flag);
int row_scan_first_free(const GameRowScan& s);  // -1 when all four are taken

// The join browser's table.
enum class RowState : uint8_t { None = 0, Open = 1, InProgress = 2 };
struct NetGameInfo {
  char host[kNetNameBytes + 1];
  char money[kMoneyTextBytes + 1];
  uint8_t track_count;
  uint8_t tracks[kMaxNetTracks];
  int32_t weapons;
};
struct NetGameBrowser {
  NetGameInfo rows[kNetGameRows];
  RowState state[kNetGameRows];
};
void browser_clear(NetGameBrowser& b);
// While the browser listens before showing the list, every frame counts.
void browser_scan_announce(NetGameBrowser& b, const NetGameAnnounce& a);
void browser_scan_in_use(NetGameBrowser& b, int row, int flag);
// Once the list is shown only changes of state count (an open game's settings
// stay as first seen); true when the row changed.
bool browser_take_announce(NetGameBrowser& b, const NetGameAnnounce& a);
bool browser_take_in_use(NetGameBrowser& b, int row, int flag);
bool browser_can_join(const NetGameBrowser& b, int row);
void browser_clear_row(NetGameBrowser& b, int row);

// What a waiting room for `row` makes of the announcements that arrived, in
// the order they were sent: the first close or start of that row decides.
struct WaitOutcome {
  enum Kind { Nothing, Heard, Closed, Started } kind = Nothing;  // Heard: the game is still open
  int players = 0;
};
WaitOutcome waitroom_decide(int row, const std::vector<NetGameAnnounce>& announcements);
