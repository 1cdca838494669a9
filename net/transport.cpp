/*
 * Turns the current node's byte queues into broadcast IPX packets and received packets back into
 * queued bytes. net_init allocates queues and buffers, opens the game's socket and posts a pool of
 * listen blocks, which the tunnel's receiver thread completes. The polls empty completed blocks
 * into the lobby queue or the sender's player queue and post them again, while net_flush_send cuts
 * the send queue into packets. Polling, flushing and beacons do nothing until net_init has set
 * net.up.
 */
#include "net/transport.h"

#include <cstring>

#include "core/clock.h"
#include "core/heap.h"
#include "format/ipx.h"
#include "net/node.h"
#include "net/tunnel.h"

NodeSetting MpConnected(&NetNode::connected);
NodeSetting NetMode(&NetNode::mode);
NodeSetting NetGameNumber(&NetNode::game_number);

NodeSetting::operator int32_t() const { return net_node().*field_; }

NodeSetting& NodeSetting::operator=(int32_t value) {
  net_node().*field_ = value;
  return *this;
}

namespace {

namespace w = ipx_wire;

constexpr int kBeaconEvery = 35;
constexpr uint8_t kBroadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Numbers the queues so that set-up and release can share one loop bound: i = 3 is player slot 1.
ByteQueue** queue_slots(NetNode& n, int i) {
  return i == 0 ? &n.recv_queue : i == 1 ? &n.send_queue : &n.player_queue[i - 2];
}

void free_buffers(NetNode& n) {
  for (int i = 0; i < 2 + kMaxPlayers; ++i) {
    ByteQueue** q = queue_slots(n, i);
    if (*q) mem_free(*q);
    *q = nullptr;
  }
  if (n.io) mem_free(n.io);
  n.io = nullptr;
}

// Undoes an unfinished net_init and supplies its 0 result. NetMode is cleared too, so a retry runs
// without IPX unless the caller sets the mode again.
int fail(NetNode& n, int error) {
  free_buffers(n);
  n.net.error = error;
  n.net.mode = 0;
  NetMode = 0;
  return 0;
}

void fill_ecb(IpxEcb* ecb, uint16_t socket, uint8_t* header, uint8_t* data, uint16_t data_size) {
  std::memset(ecb, 0, sizeof *ecb);
  ecb->socket = swap16(socket);
  ecb->fragment_count = 2;
  ecb_set_fragment(ecb, 0, header, w::kHeaderSize);
  ecb_set_fragment(ecb, 1, data, data_size);
}

void compute_own_id(NetNode& n) {
  // Start time first, so nodes still sort by when they came up; the low bits
  // of the server-assigned node keep two nodes that start in the same moment apart.
  uint8_t tod[4];
  sys_time_of_day(tod);
  int32_t seconds = tod[0] * 3600 + tod[1] * 60 + tod[2];
  const uint8_t* node = n.io ? n.io->own_address.node : nullptr;
  int32_t salt = node ? (node[4] << 8 | node[5]) : 0;
  // A day has 86400 seconds, so the upper half is at most 28799 and the id is never negative. At
  // 01:00:00 it is 3600 / 3 = 1200, shared by nodes starting within the same three seconds.
  n.net.own_id = (seconds / 3) << 16 | salt;
  std::memset(n.sync.ids, 0, sizeof n.sync.ids);
  n.sync.ids[0] = n.net.own_id;
}

// Moves every completed listen block's packet to the queue `route` picks (null
// drops it) and posts the block again, in the order the packets arrived.
// The blocks are looked at under one hold of the tunnel lock: looked at one
// by one, a block still listening could complete, with a later one, behind
// the walk's back, and the later packet would be read first.
template <typename Route>
void collect_packets(NetNode& n, Route route) {
  if (!n.net.up || n.net.mode != kNetModeIpx || !n.io) return;
  uint8_t listening[kListenBlocks], reposted[kListenBlocks];
  int still = 0, done = 0;
  ipxt_lock();
  for (int k = 0; k < kListenBlocks; ++k) {
    int i = n.listen_order[k];
    MpListenBlock& b = n.io->listen[i];
    bool complete = b.ecb.in_use == 0;
    // The tunnel hands a broadcast back to its sender, so the node's own packets turn up here and
    // are dropped. A block completed with an error yields no bytes but is still reposted.
    if (complete && b.ecb.completion == kEcbOk && !net_is_own_packet(i)) {
      ByteQueue* q = route(i);
      // The length field counts the header too. A value below the header's size turns negative and
      // copies nothing; the clamp keeps the read inside b.data.
      int length = w::get16(b.header + w::kLength) - static_cast<int>(w::kHeaderSize);
      if (length > kListenDataSize) length = kListenDataSize;
      for (int j = 0; q && j < length; ++j) byteq_put(q, b.data[j]);
    }
    if (complete)
      reposted[done++] = static_cast<uint8_t>(i);
    else
      listening[still++] = static_cast<uint8_t>(i);
  }
  ipxt_unlock();
  // Blocks still listening were posted before those about to be reposted, so they go first. If 0
  // and 1 of blocks 0 1 2 3 completed, the next walk goes 2 3 0 1.
  std::memcpy(n.listen_order, listening, static_cast<size_t>(still));
  std::memcpy(n.listen_order + still, reposted, static_cast<size_t>(done));
  for (int k = 0; k < done; ++k) {
    IpxEcb* ecb = &n.io->listen[reposted[k]].ecb;
    ecb->in_use = kEcbListening;
    if (IPX_ListenForPacket(ecb) != 0) n.net.error = kNetErrListen;
  }
}

}  // namespace

int net_init() {
  NetNode& n = net_node();
  if (n.net.up) net_shutdown();
  n.net.mode = NetMode;
  for (int i = 0; i < 2 + kMaxPlayers; ++i) {
    ByteQueue** q = queue_slots(n, i);
    *q = static_cast<ByteQueue*>(mem_alloc(sizeof(ByteQueue)));
    if (!*q) return fail(n, kNetErrNoMemory);
    byteq_clear(*q);
  }
  n.io = nullptr;
  if (n.net.mode == kNetModeIpx) {
    n.io = static_cast<MpIoBuffers*>(mem_alloc(sizeof(MpIoBuffers)));
    if (!n.io) return fail(n, kNetErrNoMemory);
    std::memset(n.io, 0, sizeof *n.io);
    if (!net_ipx_setup()) return fail(n, kNetErrNoIpx);
    IPX_GetInternetworkAddress(reinterpret_cast<uint8_t*>(&n.io->own_address));
    uint16_t socket = swap16(n.net.game_socket);
    if (IPX_OpenSocket(socket, 0) == 0xFE) return fail(n, kNetErrSocket);
    for (int i = 0; i < kListenBlocks; ++i) {
      n.listen_order[i] = static_cast<uint8_t>(i);
      IpxEcb* ecb = &n.io->listen[i].ecb;
      // Marked before it is posted: the receiver may complete it at once.
      ecb->in_use = kEcbListening;
      if (IPX_ListenForPacket(ecb) != 0) n.net.error = kNetErrListen;
    }
  }
  n.net.beacon_calls = 0;
  // Needs own_address from above: its last two node bytes salt the id.
  compute_own_id(n);
  n.net.up = true;
  return 1;
}

int net_ipx_setup() {
  NetNode& n = net_node();
  if (IPX_InstallationCheck() != 255) return 0;
  // Game 3 uses 0x5003 and the lobby 0x5000, which keeps their packets apart.
  n.net.game_socket = static_cast<uint16_t>(kNetSocketBase + NetGameNumber);
  for (MpListenBlock& b : n.io->listen)
    fill_ecb(&b.ecb, n.net.game_socket, b.header, b.data, kListenDataSize);
  std::memset(n.io->send_header, 0, sizeof n.io->send_header);
  n.io->send_header[w::kPacketType] = w::kGamePacketType;
  std::memcpy(n.io->send_header + w::kDestNode, kBroadcast, 6);
  w::put16(n.io->send_header + w::kDestSocket, n.net.game_socket);
  fill_ecb(&n.io->send_ecb, n.net.game_socket, n.io->send_header, n.io->send_buffer, 0);
  ecb_set_immediate_address(&n.io->send_ecb, kBroadcast);
  n.net.max_payload = IPX_GetDriverMaximumPacketSize() - static_cast<int>(w::kHeaderSize);
  return 1;
}

void net_shutdown() {
  NetNode& n = net_node();
  if (!n.net.up) return;
  if (n.net.mode == kNetModeIpx && n.io) {
    // The listen blocks live inside n.io, so they are withdrawn before free_buffers releases it;
    // otherwise the receiver could write into freed memory.
    for (MpListenBlock& b : n.io->listen) IPX_CancelEvent(&b.ecb);
    IPX_CloseSocket(swap16(n.net.game_socket));
  }
  free_buffers(n);
  n.net.up = false;
}

void net_poll() {
  NetNode& n = net_node();
  collect_packets(n, [&n](int) { return n.recv_queue; });
  net_flush_send();
}

// Only receives; the caller flushes its own bytes separately. A packet from an address in no
// player slot is dropped.
void net_poll_players() {
  NetNode& n = net_node();
  if (!n.net.up || n.net.mode != kNetModeIpx) return;
  IPX_RelinquishControl();
  collect_packets(n, [&n](int block) {
    int slot = net_sender_slot(block);
    return slot < 0 ? nullptr : n.player_queue[slot];
  });
}

// Empties the send queue in any mode once the transport is up. Without IPX the bytes are
// discarded, so they cannot pile up.
void net_flush_send() {
  NetNode& n = net_node();
  if (!n.net.up) return;
  bool ipx = n.net.mode == kNetModeIpx && n.io;
  // No packet may be larger than a listen block on the other side takes whole.
  int chunk = n.net.max_payload < kListenDataSize ? n.net.max_payload : kListenDataSize;
  int count = 0;
  // Packets are cut by size alone, so a message may straddle two: with a chunk of 4, 10 bytes go
  // out as 4, 4 and 2.
  while (!byteq_is_empty(n.send_queue)) {
    uint8_t b = byteq_get(n.send_queue);
    if (!ipx) continue;
    n.io->send_buffer[count++] = b;
    if (count == chunk) {
      net_send_packet(count);
      count = 0;
    }
  }
  if (ipx && count > 0) net_send_packet(count);
  if (ipx) IPX_RelinquishControl();
}

// Sends the first count bytes of send_buffer and waits until the block is released, because
// net_flush_send refills that same buffer for the next packet.
int net_send_packet(int count) {
  NetNode& n = net_node();
  n.io->send_ecb.fragments[1].size = static_cast<uint16_t>(count);
  int answer = IPX_SendPacket(&n.io->send_ecb);
  if (answer != 0) {
    n.net.error = kNetErrSend;
    return answer;
  }
  for (;;) {
    ipxt_lock();
    uint8_t in_use = n.io->send_ecb.in_use;
    ipxt_unlock();
    if (in_use != kEcbSending) return in_use;
    IPX_RelinquishControl();
    sys_sleep(1);
  }
}

// Bypasses the send queue, so the byte overtakes whatever is still queued there, and returns
// without waiting for the block's release.
void net_send_byte(uint8_t b) {
  NetNode& n = net_node();
  if (!n.net.up || !n.io) return;
  n.io->send_ecb.fragments[1].size = 1;
  n.io->send_buffer[0] = b;
  if (IPX_SendPacket(&n.io->send_ecb) != 0) n.net.error = kNetErrSend;
}

void net_wait_drain() {}

int net_addr_equal(const IpxInternetAddress& a, const IpxInternetAddress& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

int net_is_own_packet(int block) {
  NetNode& n = net_node();
  IpxInternetAddress source;
  std::memcpy(&source, n.io->listen[block].header + w::kSrcNetwork, sizeof source);
  return net_addr_equal(source, n.io->own_address);
}

// Matches by address alone, so peers must be filled in before a race polls; until then no sender
// is found.
int net_sender_slot(int block) {
  NetNode& n = net_node();
  IpxInternetAddress source;
  std::memcpy(&source, n.io->listen[block].header + w::kSrcNetwork, sizeof source);
  static const IpxInternetAddress kNone{};
  for (int slot = 0; slot < kMaxPlayers; ++slot)
    // The own slot stays all zero and never stands for a sender.
    if (!net_addr_equal(n.peers[slot], kNone) && net_addr_equal(n.peers[slot], source)) return slot;
  return -1;
}

// Flag 0 goes out at once, any other flag only on the 35th call since the last notice: calls 1 to
// 34 just count. net_init restarts the count.
void net_broadcast_in_use(int flag, int game_number) {
  NetNode& n = net_node();
  ++n.net.beacon_calls;
  if (n.net.beacon_calls < kBeaconEvery && flag != 0) return;
  if (!n.net.up || !n.io) return;
  uint8_t* b = n.io->beacon_buffer;
  const uint8_t notice[7] = {180, 181, static_cast<uint8_t>(game_number - 1), static_cast<uint8_t>(flag), 2, 182, 183};
  std::memcpy(b, notice, sizeof notice);
  // The header is shared with game packets. It names the lobby's socket for this notice and is set
  // back below, or later game packets would go to the lobby.
  w::put16(n.io->send_header + w::kDestSocket, kNetSocketBase);
  fill_ecb(&n.io->beacon_ecb, kNetSocketBase, n.io->send_header, b, sizeof notice);
  ecb_set_immediate_address(&n.io->beacon_ecb, kBroadcast);
  IPX_SendPacket(&n.io->beacon_ecb);
  w::put16(n.io->send_header + w::kDestSocket, n.net.game_socket);
  n.net.beacon_calls = 0;
}

void net_delay_ms(uint32_t ms) { sys_sleep(ms); }

int net_link_lost() {
  NetNode& n = net_node();
  if (!n.net.up || n.net.mode != kNetModeIpx) return 0;
  // Comes first because it may drop a silent connection, which the next line then reports as lost
  // in the same call.
  ipxt_check_server();
  return ipxt_connected() ? 0 : 1;
}

void net_check_server() { ipxt_check_server(); }

uint32_t net_heard_count() { return ipxt_heard_count(); }

int net_error_state() { return net_node().net.error; }
int32_t net_own_id() { return net_node().net.own_id; }

ByteQueue* MpSendQueue() { return net_node().send_queue; }
ByteQueue* MpRecvQueue() { return net_node().recv_queue; }
ByteQueue* MpPlayerQueue(int slot) {
  return slot >= 0 && slot < kMaxPlayers ? net_node().player_queue[slot] : nullptr;
}
IpxInternetAddress* PeerAddressTable() { return net_node().peers; }

void net_in_use_tick() {
  if (MpConnected && NetMode == kNetModeIpx) net_broadcast_in_use(1, NetGameNumber);
}
