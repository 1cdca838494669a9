// The lobby's traffic on the current network node: notices and texts, the
// network half of the menu pump, announcements, in-use notices and join
// requests taken in the order they were sent, moving between the lobby's and
// a game's socket, and the exchange barrier run as the menus run it. Nothing
// here draws; the screens (netscreens/) and the tests' stand-in players share it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "netgame/lobby_wire.h"
#include "records/roster.h"

// A text sent as a zero-filled payload of kNoticeBytes.
void mp_send_notice(const std::string& text, uint8_t kind);
// A text sent with its terminator (length + 1, at most 255 bytes).
void mp_send_text(const std::string& text, uint8_t kind);

// What the pump does with what it receives.
struct MpPumpHandlers {
  std::function<void(const char* text, int kind)> print;  // a line for the log: 0 notice, 1 remote chat
  std::function<const char*()> local_name;                // the local driver's name
  std::function<const char*(int row)> row_name;           // a driver row's name, null outside the roster
  std::function<void()> end_game;                         // another player aborted the network game
  std::function<void()> lost;                             // the connection to the server has gone
};
// Steps 3 and 4 of the menu pump: poll, then at most one frame of each kind
// (chat line, notice, who-is-online, abort, serial abort, waiting-for-race).
// An abort counts only in a game. In the lobby a connection whose server has
// gone is handed to `lost` instead; in a game every wait has a limit of its
// own that ends the game, and the node meets the loss back in the lobby.
void mp_pump_network(const MpPumpHandlers& h);
// The serial link's abort routine: the serial link is not part of this system.
int mp_serial_abort();

// Every waiting frame of a kind, oldest first (the newest is found first; a
// batch applied in sending order lets a later frame win over an earlier one).
std::vector<NetGameAnnounce> mp_take_announcements();
struct InUseNotice {
  int row, flag;
};
std::vector<InUseNotice> mp_take_in_use();
std::vector<JoinRequest> mp_take_join_requests(int row);

void mp_send_announce(const NetGameAnnounce& a);
void mp_send_join_request(int row, const JoinRequest& r);

// The lobby's clock as far as the server vouches for it: the tick of the last
// turn in which anything new had come from the server. A player's silence
// counts only up to there, so a silence that the server shares is taken for
// the lost connection that it is (which the pump tells), not for a player
// who has gone.
class ServerVouch {
 public:
  int32_t at(int32_t now);

 private:
  bool started_ = false;
  uint32_t count_ = 0;
  int32_t tick_ = 0;
};

// Forgets what the lobby queue holds: only frames that arrive later are read.
void mp_discard_received();
// Moves the node to game `game`'s socket (0 the lobby); false when the
// transport could not come up again (the caller ends the program).
bool mp_reopen(int game);

// The exchange barrier as the menus run it: `round` (which runs the menu pump
// and returns false when the wait must end) once per round, a barrier step in
// every round r with r mod 10 = 1, until the step closes the barrier or
// `max_rounds` rounds have passed. True when it closed.
bool mp_barrier_rounds(uint8_t tag, int wanted, const uint8_t* payload, int c, const std::function<bool()>& round,
                       int max_rounds);

// The start of a network game on this node, as every player runs it: the
// players agree on their numbers (the node's position among the node ids is
// its slot), the local player's record moves to its slot's row with the
// game's start values, and every player's record reaches every row, checked.
// The slot, or -1 when a wait ended first. `round` as for mp_barrier_rounds.
int mp_netgame_exchange(int wanted, DriverRecord rows[4], const DriverRecord& local, int32_t money,
                        const std::function<bool()>& round, int max_rounds);
