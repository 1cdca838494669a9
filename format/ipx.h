// IPX packets as they travel in the UDP tunnel: one packet per datagram, a
// 30-byte big-endian header and its data. The game's tunnel client and the
// tunnelling server stand-in (tools/tunnel) both read and write them here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ipx_wire {

inline constexpr size_t kHeaderSize = 30;
inline constexpr size_t kMaxPacket = 1424;  // header included
inline constexpr size_t kNodeSize = 6;
inline constexpr size_t kAddressSize = 10;  // network (4) then node (6)

// Byte offsets inside the header.
inline constexpr size_t kChecksum = 0;
inline constexpr size_t kLength = 2;
inline constexpr size_t kTransportControl = 4;
inline constexpr size_t kPacketType = 5;
inline constexpr size_t kDestNetwork = 6;
inline constexpr size_t kDestNode = 10;
inline constexpr size_t kDestSocket = 16;
inline constexpr size_t kSrcNetwork = 18;
inline constexpr size_t kSrcNode = 22;
inline constexpr size_t kSrcSocket = 28;

inline constexpr uint16_t kDataChecksum = 0xFFFF;       // every packet but a ping reply
inline constexpr uint16_t kPingReplyChecksum = 0x0FFF;  // a node's answer to the server's ping
inline constexpr uint16_t kTunnelSocket = 2;            // registration and pings
inline constexpr uint8_t kGamePacketType = 4;

inline uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

inline bool node_is(const uint8_t* node, uint8_t value) {
  for (size_t i = 0; i < kNodeSize; ++i)
    if (node[i] != value) return false;
  return true;
}
inline bool node_is_broadcast(const uint8_t* node) { return node_is(node, 0xFF); }

// A node the server may hand out: neither all zero (unregistered) nor all 0xFF (broadcast).
inline bool node_is_assignable(const uint8_t* node) { return !node_is(node, 0) && !node_is(node, 0xFF); }

// A header-only tunnel control packet (registration, ping, ping reply).
struct ControlPacket {
  uint16_t checksum = kDataChecksum;
  uint8_t dest_network[4] = {};
  uint8_t dest_node[kNodeSize] = {};
  uint8_t src_network[4] = {};
  uint8_t src_node[kNodeSize] = {};
};

inline void write_control(uint8_t out[kHeaderSize], const ControlPacket& c) {
  std::memset(out, 0, kHeaderSize);
  put16(out + kChecksum, c.checksum);
  put16(out + kLength, kHeaderSize);
  std::memcpy(out + kDestNetwork, c.dest_network, 4);
  std::memcpy(out + kDestNode, c.dest_node, kNodeSize);
  put16(out + kDestSocket, kTunnelSocket);
  std::memcpy(out + kSrcNetwork, c.src_network, 4);
  std::memcpy(out + kSrcNode, c.src_node, kNodeSize);
  put16(out + kSrcSocket, kTunnelSocket);
}

// Whether a datagram can be an IPX packet at all: a whole header and a length
// field that tells exactly what arrived.
inline bool well_formed(const uint8_t* data, size_t size) {
  return size >= kHeaderSize && size <= kMaxPacket && get16(data + kLength) == size;
}

}  // namespace ipx_wire
