// Network transport: turns the IPX interface into byte streams. All nodes of a
// game listen on one socket and broadcast every packet on it; received data
// lands in the lobby queue (menus) or the sender's player queue (races), and
// the send queue is flushed into packets. On top: the nodes' identities, the
// all-nodes exchange barrier and the game-in-use beacon. Works on the current
// network node (net/node.h).
#pragma once
#include <cstdint>

#include "net/byteq.h"
#include "net/ipx.h"

struct NetNode;

// A setting of the current network node (net/node.h) that reads and writes
// like a plain integer: the program has one node, so for it these are plain
// globals, and each node that a test runs on a thread of its own keeps its own.
class NodeSetting {
 public:
  constexpr explicit NodeSetting(int32_t NetNode::*field) : field_(field) {}
  NodeSetting(const NodeSetting&) = delete;
  NodeSetting& operator=(const NodeSetting&) = delete;
  operator int32_t() const;
  NodeSetting& operator=(int32_t value);

 private:
  int32_t NetNode::*field_;
};

extern NodeSetting MpConnected;    // a network connection is up
extern NodeSetting NetMode;        // 0 none, 2 IPX
extern NodeSetting NetGameNumber;  // 0 = the lobby, 1 to 4 the network games

inline constexpr int kNetModeIpx = 2;
inline constexpr uint16_t kNetSocketBase = 0x5000;

// Transport error states.
inline constexpr int kNetErrNoMemory = 100;
inline constexpr int kNetErrNoIpx = 101;
inline constexpr int kNetErrSocket = 102;
inline constexpr int kNetErrSend = 202;
inline constexpr int kNetErrListen = 203;

// Barrier record start bytes.
inline constexpr uint8_t kSyncOffer = 211;
inline constexpr uint8_t kSyncDone = 197;

int net_init();
int net_ipx_setup();
void net_shutdown();
void net_poll();
void net_poll_players();
void net_flush_send();
int net_send_packet(int n);
void net_send_byte(uint8_t b);
void net_wait_drain();
int net_is_own_packet(int block);
int net_sender_slot(int block);  // -1 when no player slot holds the sender
int net_addr_equal(const IpxInternetAddress& a, const IpxInternetAddress& b);
void net_broadcast_in_use(int flag, int game_number);
// The per-tick beacon that keeps a network game marked in use while its menus run.
void net_in_use_tick();
void net_delay_ms(uint32_t ms);

// The exchange barrier: reset, then repeat a step (with a pause of the caller's
// own) until it returns 255, then order the nodes. wanted is 2 to 4 nodes.
void net_reset_nodes();
int net_sync_nodes_ex(uint8_t tag, int wanted, const uint8_t* payload, int c);
int net_sync_nodes(uint8_t tag, int wanted);
int net_order_nodes(int c, uint8_t* const slot_buffers[4]);
void net_sort_nodes();

// The connection under the transport: lost once the tunnel client has lost
// its server (a send failed, or the server has been silent too long; the
// silence is checked here, on the game thread). 0 outside IPX mode.
int net_link_lost();
// Drops a tunnel connection whose server has gone silent, so that the next
// installation check registers anew instead of answering "already connected".
void net_check_server();
// Datagrams heard from the server so far: any change shows it is alive.
uint32_t net_heard_count();

int net_error_state();
int32_t net_own_id();
// Messages framed in the queues (kinds 0 to 25). A received payload is copied
// into dest, which must hold kMpMessageBuffer bytes, and terminated with 0.
inline constexpr int kMpMessageBuffer = 256;
void mp_send_message(const void* payload, uint8_t n, uint8_t kind);
int mp_recv_message(uint8_t* dest, uint8_t kind, int* length = nullptr);

// The current node's queues and player addresses (null queues while the transport is down).
ByteQueue* MpSendQueue();
ByteQueue* MpRecvQueue();
ByteQueue* MpPlayerQueue(int slot);
IpxInternetAddress* PeerAddressTable();
