// The race steps of modules still to be written; each moves to its own
// module's header when that module lands (race_pending.cpp holds their bodies
// until then).
#pragma once

// Network race streams and synchronisation.
void race_net_exchange_start();
void race_net_start_barrier(int tag);
void net_race_receive();
void net_race_send_state();
