// Network state the rest of the game consults on its exit paths.
#pragma once
#include <cstdint>

extern int32_t MpConnected;   // a network connection is up
extern int32_t NetMode;       // 0 none, 2 IPX
extern int32_t NetGameNumber; // 0 = the lobby

void net_shutdown();
void net_wait_drain();
void mp_send_message(int kind, const char* text, int length);
