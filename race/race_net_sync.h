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
// 1 when the code waits unread in the queue of a car of the race other than the
// local one (after one poll); nothing is consumed.
int net_control_byte_arrived(uint8_t code);
