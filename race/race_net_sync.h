// The race's side of the network that the quit boards use: the decisions sent
// ten times over, the look for the other side's decision, and emptying every
// queue when a board closes.
#pragma once
#include <cstdint>

// Control bytes of a network quit board: leave the race, or go on with it.
inline constexpr uint8_t kQuitConfirmed = 98;
inline constexpr uint8_t kQuitDeclined = 99;
// A remote node silent for this many ticks of race clock has lost its connection.
inline constexpr int32_t kNetSilenceTicks = 700;

// Empties all six queues (receive, send and the four players'), data and counters.
void mp_reset_queues();
// While connected: the code ten times into the send queue, flushed.
void net_send_control_byte(uint8_t code);
// The abort request goes out again this often while the player who asked
// decides: a node busy when the first one came hears a later one.
inline constexpr int32_t kAbortRequestEveryTicks = 7;

// What the waiting side of a quit board has heard of the player who asked to
// leave (`car`), after one poll; nothing is consumed. The first sign in that
// player's queue decides: its decision, or, as the decision may be lost on
// its way, what the player did next: a state message says it races on, a
// meeting record that it has left the race. That player's queue holds
// nothing else it sent before: the race read everything up to its request.
struct QuitNews {
  uint8_t decision = 0;  // kQuitConfirmed, kQuitDeclined, or 0 while none has come
  uint16_t heard = 0;    // the queue's write count: it moves whenever that player is heard
};
QuitNews net_quit_news(int car);
