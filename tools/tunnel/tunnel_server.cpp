/*
 * Relays IPX packets between UDP endpoints from a single poll loop. serve() hands each datagram to
 * handle(), which registers the sender or checks its source address and calls relay() for every
 * matching client. There the fault hook decides whether the packet goes out now, later, cut short
 * or not at all. After each batch the loop sends delayed packets that are due and, at intervals,
 * pings, dropping clients that have been silent too long. lock_ guards the client table, delay
 * list, hook and counters; the private helpers expect the caller to hold it and do not take it
 * themselves.
 */
#include "tools/tunnel/tunnel_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "format/ipx.h"

namespace tunnel {

namespace w = ipx_wire;

namespace {

constexpr uint8_t kServerNode[6] = {0, 0, 0, 0, 0, 0};
constexpr uint8_t kNetwork[4] = {0, 0, 0, 0};
constexpr size_t kReceiveBuffer = 2048;

bool same_node(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, 6) == 0; }

std::string describe(const Endpoint& e) {
  char text[32];
  // The host is in host order, so the top byte prints first: 0x7F000001 gives 127.0.0.1.
  std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", e.host >> 24, (e.host >> 16) & 255, (e.host >> 8) & 255,
                e.host & 255, e.port);
  return text;
}

std::string describe_node(const uint8_t* n) {
  char text[24];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", n[0], n[1], n[2], n[3], n[4], n[5]);
  return text;
}

}  // namespace

TunnelServer::TunnelServer(Options options) : options_(std::move(options)) {}

TunnelServer::~TunnelServer() {
  stop();
  if (socket_ >= 0) close(socket_);
  if (wake_ >= 0) close(wake_);
}

uint32_t TunnelServer::now_ms() const {
  if (options_.clock) return options_.clock();
  using namespace std::chrono;
  // The cast keeps the low 32 bits, which wrap after about 49.7 days, so times are compared by
  // their difference and never directly.
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool TunnelServer::open() {
  // start() and run() both call open(), so a repeat call must keep the socket already bound.
  if (socket_ >= 0) return true;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(options_.port);
  if (inet_pton(AF_INET, options_.bind.c_str(), &addr.sin_addr) != 1) {
    error_ = "not an IPv4 address: " + options_.bind;
    return false;
  }
  socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (socket_ < 0 || wake_ < 0 || bind(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    // The message is built before the descriptors are closed, because close() may overwrite errno.
    error_ = std::string("cannot listen on ") + options_.bind + ":" + std::to_string(options_.port) + ": " +
             std::strerror(errno);
    if (socket_ >= 0) close(socket_);
    if (wake_ >= 0) close(wake_);
    // Back to -1, so the destructor does not close them again and open() can be retried.
    socket_ = wake_ = -1;
    return false;
  }
  // With port 0 the system picks the port, so the real one is read back from the socket.
  socklen_t len = sizeof addr;
  getsockname(socket_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  return true;
}

bool TunnelServer::start() {
  if (!open()) return false;
  // If the loop is already running, no second thread is made; assigning over a joinable
  // std::thread would terminate the program.
  if (running_.exchange(true)) return true;
  thread_ = std::thread([this] { serve(); });
  return true;
}

void TunnelServer::run() {
  if (!open()) return;
  running_ = true;
  serve();
}

void TunnelServer::stop() {
  // The flag is cleared before the write, so the loop finds it false once the eventfd wakes it
  // from poll().
  running_ = false;
  if (wake_ >= 0) {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wake_, &one, sizeof one);
  }
  // A thread cannot join itself, hence the id check. After run() there is no thread to join.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TunnelServer::set_fault_hook(FaultHook hook) {
  std::lock_guard<std::mutex> g(lock_);
  hook_ = std::move(hook);
}

bool TunnelServer::inject(const uint8_t node[6], const std::vector<uint8_t>& datagram) {
  // endpoint_of() takes lock_ itself and the mutex is not recursive, so the lookup comes before
  // the lock.
  Endpoint to = endpoint_of(node);
  if (to.port == 0) return false;
  std::lock_guard<std::mutex> g(lock_);
  send_to(to, datagram.data(), datagram.size());
  return true;
}

void TunnelServer::ping_all() {
  std::lock_guard<std::mutex> g(lock_);
  send_pings();
}

Stats TunnelServer::stats() const {
  std::lock_guard<std::mutex> g(lock_);
  return stats_;
}

int TunnelServer::node_count() const {
  std::lock_guard<std::mutex> g(lock_);
  return static_cast<int>(clients_.size());
}

Endpoint TunnelServer::endpoint_of(const uint8_t node[6]) const {
  std::lock_guard<std::mutex> g(lock_);
  // The map is keyed by endpoint, so finding a node means a scan.
  for (const auto& [endpoint, client] : clients_)
    if (same_node(client.node, node)) return endpoint;
  return {};
}

void TunnelServer::serve() {
  {
    std::lock_guard<std::mutex> g(lock_);
    next_ping_ms_ = now_ms() + static_cast<uint32_t>(options_.ping_interval_ms);
  }
  uint8_t buffer[kReceiveBuffer];
  while (running_) {
    pollfd fds[2] = {{socket_, POLLIN, 0}, {wake_, POLLIN, 0}};
    int timeout;
    {
      std::lock_guard<std::mutex> g(lock_);
      timeout = next_timeout_ms();
    }
    int ready = poll(fds, 2, timeout);
    // A signal interrupts poll() with EINTR; the loop then carries on and tests running_ again.
    if (ready < 0 && errno != EINTR) break;
    if (fds[1].revents & POLLIN) {
      uint64_t count;
      // Reading resets the eventfd counter; otherwise every later poll() would return at once.
      [[maybe_unused]] ssize_t n = read(wake_, &count, sizeof count);
    }
    // Everything waiting on the socket is handled before the next wait.
    while (running_ && (fds[0].revents & POLLIN)) {
      sockaddr_in from{};
      socklen_t from_len = sizeof from;
      // MSG_DONTWAIT makes the call fail once the queue is empty, which ends the inner loop.
      // MSG_TRUNC returns the full length, 3000 for a 3000-byte datagram, though only 2048 bytes
      // were stored.
      ssize_t got = recvfrom(socket_, buffer, sizeof buffer, MSG_DONTWAIT | MSG_TRUNC,
                             reinterpret_cast<sockaddr*>(&from), &from_len);
      if (got < 0) break;
      Endpoint e{ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)};
      // Locked per datagram, so calls from other threads can get in between.
      std::lock_guard<std::mutex> g(lock_);
      // A datagram larger than the buffer arrives cut short; its true size still counts.
      handle(e, buffer, static_cast<size_t>(got) <= sizeof buffer ? static_cast<size_t>(got) : sizeof buffer + 1);
    }
    std::lock_guard<std::mutex> g(lock_);
    flush_delayed();
    // The signed difference survives the clock's wrap: now 5 and due 0xFFFFFFF0 give 21, so the
    // ping is due.
    if (static_cast<int32_t>(now_ms() - next_ping_ms_) >= 0) {
      send_pings();
      // Counted from now, so a loop that fell behind sends one round of pings, not a burst.
      next_ping_ms_ = now_ms() + static_cast<uint32_t>(options_.ping_interval_ms);
    }
  }
}

// Takes the nearest of the next ping and the delayed packets: a ping in 3000 ms and a packet in
// 120 ms give 120. Overdue work gives 0, since poll() treats a negative timeout as endless.
int TunnelServer::next_timeout_ms() {
  uint32_t now = now_ms();
  int32_t wait = static_cast<int32_t>(next_ping_ms_ - now);
  for (const Delayed& d : delayed_) {
    int32_t due = static_cast<int32_t>(d.due_ms - now);
    if (due < wait) wait = due;
  }
  return wait < 0 ? 0 : wait;
}

void TunnelServer::handle(const Endpoint& from, const uint8_t* data, size_t size) {
  if (size < w::kHeaderSize) {
    ++stats_.dropped_short;
    return;
  }
  if (!w::well_formed(data, size)) {
    ++stats_.dropped_length;
    return;
  }
  uint16_t dest_socket = w::get16(data + w::kDestSocket);
  const uint8_t* dest_node = data + w::kDestNode;
  const uint8_t* src_node = data + w::kSrcNode;
  // Tested before the client lookup, because a node asking to register is not in the table yet.
  if (dest_socket == w::kTunnelSocket && w::node_is(dest_node, 0) && w::node_is(src_node, 0)) {
    register_node(from);
    return;
  }
  auto it = clients_.find(from);
  if (it == clients_.end()) {
    ++stats_.dropped_unregistered;
    return;
  }
  Client& sender = it->second;
  // Every node is on network 0; the source must be the sender's own address.
  if (std::memcmp(data + w::kSrcNetwork, kNetwork, 4) != 0 || !same_node(src_node, sender.node)) {
    ++stats_.dropped_spoofed;
    return;
  }
  // Set only after the source check, so a packet with a wrong source address does not keep a
  // client from expiring.
  sender.last_heard_ms = now_ms();
  if (dest_socket == w::kTunnelSocket) {
    // The tunnel's own socket: ping replies to the server; nothing is relayed on it.
    if (same_node(dest_node, kServerNode))
      ++stats_.pongs;
    else
      ++stats_.dropped_undeliverable;
    return;
  }
  bool broadcast = w::node_is_broadcast(dest_node);
  bool delivered = false;
  for (const auto& [endpoint, client] : clients_) {
    if (endpoint == from) continue;
    if (!broadcast && !same_node(client.node, dest_node)) continue;
    relay(sender, endpoint, client, data, size);
    delivered = true;
  }
  // A broadcast with no other client present is not counted as undeliverable. A packet addressed
  // to its own sender is, since the loop skips the sender.
  if (!delivered && !broadcast) ++stats_.dropped_undeliverable;
}

void TunnelServer::register_node(const Endpoint& from) {
  // A node that registers again from the same endpoint keeps its number and simply gets the reply
  // once more.
  auto it = clients_.find(from);
  if (it == clients_.end()) {
    Client c{};
    // Counted node numbers: never all zero, never all 0xFF, never one in use.
    for (;;) {
      uint16_t n = next_node_++;
      if (next_node_ == 0) next_node_ = 1;
      // The number fills the last two bytes, high byte first: 258 becomes 00:00:00:00:01:02.
      c.node[4] = static_cast<uint8_t>(n >> 8);
      c.node[5] = static_cast<uint8_t>(n);
      bool taken = false;
      for (const auto& entry : clients_) taken = taken || same_node(entry.second.node, c.node);
      if (!taken) break;
    }
    it = clients_.emplace(from, c).first;
    ++stats_.registrations;
    if (options_.log)
      std::printf("tunnel: %s registered as %s\n", describe(from).c_str(), describe_node(c.node).c_str());
  }
  it->second.last_heard_ms = now_ms();
  w::ControlPacket reply;
  // The reply's destination field carries the assigned node number to the client.
  std::memcpy(reply.dest_node, it->second.node, 6);
  std::memcpy(reply.src_node, kServerNode, 6);
  uint8_t datagram[w::kHeaderSize];
  w::write_control(datagram, reply);
  send_to(from, datagram, sizeof datagram);
}

void TunnelServer::relay(const Client& from, const Endpoint& to, const Client& dest, const uint8_t* data,
                         size_t size) {
  // The hook sees pointers into the caller's data, not copies. Without a hook the packet passes.
  Fault f = hook_ ? hook_(Relay{data, size, from.node, dest.node}) : Fault{};
  switch (f.action) {
    case FaultAction::Pass:
      send_to(to, data, size);
      break;
    case FaultAction::Drop:
      ++stats_.dropped_by_fault;
      return;
    case FaultAction::Duplicate:
      send_to(to, data, size);
      send_to(to, data, size);
      // Counts the second copy; the shared increment at the end counts the first.
      ++stats_.relayed;
      break;
    case FaultAction::Delay:
      // The bytes are copied because the receive buffer is reused for the next datagram.
      // flush_delayed() counts the packet when it is sent.
      delayed_.push_back({now_ms() + static_cast<uint32_t>(f.delay_ms), to, std::vector<uint8_t>(data, data + size)});
      return;
    case FaultAction::Truncate:
      // Capped at the real size: keeping 100 bytes of a 40-byte packet sends 40.
      send_to(to, data, f.truncate_to < size ? f.truncate_to : size);
      break;
  }
  ++stats_.relayed;
}

void TunnelServer::send_to(const Endpoint& to, const uint8_t* data, size_t size) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(to.host);
  addr.sin_port = htons(to.port);
  sendto(socket_, data, size, 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
}

void TunnelServer::send_pings() {
  uint32_t now = now_ms();
  for (auto it = clients_.begin(); it != clients_.end();) {
    // The limit itself still counts as alive: with 60000, a client silent for 60000 ms stays and
    // one at 60001 is removed.
    if (now - it->second.last_heard_ms > static_cast<uint32_t>(options_.expire_ms)) {
      if (options_.log)
        std::printf("tunnel: %s (%s) expired\n", describe(it->first).c_str(), describe_node(it->second.node).c_str());
      it = clients_.erase(it);
      continue;
    }
    w::ControlPacket ping;
    // Pings go to the broadcast node from the server's all-zero node; handle() counts packets sent
    // back to that node as pongs.
    std::memset(ping.dest_node, 0xFF, 6);
    std::memcpy(ping.src_node, kServerNode, 6);
    uint8_t datagram[w::kHeaderSize];
    w::write_control(datagram, ping);
    send_to(it->first, datagram, sizeof datagram);
    ++it;
  }
}

void TunnelServer::flush_delayed() {
  uint32_t now = now_ms();
  for (auto it = delayed_.begin(); it != delayed_.end();) {
    // Each packet has its own delay, so the list is not in due order and is scanned whole; a later
    // packet may overtake an earlier one.
    if (static_cast<int32_t>(now - it->due_ms) < 0) {
      ++it;
      continue;
    }
    send_to(it->to, it->data.data(), it->data.size());
    ++stats_.relayed;
    it = delayed_.erase(it);
  }
}

}  // namespace tunnel
