#include "net/tunnel.h"

#include <chrono>
#include <cstring>
#include <new>

#include "core/clock.h"
#include "core/console.h"
#include "core/heap.h"
#include "format/ipx.h"
#include "net/node.h"

namespace {

namespace w = ipx_wire;

// The receiver waits on the socket for at most this long before it looks at
// its run flag again, so a disconnect never waits longer for the thread.
constexpr uint32_t kReceiveWaitMs = 5;
// Datagrams taken off the socket per wake-up; more wait for the next round.
constexpr int kDrainLimit = 256;

IpxTunnelState& tunnel() { return net_node().tunnel; }

bool same_endpoint(const IPaddress& a, const IPaddress& b) { return a.host == b.host && a.port == b.port; }

// The server pings by the machine's clock, whatever clock the game runs on.
uint32_t real_ms() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// A datagram from the server: it is alive. A ping also tells its interval.
void note_server(bool ping) {
  IpxTunnelState& t = tunnel();
  const uint32_t now = real_ms();
  t.heard_ms = now;
  ++t.heard_count;
  if (!ping) return;
  if (t.ping_ms != 0) t.ping_gap_ms = now - t.ping_ms;
  t.ping_ms = now;
}

int send_datagram(const uint8_t* data, size_t length) {
  IpxTunnelState& t = tunnel();
  if (!t.socket) return 0;
  UDPpacket packet{};
  packet.channel = t.channel;
  packet.data = const_cast<uint8_t*>(data);
  packet.len = static_cast<int>(length);
  packet.maxlen = static_cast<int>(length);
  return SDLNet_UDP_Send(t.socket, t.channel, &packet);
}

void close_socket() {
  IpxTunnelState& t = tunnel();
  if (t.socket_set) SDLNet_FreeSocketSet(t.socket_set);
  if (t.socket) SDLNet_UDP_Close(t.socket);
  t.socket_set = nullptr;
  t.socket = nullptr;
  t.channel = -1;
}

// Clears both flags; the thread is joined and the socket closed by ipxt_finish_stop.
void begin_stop() {
  IpxTunnelState& t = tunnel();
  t.connected = false;
  t.run = false;
  t.stop_pending = true;
}

// A registration reply names the address the server gave this node.
bool is_register_reply(const UDPpacket* p, const IPaddress& server) {
  return same_endpoint(p->address, server) && w::well_formed(p->data, static_cast<size_t>(p->len)) &&
         w::get16(p->data + w::kDestSocket) == w::kTunnelSocket && w::node_is_assignable(p->data + w::kDestNode);
}

}  // namespace

void ipxt_lock() { SDL_LockMutex(tunnel().lock); }
void ipxt_unlock() { SDL_UnlockMutex(tunnel().lock); }

int ipxt_connected() { return tunnel().connected ? 1 : 0; }

int ipxt_server_silent() {
  const IpxTunnelState& t = tunnel();
  if (!t.connected) return 0;
  const uint32_t gap = t.ping_gap_ms;
  uint32_t limit = gap ? 2 * gap : 6 * t.silence_limit_ms;
  if (limit < t.silence_limit_ms) limit = t.silence_limit_ms;
  return real_ms() - t.heard_ms > limit ? 1 : 0;
}

void ipxt_check_server() {
  if (ipxt_server_silent()) ipxt_disconnect(1);
}

uint32_t ipxt_heard_count() { return tunnel().heard_count; }

void ipxt_reset_local_address() {
  NetNode& n = net_node();
  n.tunnel.local = {{0, 0, 0, 1}, {0, 0, 0, 0, 0, 0}};
  n.sockets.count = 0;
}

int ipxt_start(const char* host, uint16_t port) {
  NetNode& n = net_node();
  IpxTunnelState& t = n.tunnel;
  if (!t.sdlnet_ready) {
    if (SDLNet_Init() < 0) {
      con_printf("SDLNet_Init failed: %s\n", SDLNet_GetError());
      return 0;
    }
    t.receive = SDLNet_AllocPacket(static_cast<int>(w::kMaxPacket) + 1);
    if (!t.receive) {
      SDLNet_Quit();
      con_printf("SDLNet_Init failed: %s\n", SDLNet_GetError());
      return 0;
    }
    t.sdlnet_ready = true;
    while (t.head) ipxt_node_free(t.head);
    ipxt_reset_local_address();
    cleanup_register(ipxt_stop_all);
  }
  if (t.connected) {
    con_printf("IPX Tunneling Client already connected.\n");
    return 1;
  }
  ipxt_finish_stop();
  t.port = port;
  if (ipxt_connect(host)) {
    con_printf("IPX Tunneling Client connected to server at %s.\n", host);
    return 1;
  }
  con_printf("IPX Tunneling Client failed to connect to server at %s.\n", host);
  return 0;
}

int ipxt_connect(const char* host) {
  NetNode& n = net_node();
  IpxTunnelState& t = n.tunnel;
  if (SDLNet_ResolveHost(&t.server, host, t.port) != 0) {
    con_printf("IPX: Unable resolve connection to server\n");
    return 0;
  }
  t.socket = SDLNet_UDP_Open(0);
  t.socket_set = t.socket ? SDLNet_AllocSocketSet(1) : nullptr;
  if (!t.socket || !t.socket_set) {
    close_socket();
    con_printf("IPX: Unable to open socket\n");
    return 0;
  }
  SDLNet_UDP_AddSocket(t.socket_set, t.socket);
  t.channel = SDLNet_UDP_Bind(t.socket, -1, &t.server);

  w::ControlPacket reg;
  uint8_t datagram[w::kHeaderSize];
  w::write_control(datagram, reg);
  if (t.channel < 0 || !send_datagram(datagram, sizeof datagram)) {
    con_printf("IPX: Unable to connect to server: %s\n", SDLNet_GetError());
    close_socket();
    return 0;
  }
  // The registration goes out once and its answer is awaited for the whole
  // limit, however late it comes: some servers give every registration a slot
  // of its own, and a second one from this socket would make the node count
  // twice there and receive every broadcast twice. A registration that is
  // never answered fails this attempt; the next attempt registers from a new
  // socket, where a late answer to this one cannot arrive. Only a well-formed
  // reply from the server counts; anything else is passed over.
  uint32_t sent_at = sys_ticks();
  for (;;) {
    if (SDLNet_UDP_Recv(t.socket, t.receive) > 0 && is_register_reply(t.receive, t.server)) break;
    if (sys_ticks() - sent_at > t.register_timeout_ms) {
      con_printf("Timeout connecting to server at %s\n", host);
      close_socket();
      return 0;
    }
    sys_sleep(1);
  }
  std::memcpy(t.local.network, t.receive->data + w::kDestNetwork, 4);
  std::memcpy(t.local.node, t.receive->data + w::kDestNode, 6);
  const uint8_t* a = t.local.node;
  con_printf("IPX: Connected to server.  IPX address is %d:%d:%d:%d:%d:%d\n", a[0], a[1], a[2], a[3], a[4], a[5]);
  t.heard_ms = real_ms();
  t.ping_ms = 0;
  t.ping_gap_ms = 0;
  t.connected = true;
  if (!t.thread) {
    t.run = true;
    t.thread = SDL_CreateThread(IPX_ClientLoop, "IPX_ClientLoop", &n);
    if (!t.thread) t.run = false;
  }
  return 1;
}

int IPX_ClientLoop(void* arg) {
  NetNode* node = static_cast<NetNode*>(arg);
  net_node_select(node);
  IpxTunnelState& t = node->tunnel;
  while (t.run) {
    int ready = SDLNet_CheckSockets(t.socket_set, kReceiveWaitMs);
    if (ready < 0) {
      SDL_Delay(1);
      continue;
    }
    // Everything already waiting is taken before the next wait, so a burst
    // (the start barriers) never overflows the socket's buffer.
    for (int i = 0; ready > 0 && i < kDrainLimit && t.run; ++i) ready = ipxt_poll_receive();
  }
  return 0;
}

int ipxt_poll_receive() {
  IpxTunnelState& t = tunnel();
  ipxt_lock();
  int got = t.socket ? SDLNet_UDP_Recv(t.socket, t.receive) : 0;
  if (got > 0)
    ipxt_receive_datagram(t.receive->data, static_cast<size_t>(t.receive->len),
                          same_endpoint(t.receive->address, t.server));
  ipxt_unlock();
  return got > 0 ? 1 : 0;
}

void ipxt_receive_datagram(const uint8_t* data, size_t length, bool from_server) {
  // Only the server speaks to this socket, and only whole IPX packets that
  // state their own size are taken. On the tunnel's own socket the server
  // sends only pings and registration answers: an answer that comes again
  // after the client has registered (the network doubled it) is nobody's data.
  if (!from_server || !w::well_formed(data, length)) return;
  const bool tunnel_socket = w::get16(data + w::kDestSocket) == w::kTunnelSocket;
  note_server(tunnel_socket && w::node_is_broadcast(data + w::kDestNode));
  if (tunnel_socket && !w::node_is_broadcast(data + w::kDestNode)) return;
  ipxt_on_packet(data, static_cast<uint16_t>(length));
}

void ipxt_on_packet(const uint8_t* data, uint16_t length) {
  if (length < w::kHeaderSize) return;
  uint16_t socket = w::get16(data + w::kDestSocket);
  if (socket == w::kTunnelSocket && w::node_is_broadcast(data + w::kDestNode)) {
    ipxt_send_ping_reply(data + w::kSrcNode);
    return;
  }
  IpxPendingNode* node = tunnel().head;
  while (node && !(node->in_use == kEcbListening && node->socket == socket)) node = node->next;
  if (!node) {
    con_printf("IPX: RX Packet loss!\n");
    return;
  }
  ipxt_node_store_packet(node, data, length);
  ipxt_complete_ecb(node);
}

void ipxt_send_ping_reply(const uint8_t node[6]) {
  w::ControlPacket reply;
  reply.checksum = w::kPingReplyChecksum;
  std::memcpy(reply.dest_node, node, 6);
  std::memcpy(reply.src_node, tunnel().local.node, 6);
  uint8_t datagram[w::kHeaderSize];
  w::write_control(datagram, reply);
  send_datagram(datagram, sizeof datagram);
}

void ipxt_node_store_packet(IpxPendingNode* node, const uint8_t* data, uint16_t length) {
  delete[] node->copy;
  node->copy = new (std::nothrow) uint8_t[length];
  node->copy_length = node->copy ? length : 0;
  if (node->copy) std::memcpy(node->copy, data, length);
}

void ipxt_complete_ecb(IpxPendingNode* node) {
  IpxPendingNode*& head = tunnel().head;
  if (node->prev) node->prev->next = node->next;
  if (node->next) node->next->prev = node->prev;
  if (head == node) head = node->next;
  node->prev = node->next = nullptr;
  ipxt_scatter_packet(node);
  delete[] node->copy;
  delete node;
}

void ipxt_scatter_packet(IpxPendingNode* node) {
  IpxEcb* ecb = node->ecb;
  const uint8_t* src = node->copy;
  size_t left = node->copy_length;
  for (int i = 0; left > 0; ++i) {
    const IpxFragment* f = ecb_fragment(ecb, i);
    if (!f) break;
    size_t n = left < f->size ? left : f->size;
    if (n) std::memcpy(f->data, src, n);
    src += n;
    left -= n;
  }
  if (left == 0 && node->copy) {
    ecb_set_completion(ecb, kEcbOk);
    ecb_set_immediate_address(ecb, node->copy + w::kSrcNode);
  } else {
    ecb_set_completion(ecb, kEcbOverflow);
  }
  // Last: a block seen as complete already holds all of its data.
  ecb_set_in_use(node, 0);
}

uint8_t ipx_xor_checksum(const uint8_t* data, size_t length) {
  uint8_t x = 0;
  for (size_t i = 0; i < length; ++i) x ^= data[i];
  return x;
}

void ipxt_send_packet(IpxPendingNode* node) {
  IpxTunnelState& t = tunnel();
  IpxEcb* ecb = node->ecb;
  ecb_set_in_use(node, 0);

  uint8_t out[w::kMaxPacket];
  size_t size = 0;
  bool fits = true;
  const IpxFragment* first = ecb_fragment(ecb, 0);
  // The first fragment is the packet's header and is written in place: it must hold one.
  if (!first || first->size < w::kHeaderSize) {
    ecb_set_completion(ecb, kEcbRefused);
    ipxt_node_free(node);
    return;
  }
  uint8_t* header = first->data;
  std::memcpy(header + w::kSrcNetwork, t.local.network, 4);
  std::memcpy(header + w::kSrcNode, t.local.node, 6);
  w::put16(header + w::kSrcSocket, ecb_socket(ecb));
  w::put16(header + w::kChecksum, w::kDataChecksum);
  for (int i = 0; fits; ++i) {
    const IpxFragment* f = ecb_fragment(ecb, i);
    if (!f) break;
    if (f->size > w::kMaxPacket - size) {
      fits = false;
      break;
    }
    if (f->size) std::memcpy(out + size, f->data, f->size);
    size += f->size;
  }
  if (!fits) {
    con_printf("IPX: Packet size to be sent greater than %d bytes.\n", static_cast<int>(w::kMaxPacket));
    ecb_set_completion(ecb, kEcbRefused);
    ipxt_node_free(node);
    return;
  }
  w::put16(out + w::kChecksum, w::kDataChecksum);
  w::put16(out + w::kLength, static_cast<uint16_t>(size));
  w::put16(out + w::kSrcSocket, ecb_socket(ecb));
  w::put16(header + w::kLength, static_cast<uint16_t>(size));

  bool loopback = std::memcmp(out + w::kDestNetwork, &t.local, sizeof t.local) == 0;
  bool broadcast = w::node_is_broadcast(ecb->immediate_address);
  con_printf("SEND crc:%2x\n", ipx_xor_checksum(out, size));
  if (!loopback) {
    if (!send_datagram(out, size)) {
      con_printf("IPX: Could not send packet: %s\n", SDLNet_GetError());
      ecb_set_completion(ecb, kEcbFailed);
      ipxt_node_free(node);
      // The caller holds the lock: the thread is joined once it is released.
      con_printf("IPX: Server disconnected unexpectedly\n");
      begin_stop();
      return;
    }
    con_printf("Packet sent: size: %d\n", static_cast<int>(size));
  }
  ecb_set_completion(ecb, kEcbOk);
  if (loopback || broadcast) {
    ipxt_on_packet(out, static_cast<uint16_t>(size));
    con_printf("Packet back: loopback:%d, broadcast:%d\n", loopback ? 1 : 0, broadcast ? 1 : 0);
  }
  ipxt_node_free(node);
}

void ipxt_finish_stop() {
  IpxTunnelState& t = tunnel();
  if (!t.stop_pending) return;
  t.stop_pending = false;
  if (t.thread) SDL_WaitThread(t.thread, nullptr);
  t.thread = nullptr;
  close_socket();
}

void ipxt_disconnect(int unexpected) {
  if (unexpected) con_printf("IPX: Server disconnected unexpectedly\n");
  if (!tunnel().connected) return;
  begin_stop();
  ipxt_finish_stop();
}

void ipxt_stop() {
  IpxTunnelState& t = tunnel();
  if (!t.connected) {
    con_printf("IPX Tunneling Client not connected.\n");
  } else {
    con_printf("IPX Tunneling Client disconnected from server.\n");
    ipxt_disconnect(0);
  }
  ipxt_finish_stop();
  if (!t.sdlnet_ready) return;
  SDLNet_FreePacket(t.receive);
  t.receive = nullptr;
  SDLNet_Quit();
  t.sdlnet_ready = false;
}
