// A small IPX-over-UDP tunnelling server for the game's network play: nodes
// register and get an IPX address, the server pings them, and relays each
// packet to the node it is addressed to, or a broadcast to every other node.
// It runs as its own command (tools/tunnel/main.cpp) or inside a test process,
// where fault hooks drop, duplicate, delay or truncate what it relays and
// datagrams can be injected.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tunnel {

struct Options {
  std::string bind = "127.0.0.1";  // IPv4 address to listen on
  uint16_t port = 8888;            // 0 picks a free port (see TunnelServer::port)
  int ping_interval_ms = 5000;
  int expire_ms = 60000;           // a node not heard from for this long is forgotten
  bool log = true;                 // registrations and expiries on standard output
  // The milliseconds the server goes by (pings, expiry, delayed relays); empty
  // means the steady clock. Tests set a clock of their own, so that how long a
  // node was silent does not depend on how busy the machine is.
  std::function<uint32_t()> clock;
};

enum class FaultAction { Pass, Drop, Duplicate, Delay, Truncate };

struct Fault {
  FaultAction action = FaultAction::Pass;
  int delay_ms = 0;         // Delay
  size_t truncate_to = 0;   // Truncate: bytes kept
};

// A packet the server is about to relay to one node.
struct Relay {
  const uint8_t* data;
  size_t size;
  const uint8_t* from_node;  // 6 bytes
  const uint8_t* to_node;    // 6 bytes
};

// Runs on the server's thread with its state locked: it must not call back into the server.
using FaultHook = std::function<Fault(const Relay&)>;

struct Stats {
  int registrations = 0;
  int relayed = 0;             // datagrams sent on to a node (each copy counts)
  int pongs = 0;               // ping replies received
  int dropped_short = 0;       // under a whole header
  int dropped_length = 0;      // length field is not the datagram's size, or too large
  int dropped_unregistered = 0;
  int dropped_spoofed = 0;     // source address is not the sender's
  int dropped_undeliverable = 0;  // no such node, or addressed to the tunnel's own socket
  int dropped_by_fault = 0;
};

struct Endpoint {
  uint32_t host = 0;  // IPv4, host order
  uint16_t port = 0;
  bool operator<(const Endpoint& o) const { return host != o.host ? host < o.host : port < o.port; }
  bool operator==(const Endpoint& o) const { return host == o.host && port == o.port; }
};

class TunnelServer {
 public:
  explicit TunnelServer(Options options = {});
  ~TunnelServer();
  TunnelServer(const TunnelServer&) = delete;
  TunnelServer& operator=(const TunnelServer&) = delete;

  // Opens the socket; false (with error()) when it cannot.
  bool open();
  // Serves on a thread of its own until stop().
  bool start();
  // Serves on the calling thread until stop() (safe from a signal handler).
  void run();
  void stop();

  uint16_t port() const { return port_; }
  const std::string& error() const { return error_; }

  void set_fault_hook(FaultHook hook);
  // Sends raw bytes to a registered node, as coming from the server.
  bool inject(const uint8_t node[6], const std::vector<uint8_t>& datagram);
  void ping_all();
  Stats stats() const;
  int node_count() const;
  // The UDP endpoint a registered node speaks from (port 0 when unknown).
  Endpoint endpoint_of(const uint8_t node[6]) const;

 private:
  struct Client {
    uint8_t node[6];
    uint32_t last_heard_ms;
  };
  struct Delayed {
    uint32_t due_ms;
    Endpoint to;
    std::vector<uint8_t> data;
  };

  void serve();
  void handle(const Endpoint& from, const uint8_t* data, size_t size);
  void register_node(const Endpoint& from);
  void relay(const Client& from, const Endpoint& to, const Client& dest, const uint8_t* data, size_t size);
  void send_to(const Endpoint& to, const uint8_t* data, size_t size);
  void send_pings();
  void flush_delayed();
  int next_timeout_ms();
  uint32_t now_ms() const;

  Options options_;
  int socket_ = -1;
  int wake_ = -1;
  uint16_t port_ = 0;
  std::string error_;
  std::atomic<bool> running_{false};
  std::thread thread_;

  mutable std::mutex lock_;
  std::map<Endpoint, Client> clients_;
  uint16_t next_node_ = 1;
  FaultHook hook_;
  std::vector<Delayed> delayed_;
  Stats stats_;
  uint32_t next_ping_ms_ = 0;
  bool ping_requested_ = false;
};

}  // namespace tunnel
