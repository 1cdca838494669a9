// Placeholder until the network subsystem lands: no connection is ever up.
#include "net/transport.h"

int32_t MpConnected = 0;
int32_t NetMode = 0;
int32_t NetGameNumber = 0;

void net_shutdown() { MpConnected = 0; }
void net_wait_drain() {}
void mp_send_message(int, const char*, int) {}
