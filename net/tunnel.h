// UDP tunnel client: carries the IPX packets of net/ipx.h in UDP datagrams to
// and from the tunnelling server, registers with it, answers its pings, and
// runs the receiver thread that completes posted listens.
#pragma once
#include <cstddef>
#include <cstdint>

#include "net/ipx.h"

inline constexpr uint32_t kRegisterTimeoutMs = 1000;
// A server pings its nodes at an interval of its own choosing. One that has
// said nothing for twice that interval, and for at least this long, is gone
// (a stopped server sends nothing, and a datagram sent to it fails nowhere).
inline constexpr uint32_t kServerSilenceMs = 10000;

int ipxt_start(const char* host, uint16_t port);
int ipxt_connect(const char* host);
void ipxt_send_packet(IpxPendingNode* node);
void ipxt_disconnect(int unexpected);
void ipxt_stop();
int ipxt_connected();
// Whether the server has been silent past its limit while connected. Until two
// pings have shown the server's interval, the limit is six times the shortest.
int ipxt_server_silent();
// Disconnects (as after a failed send) from a server that has gone silent, so
// that the next start registers anew; game thread only.
void ipxt_check_server();
uint32_t ipxt_heard_count();  // datagrams from the server so far
int IPX_ClientLoop(void* node);

// Receiver steps. ipxt_receive_datagram checks a datagram that arrived on the
// socket (it must come from the server, hold a whole header and carry its own
// size in the length field) before ipxt_on_packet delivers it; local
// deliveries go straight to ipxt_on_packet. Both run with the tunnel lock held.
int ipxt_poll_receive();  // 1 when a datagram was taken off the socket
void ipxt_receive_datagram(const uint8_t* data, size_t length, bool from_server);
void ipxt_on_packet(const uint8_t* data, uint16_t length);
void ipxt_send_ping_reply(const uint8_t node[6]);
void ipxt_node_store_packet(IpxPendingNode* node, const uint8_t* data, uint16_t length);
void ipxt_complete_ecb(IpxPendingNode* node);
void ipxt_scatter_packet(IpxPendingNode* node);
uint8_t ipx_xor_checksum(const uint8_t* data, size_t length);
void ipxt_reset_local_address();

// The tunnel lock, for callers that read listen ECBs (the transport's polls).
void ipxt_lock();
void ipxt_unlock();
// Finishes a disconnect that a failed send decided while holding the lock.
void ipxt_finish_stop();
