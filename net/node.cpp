#include "net/node.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/heap.h"
#include "net/tunnel.h"

namespace {

// Every node alive in the process, so that the exit paths can stop them all.
struct NodeRegistry {
  std::mutex lock;
  std::vector<NetNode*> nodes;
};

NodeRegistry& registry() {
  static NodeRegistry* r = new NodeRegistry;  // outlives every node, never torn down
  return *r;
}

NetNode& program_node() {
  static NetNode* n = new NetNode;  // the program's own node lives until the process ends
  return *n;
}

thread_local NetNode* t_current = nullptr;

// Runs fn with `node` as the calling thread's current node.
template <typename Fn>
void with_node(NetNode* node, Fn fn) {
  NetNode* saved = t_current;
  t_current = node;
  fn();
  t_current = saved;
}

}  // namespace

NetNode::NetNode() {
  tunnel.lock = SDL_CreateMutex();  // recursive: a local delivery runs inside the send's lock
  for (int i = 0; i < kListenBlocks; ++i) listen_order[i] = static_cast<uint8_t>(i);
  std::lock_guard<std::mutex> g(registry().lock);
  registry().nodes.push_back(this);
}

NetNode::~NetNode() {
  {
    std::lock_guard<std::mutex> g(registry().lock);
    auto& v = registry().nodes;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  with_node(this, [] {
    NetNode& n = net_node();
    if (n.tunnel.sdlnet_ready) ipxt_stop();
    ipxt_finish_stop();
    while (n.tunnel.head) ipxt_node_free(n.tunnel.head);
  });
  SDL_DestroyMutex(tunnel.lock);
}

NetNode& net_node() { return t_current ? *t_current : program_node(); }

void net_node_select(NetNode* node) { t_current = node; }

void ipxt_set_server(const char* host, uint16_t port) {
  IpxTunnelState& t = net_node().tunnel;
  SDL_strlcpy(t.host, host, sizeof t.host);
  t.port = port;
}

void ipxt_stop_all() {
  std::vector<NetNode*> nodes;
  {
    std::lock_guard<std::mutex> g(registry().lock);
    nodes = registry().nodes;
  }
  for (NetNode* node : nodes)
    with_node(node, [] {
      if (net_node().tunnel.sdlnet_ready) ipxt_stop();
    });
  cleanup_unregister(ipxt_stop_all);
}
