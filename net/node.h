// One network node: the tunnel client, the IPX tables and the transport of
// one player's machine. The program has one; tests run two to four side by
// side against one tunnelling server. Every function of net/ works on the
// current node of the calling thread (the program's own unless a thread has
// selected another); the tunnel's receiver thread works on the node it serves.
#pragma once
#include <SDL.h>
#include <SDL_net.h>

#include <atomic>
#include <cstdint>

#include "net/byteq.h"
#include "net/ipx.h"
#include "net/tunnel.h"

inline constexpr int kListenBlocks = 16;
inline constexpr int kListenDataSize = 546;   // data fragment of a listen block
inline constexpr int kNetBufferSize = 2000;   // send buffer and listen data buffers
inline constexpr int kSyncMaxIds = 10;
inline constexpr int kSyncMaxPayload = 1024;
inline constexpr int kMaxPlayers = 4;

struct IpxTunnelState {
  bool sdlnet_ready = false;
  std::atomic<bool> connected{false};
  std::atomic<bool> run{false};
  SDL_Thread* thread = nullptr;
  bool stop_pending = false;  // a disconnect decided under the lock, finished once it is released
  char host[64] = "127.0.0.1";
  uint16_t port = 8888;
  IPaddress server{};
  UDPsocket socket = nullptr;
  int channel = -1;
  SDLNet_SocketSet socket_set = nullptr;
  UDPpacket* receive = nullptr;  // written only by the receiver thread
  IpxPendingNode* head = nullptr;
  IpxInternetAddress local{};
  SDL_mutex* lock = nullptr;
  // How long a registration waits for the server's answer. Tests whose server
  // is sure to answer, but may be slow to on a loaded machine, wait longer.
  uint32_t register_timeout_ms = kRegisterTimeoutMs;
  // What the client has heard of the server since it registered, in the
  // machine's own milliseconds (written by the receiver thread): when anything
  // last came, how many datagrams came, when the last ping came and the gap
  // between the last two pings (0 until two have come).
  std::atomic<uint32_t> heard_ms{0};
  std::atomic<uint32_t> heard_count{0};
  std::atomic<uint32_t> ping_ms{0};
  std::atomic<uint32_t> ping_gap_ms{0};
  // The shortest silence after which the server counts as gone. Tests that
  // stop a server wait out a shorter one.
  uint32_t silence_limit_ms = kServerSilenceMs;
};

struct MpListenBlock {
  IpxEcb ecb;
  uint8_t header[30];
  uint8_t data[kNetBufferSize];
};

// The transport's IPX buffers, one tracked block while the transport is up.
struct MpIoBuffers {
  IpxInternetAddress own_address;
  uint8_t send_header[30];
  uint8_t send_buffer[kNetBufferSize];
  IpxEcb send_ecb;
  uint8_t beacon_buffer[10];
  IpxEcb beacon_ecb;
  MpListenBlock listen[kListenBlocks];
};

struct MpNetState {
  bool up = false;     // between net_init and net_shutdown
  int mode = 0;        // the network mode when the transport came up
  int error = 0;       // last failure: 100, 101, 102, 202, 203
  int max_payload = 0; // per packet, as the driver allows
  int32_t own_id = 0;
  int beacon_calls = 0;
  uint16_t game_socket = 0;  // host order
};

struct SyncState {
  int32_t ids[kSyncMaxIds];
  uint8_t count;
  uint8_t reported[kSyncMaxIds];
  uint8_t rows[kMaxPlayers][kSyncMaxPayload];
  uint8_t order[kSyncMaxIds];  // sort permutation
  int sort_length;
  // The closing node, once it has closed: since when, and which nodes have
  // answered with a closing record of their own.
  bool closing;
  uint32_t closing_since;
  bool acked[kSyncMaxIds];
};

struct NetNode {
  NetNode();
  ~NetNode();
  NetNode(const NetNode&) = delete;
  NetNode& operator=(const NetNode&) = delete;

  IpxRegs regs{};
  IpxSocketTable sockets{};
  IpxTunnelState tunnel;
  MpNetState net;
  ByteQueue* send_queue = nullptr;
  ByteQueue* recv_queue = nullptr;
  ByteQueue* player_queue[kMaxPlayers] = {};
  MpIoBuffers* io = nullptr;
  // Listen blocks in the order they were posted: all listen on one socket, so
  // they complete in this order and the polls read packets as they arrived.
  uint8_t listen_order[kListenBlocks] = {};
  SyncState sync{};
  IpxInternetAddress peers[kMaxPlayers] = {};
  // The connection as the game sees it: MpConnected, NetMode and NetGameNumber
  // of net/transport.h read and write these of the current node.
  int32_t connected = 0;
  int32_t mode = 0;
  int32_t game_number = 0;
};

NetNode& net_node();
// Makes `node` the current node of the calling thread; null restores the program's own.
void net_node_select(NetNode* node);

// Test seam: where the node's tunnel client registers (the program keeps 127.0.0.1:8888).
void ipxt_set_server(const char* host, uint16_t port);

// Stops the tunnel client of every node (registered in the cleanup registry
// while any client is started, so every exit path stops the receiver threads
// and closes their sockets before the heap and SDL go).
void ipxt_stop_all();
