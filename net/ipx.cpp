/*
 * Carries out IPX calls through one shared register block: a wrapper loads the function number and
 * its arguments, runs the dispatcher and reads the result back, mostly from the low byte of ax.
 * Sends and listens become nodes on the tunnel's pending list, and each node points at the
 * caller's ECB, which must therefore outlive its node. Calls that touch the socket table or that
 * list hold the tunnel lock, but the registers are filled before it is taken and are not covered
 * by it.
 */
#include "net/ipx.h"

#include <cstring>
#include <new>

#include "core/console.h"
#include "net/node.h"
#include "net/tunnel.h"

namespace {

// The es and si pair acts as base pointer plus byte offset.
IpxEcb* regs_ecb(const IpxRegs& r) { return reinterpret_cast<IpxEcb*>(r.es + r.si); }

// Only the low byte changes; the high byte of ax keeps what an earlier call left there.
void set_al(IpxRegs& r, uint8_t al) { r.ax = static_cast<uint16_t>((r.ax & 0xFF00) | al); }

void load_ecb(IpxEcb* ecb, uint16_t function) {
  IpxRegs& r = ipx_regs();
  r.es = reinterpret_cast<uint8_t*>(ecb);
  r.si = 0;
  r.bx = function;
}

// Takes the tunnel lock for one dispatcher call and, once it is released,
// finishes a disconnect that a failed send decided meanwhile.
struct DispatchLock {
  DispatchLock() { ipxt_lock(); }
  ~DispatchLock() {
    ipxt_unlock();
    ipxt_finish_stop();
  }
};

// dx carries the socket in network byte order, while the table holds host order. The low byte of
// ax becomes 0 when opened, 0xFF when the socket is already open and 0xFE when the table is full.
void open_socket(IpxRegs& r) {
  IpxSocketTable& t = net_node().sockets;
  uint16_t s = swap16(r.dx);
  if (t.count >= kIpxMaxSockets) {
    set_al(r, 0xFE);
  } else {
    // Socket 0 asks for the first free dynamic number. If all are taken the search stops on the
    // last one, and the test below then reports it as already open.
    if (s == 0)
      for (s = kIpxFirstDynamicSocket; s < kIpxLastDynamicSocket && ipx_socket_is_open(s); ++s) {
      }
    if (ipx_socket_is_open(s)) {
      set_al(r, 0xFF);
    } else {
      t.sockets[t.count++] = s;
      set_al(r, 0);
      r.dx = swap16(s);
    }
  }
  con_printf("IPX: Open socket %4x\n", swap16(r.dx));
}

void close_socket(IpxRegs& r) {
  con_printf("IPX: Close socket %4x\n", swap16(r.dx));
  IpxSocketTable& t = net_node().sockets;
  uint16_t s = swap16(r.dx);
  int at = 0;
  while (at < t.count && t.sockets[at] != s) ++at;
  if (at == t.count) return;
  // Closes the gap so the table stays dense: removing entry 1 of 4 moves two entries down.
  std::memmove(&t.sockets[at], &t.sockets[at + 1], sizeof t.sockets[0] * static_cast<size_t>(t.count - at - 1));
  --t.count;
  // Requests still pending on the socket end as cancelled, so no ECB is left marked as in use.
  IpxPendingNode* node = net_node().tunnel.head;
  while (node) {
    // Read before the node can be freed below.
    IpxPendingNode* next = node->next;
    if (node->socket == s) {
      ecb_set_in_use(node, 0);
      ecb_set_completion(node->ecb, kEcbCancelled);
      ipxt_node_free(node);
    }
    node = next;
  }
}

// A result of 0 says only that the request was taken on; how the send ended is told by the ECB. A
// refusal completes the ECB here and leaves no node behind.
void send_packet(IpxRegs& r) {
  IpxEcb* ecb = regs_ecb(r);
  IpxPendingNode* node = ipxt_node_new(ecb);
  if (!node || !ipxt_connected()) {
    ecb->in_use = 0;
    ecb_set_completion(ecb, kEcbRefused);
    if (node) ipxt_node_free(node);
    set_al(r, 0xFF);
    return;
  }
  ecb_set_in_use(node, kEcbSending);
  set_al(r, 0);
  ipxt_send_packet(node);
}

// The socket must be open already. On success the node stays on the pending list, marked as
// listening, and the call returns without waiting for a packet.
void listen_for_packet(IpxRegs& r) {
  IpxEcb* ecb = regs_ecb(r);
  if (!ipx_socket_is_open(ecb_socket(ecb))) {
    ecb->in_use = 0;
    ecb_set_completion(ecb, kEcbFailed);
    set_al(r, 0xFF);
    return;
  }
  IpxPendingNode* node = ipxt_node_new(ecb);
  if (!node) {
    ecb->in_use = 0;
    ecb_set_completion(ecb, kEcbFailed);
    set_al(r, 0xFF);
    return;
  }
  set_al(r, 0);
  ecb_set_in_use(node, kEcbListening);
}

// Ends the first pending request for this ECB, or answers 0xFF when there is none. The loop may
// free its node because it returns straight afterwards.
void cancel_event(IpxRegs& r) {
  IpxEcb* ecb = regs_ecb(r);
  for (IpxPendingNode* node = net_node().tunnel.head; node; node = node->next) {
    if (node->ecb != ecb) continue;
    ecb_set_in_use(node, 0);
    ecb_set_completion(ecb, kEcbCancelled);
    ipxt_node_free(node);
    set_al(r, 0);
    con_printf("IPX: ECB canceled.\n");
    return;
  }
  set_al(r, 0xFF);
}

}  // namespace

IpxRegs& ipx_regs() { return net_node().regs; }

// bx selects the function. The braces around the locked cases end the lock's life before the break
// leaves the switch.
void ipx_dispatch() {
  IpxRegs& r = ipx_regs();
  switch (r.bx) {
    case kIpxOpenSocket: {
      DispatchLock lock;
      open_socket(r);
      break;
    }
    case kIpxCloseSocket: {
      DispatchLock lock;
      close_socket(r);
      break;
    }
    case kIpxSendPacket: {
      DispatchLock lock;
      send_packet(r);
      break;
    }
    case kIpxListenForPacket: {
      DispatchLock lock;
      listen_for_packet(r);
      break;
    }
    case kIpxCancelEvent: {
      DispatchLock lock;
      cancel_event(r);
      break;
    }
    case kIpxGetInternetworkAddress: {
      const IpxInternetAddress& a = net_node().tunnel.local;
      con_printf("IPX: Get internetwork address %d:%d:%d:%d:%d:%d\n", a.node[0], a.node[1], a.node[2], a.node[3],
                 a.node[4], a.node[5]);
      std::memcpy(r.es + r.si, &a, sizeof a);
      break;
    }
    case kIpxRelinquishControl:
      break;
    case kIpxGetMaxPacketSize:
      // The size takes the whole of ax, unlike the one-byte result codes of the other calls.
      r.ax = kIpxMaxPacketSize;
      r.cx = 0;
      break;
    default:
      con_printf("Unhandled IPX function: %4x\n", r.bx);
      break;
  }
}

// Starts the tunnel with the stored host and port; 255 means it started and 0 that it did not.
int IPX_InstallationCheck() {
  con_printf("[Vrumm.Network] IPX_InstallationCheck\n");
  IpxTunnelState& t = net_node().tunnel;
  return ipxt_start(t.host, t.port) ? 255 : 0;
}

// The socket goes in and comes out in network byte order. Passing 0 gets a dynamic number written
// back; on failure the value is unchanged.
int IPX_OpenSocket(uint16_t& socket_be, int) {
  con_printf("[Vrumm.Network] IPX_OpenSocket: 0x%04X\n", socket_be);
  IpxRegs& r = ipx_regs();
  r.dx = socket_be;
  r.bx = kIpxOpenSocket;
  ipx_dispatch();
  socket_be = r.dx;
  return r.ax & 0xFF;
}

void IPX_CloseSocket(uint16_t socket_be) {
  con_printf("[Vrumm.Network] IPX_CloseSocket\n");
  IpxRegs& r = ipx_regs();
  r.dx = socket_be;
  r.bx = kIpxCloseSocket;
  ipx_dispatch();
}

int IPX_SendPacket(IpxEcb* ecb) {
  load_ecb(ecb, kIpxSendPacket);
  ipx_dispatch();
  return ipx_regs().ax & 0xFF;
}

int IPX_ListenForPacket(IpxEcb* ecb) {
  con_printf("[Vrumm.Network] IPX_ListenForPacket\n");
  load_ecb(ecb, kIpxListenForPacket);
  ipx_dispatch();
  return ipx_regs().ax & 0xFF;
}

int IPX_CancelEvent(IpxEcb* ecb) {
  con_printf("[Vrumm.Network] IPX_CancelEvent\n");
  load_ecb(ecb, kIpxCancelEvent);
  ipx_dispatch();
  return ipx_regs().ax & 0xFF;
}

void IPX_GetInternetworkAddress(uint8_t out[10]) {
  con_printf("[Vrumm.Network] IPX_GetInternetworkAddress\n");
  IpxRegs& r = ipx_regs();
  r.es = out;
  r.si = 0;
  r.bx = kIpxGetInternetworkAddress;
  ipx_dispatch();
}

void IPX_RelinquishControl() {
  ipx_regs().bx = kIpxRelinquishControl;
  ipx_dispatch();
}

int IPX_GetDriverMaximumPacketSize() {
  con_printf("[Vrumm.Network] IPX_GetDriverMaximumPacketSize\n");
  IpxRegs& r = ipx_regs();
  r.bx = kIpxGetMaxPacketSize;
  ipx_dispatch();
  return r.ax;
}

uint8_t ecb_in_use(const IpxEcb* ecb) { return ecb->in_use; }

// The flag lives in both the ECB and its node; setting them together keeps the copies equal.
void ecb_set_in_use(IpxPendingNode* node, uint8_t value) {
  node->ecb->in_use = value;
  node->in_use = value;
}

void ecb_set_completion(IpxEcb* ecb, uint8_t code) { ecb->completion = code; }

uint16_t ecb_socket(const IpxEcb* ecb) { return swap16(ecb->socket); }

int ecb_fragment_count(const IpxEcb* ecb) { return ecb->fragment_count; }

const IpxFragment* ecb_fragment(const IpxEcb* ecb, int i) {
  // A count beyond the descriptors an ECB has room for is never followed.
  if (i < 0 || i >= ecb->fragment_count || i >= kIpxMaxFragments) return nullptr;
  return &ecb->fragments[i];
}

// An index without a descriptor yields a null pointer and size 0, so the output is filled in
// either case.
void ecb_copy_fragment(const IpxPendingNode* node, int i, IpxFragment* out) {
  const IpxFragment* f = ecb_fragment(node->ecb, i);
  *out = f ? *f : IpxFragment{nullptr, 0};
}

int ecb_set_fragment(IpxEcb* ecb, int i, uint8_t* data, uint16_t size) {
  if (i < 0 || i >= kIpxMaxFragments) return -1;
  ecb->fragments[i] = {data, size};
  return 0;
}

void ecb_get_immediate_address(const IpxEcb* ecb, uint8_t out[6]) { std::memcpy(out, ecb->immediate_address, 6); }

void ecb_set_immediate_address(IpxEcb* ecb, const uint8_t in[6]) { std::memcpy(ecb->immediate_address, in, 6); }

int ipx_socket_is_open(uint16_t socket) {
  const IpxSocketTable& t = net_node().sockets;
  for (int i = 0; i < t.count; ++i)
    if (t.sockets[i] == socket) return 1;
  return 0;
}

uint16_t swap16(uint16_t v) { return static_cast<uint16_t>(v << 8 | v >> 8); }
uint16_t net_swap16(uint16_t v) { return swap16(v); }

// Writes the high byte first whatever the host order: 0x1234 becomes 12 34. The return value is v
// itself, not swapped.
uint16_t swap16_to(uint8_t* out, uint16_t v) {
  out[0] = static_cast<uint8_t>(v >> 8);
  out[1] = static_cast<uint8_t>(v);
  return v;
}

uint32_t swap32_to(uint8_t* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  return v;
}

// Takes the low 48 bits in host byte order; the top 16 are dropped. On a little-endian machine
// 0x665544332211 gives 11 22 33 44 55 66.
void ipx_node_from_u64(uint8_t out[6], uint64_t node) {
  uint32_t low = static_cast<uint32_t>(node);
  uint16_t high = static_cast<uint16_t>(node >> 32);
  std::memcpy(out, &low, 4);
  std::memcpy(out + 4, &high, 2);
}

void ipx_node_copy(uint8_t* out, const uint8_t* in) { std::memcpy(out, in, 6); }

// Appends at the tail, so the list keeps the order of the requests. Returns null when memory runs
// out, with the list unchanged.
IpxPendingNode* ipxt_node_new(IpxEcb* ecb) {
  auto* node = new (std::nothrow) IpxPendingNode{};
  if (!node) return nullptr;
  node->ecb = ecb;
  node->in_use = ecb->in_use;
  node->socket = ecb_socket(ecb);
  IpxPendingNode*& head = net_node().tunnel.head;
  if (!head) {
    head = node;
  } else {
    IpxPendingNode* tail = head;
    while (tail->next) tail = tail->next;
    tail->next = node;
    node->prev = tail;
  }
  return node;
}

// Unlinks the node and releases it with its own packet copy. The ECB belongs to the caller and is
// not touched, so its final state must be set beforehand.
void ipxt_node_free(IpxPendingNode* node) {
  IpxPendingNode*& head = net_node().tunnel.head;
  if (node->prev) node->prev->next = node->next;
  if (node->next) node->next->prev = node->prev;
  if (head == node) head = node->next;
  delete[] node->copy;
  delete node;
}
