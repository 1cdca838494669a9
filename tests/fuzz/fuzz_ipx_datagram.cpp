// Fuzzes what the tunnel's receiver does with datagrams: the checks, the ping
// answer, the scatter into listen blocks of any fragment sizes, and the
// transport's polls that move completed blocks into the queues.
// Long run: see tests/fuzz/README.md (target fuzz_ipx_datagram).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/console.h"
#include "net/node.h"
#include "net/transport.h"
#include "net/tunnel.h"

namespace {

void quiet(const char*, size_t) {}

struct Reader {
  const uint8_t* p;
  size_t left;
  uint8_t byte() {
    if (!left) return 0;
    --left;
    return *p++;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  console_set_sink(quiet);
  Reader in{data, size};
  NetNode node;
  net_node_select(&node);
  // A tunnel that believes it is connected, with no socket: nothing leaves.
  node.tunnel.connected = true;
  NetMode = kNetModeIpx;
  NetGameNumber = in.byte() % 5;
  if (!net_init()) __builtin_trap();
  MpConnected = 1;

  // Extra listens on the game socket with fragments of any size and count.
  uint8_t headers[3][30];
  std::vector<uint8_t> buffers[3];
  IpxEcb extra[3] = {};
  for (int i = 0; i < 3; ++i) {
    buffers[i].resize(in.byte() * 3u);
    extra[i].socket = swap16(node.net.game_socket);
    extra[i].fragment_count = in.byte() % 4;
    ecb_set_fragment(&extra[i], 0, headers[i], static_cast<uint16_t>(in.byte() % 31));
    ecb_set_fragment(&extra[i], 1, buffers[i].data(), static_cast<uint16_t>(buffers[i].size()));
    IPX_ListenForPacket(&extra[i]);
  }

  // Datagrams: a length byte pair and a sender flag, then the bytes.
  while (in.left > 2) {
    size_t n = (in.byte() << 8 | in.byte()) % 1500;
    if (n > in.left) n = in.left;
    bool from_server = (in.left & 1) != 0 || n > 40;
    ipxt_lock();
    ipxt_receive_datagram(in.p, n, from_server);
    ipxt_unlock();
    in.p += n;
    in.left -= n;
    net_poll();
    if (n & 1) {
      uint8_t dest[kMpMessageBuffer];
      int length = 0;
      if (mp_recv_message(dest, static_cast<uint8_t>(n % 26), &length) && dest[length] != 0) __builtin_trap();
    }
  }
  for (IpxEcb& e : extra) IPX_CancelEvent(&e);
  net_shutdown();
  MpConnected = 0;
  NetMode = 0;
  net_node_select(nullptr);
  return 0;
}
