// Do-nothing bodies of the race steps whose modules are not written yet.
// Delete each one here when its own module lands.
#include "race/race_pending.h"

void race_net_exchange_start() {}
void race_net_start_barrier(int) {}
void net_race_receive() {}
void net_race_send_state() {}
