// Who of a running network game is still there. Between the races each
// player's menu pump says so twice a second; a wait that needs every player
// (the start of a race) can then tell a player who is busy in the shop from
// one whose machine has gone. While a race is on nobody says it: the race's
// own streams tell, and a frame must not reach a player still racing.
#pragma once
#include <cstdint>

#include "netgame/lobby_rules.h"

// A player not heard from for longer than kMpSilenceTicks has gone.
// How often a player says it is there (ticks).
inline constexpr int32_t kPresenceEveryTicks = 35;

// Every player of the game counts as heard at `now`, and this node says it is
// there from now on.
void mp_presence_start(int players, int own_slot, int32_t now);
// This node stops saying it while a race is on.
void mp_presence_quiet();
// The game is over: nobody is watched any more.
void mp_presence_end();
// The pump's part: says it when due, and takes every presence frame waiting.
void mp_presence_pump(int32_t now);
// The first other player silent for longer than kMpSilenceTicks, or -1. The
// silence counts only up to the last turn in which the server was heard: one
// that the server shares is the connection's, which the pump tells.
int mp_presence_gone(int32_t now);
// The tick a slot was last heard (tests).
int32_t mp_presence_heard(int slot);
