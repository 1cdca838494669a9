// Helpers for the network tests: nodes of their own in one process, a log
// that the receiver threads may write to, waits with a deadline, and plain
// UDP sockets that play servers, rogues and clients.
#pragma once
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/console.h"
#include "format/ipx.h"
#include "net/node.h"
#include "net/transport.h"
#include "net/tunnel.h"
#include "tools/tunnel/tunnel_server.h"

namespace net_rig {

// Console output of every thread, kept for the test to read.
class Log {
 public:
  Log() {
    instance() = this;
    console_set_sink(&Log::sink);
  }
  ~Log() {
    console_set_sink(nullptr);
    instance() = nullptr;
  }
  std::string text() {
    std::lock_guard<std::mutex> g(lock_);
    return text_;
  }
  bool has(const std::string& s) { return text().find(s) != std::string::npos; }
  void clear() {
    std::lock_guard<std::mutex> g(lock_);
    text_.clear();
  }

 private:
  static Log*& instance() {
    static Log* log = nullptr;
    return log;
  }
  static void sink(const char* t, size_t n) {
    if (Log* l = instance()) {
      std::lock_guard<std::mutex> g(l->lock_);
      l->text_.append(t, n);
    }
  }
  std::mutex lock_;
  std::string text_;
};

// Polls `done` every millisecond until it holds or `ms` have passed.
template <typename Pred>
bool wait_until(Pred done, int ms = 20000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Makes a node current on the calling thread for the lifetime of the object.
struct Use {
  explicit Use(NetNode& n) : saved(&net_node()) { net_node_select(&n); }
  ~Use() { net_node_select(saved); }
  NetNode* saved;
};

// A plain UDP socket on 127.0.0.1.
class Udp {
 public:
  Udp() {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = addr(0);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~Udp() { close(fd_); }
  Udp(const Udp&) = delete;
  Udp& operator=(const Udp&) = delete;
  uint16_t port() const { return port_; }
  void send(uint16_t to, const std::vector<uint8_t>& d) const {
    sockaddr_in a = addr(to);
    sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  // One datagram and the port it came from; empty when none came within `ms`.
  std::vector<uint8_t> receive(int ms = 10000, uint16_t* from = nullptr) const {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return {};
    std::vector<uint8_t> d(4096);
    sockaddr_in a{};
    socklen_t len = sizeof a;
    ssize_t n = recvfrom(fd_, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&a), &len);
    d.resize(n > 0 ? static_cast<size_t>(n) : 0);
    if (from) *from = ntohs(a.sin_port);
    return d;
  }

 private:
  static sockaddr_in addr(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
  }
  int fd_ = -1;
  uint16_t port_ = 0;
};

// An IPX packet: header fields as the tunnel's peers write them, then data.
inline std::vector<uint8_t> packet(uint16_t dest_socket, const uint8_t dest_node[6], const uint8_t src_node[6],
                                   const std::vector<uint8_t>& data, uint16_t src_socket = 0x5000) {
  namespace w = ipx_wire;
  std::vector<uint8_t> p(w::kHeaderSize + data.size());
  w::put16(&p[w::kChecksum], 0xFFFF);
  w::put16(&p[w::kLength], static_cast<uint16_t>(p.size()));
  p[w::kPacketType] = 4;
  std::memcpy(&p[w::kDestNode], dest_node, 6);
  w::put16(&p[w::kDestSocket], dest_socket);
  std::memcpy(&p[w::kSrcNode], src_node, 6);
  w::put16(&p[w::kSrcSocket], src_socket);
  std::copy(data.begin(), data.end(), p.begin() + w::kHeaderSize);
  return p;
}

// The lobby queue of a connected node whose transport is up without IPX:
// what it reads is put into the queue by hand.
class LobbyQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    net_node_select(&node_);
    NetMode = 0;
    ASSERT_EQ(net_init(), 1);
    MpConnected = 1;
  }
  void TearDown() override {
    net_shutdown();
    MpConnected = 0;
    net_node_select(nullptr);
  }
  // Appends a frame as another node would send it.
  static void arrive(uint8_t kind, const std::vector<uint8_t>& payload) {
    ByteQueue* q = MpRecvQueue();
    const uint8_t k = static_cast<uint8_t>(kind * 10);
    for (uint8_t b : {k, static_cast<uint8_t>(k + 1)}) byteq_put(q, b);
    for (uint8_t b : payload) byteq_put(q, b);
    for (uint8_t b : {static_cast<uint8_t>(payload.size()), static_cast<uint8_t>(k + 2), static_cast<uint8_t>(k + 3)})
      byteq_put(q, b);
  }
  NetNode node_;
};

// A tunnelling server for tests: a free port, quiet, pinging only when asked.
inline tunnel::Options test_server(int ping_ms = 600000, int expire_ms = 600000) {
  tunnel::Options o;
  o.port = 0;
  o.ping_interval_ms = ping_ms;
  o.expire_ms = expire_ms;
  o.log = false;
  return o;
}

// A registration with a server that does answer waits for it as long as it
// takes: on a loaded machine the server's thread may not run for a while.
inline void be_patient(NetNode& n) { n.tunnel.register_timeout_ms = 60000; }

// Brings the transport of `n` up in IPX mode for `game` through the server on `port`.
inline bool bring_up(NetNode& n, uint16_t port, int game) {
  Use u(n);
  be_patient(n);
  ipxt_set_server("127.0.0.1", port);
  NetMode = kNetModeIpx;
  NetGameNumber = game;
  return net_init() == 1;
}

inline constexpr uint8_t kAll[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// An ECB of this program's shape: the header buffer, then a data buffer.
struct Ecb {
  IpxEcb ecb{};
  uint8_t header[30] = {};
  std::vector<uint8_t> data;
  Ecb(uint16_t socket, size_t data_size, const uint8_t* dest_node = kAll) : data(data_size) {
    ecb.socket = swap16(socket);
    ecb.fragment_count = 2;
    ecb_set_fragment(&ecb, 0, header, 30);
    ecb_set_fragment(&ecb, 1, data.data(), static_cast<uint16_t>(data_size));
    std::memcpy(header + ipx_wire::kDestNode, dest_node, 6);
    ipx_wire::put16(header + ipx_wire::kDestSocket, socket);
    ecb_set_immediate_address(&ecb, dest_node);
  }
  // In-use and completion read under the tunnel lock, as the transport reads them.
  uint8_t in_use() {
    ipxt_lock();
    uint8_t v = ecb.in_use;
    ipxt_unlock();
    return v;
  }
};

}  // namespace net_rig
