// The IPX network interface the transport programs against: sockets, event
// control blocks (ECBs) and the entry points of an IPX driver. Every call loads
// the emulated register block and goes through one dispatcher; sends leave
// through the UDP tunnel client (net/tunnel.h), whose receiver thread completes
// the posted listens. All state belongs to the current network node
// (net/node.h).
#pragma once
#include <cstdint>

#include "format/ipx.h"

inline constexpr int kIpxMaxSockets = 150;
inline constexpr int kIpxMaxFragments = 2;  // room in every ECB of this program
inline constexpr int kIpxMaxPacketSize = static_cast<int>(ipx_wire::kMaxPacket);
inline constexpr uint16_t kIpxFirstDynamicSocket = 0x4002;
inline constexpr uint16_t kIpxLastDynamicSocket = 0x7FFF;

// In-use byte values.
inline constexpr uint8_t kEcbSending = 0xFF;
inline constexpr uint8_t kEcbListening = 0xFE;
// Completion codes.
inline constexpr uint8_t kEcbOk = 0x00;
inline constexpr uint8_t kEcbCancelled = 0xFC;
inline constexpr uint8_t kEcbOverflow = 0xFD;  // a received packet did not fit
inline constexpr uint8_t kEcbRefused = 0xFE;   // send refused: not connected or too large
inline constexpr uint8_t kEcbFailed = 0xFF;    // listen on a closed socket, or the send was lost

// IPX function numbers (BX).
enum IpxFunction : uint16_t {
  kIpxOpenSocket = 0,
  kIpxCloseSocket = 1,
  kIpxSendPacket = 3,
  kIpxListenForPacket = 4,
  kIpxCancelEvent = 6,
  kIpxGetInternetworkAddress = 9,
  kIpxRelinquishControl = 10,
  kIpxGetMaxPacketSize = 0x1A,
};

struct IpxFragment {
  uint8_t* data;
  uint16_t size;
};

struct IpxEcb {
  IpxEcb* link;
  void (*event_service)();  // always null: completion is polled
  uint8_t in_use;
  uint8_t completion;
  uint16_t socket;  // big-endian
  uint8_t ipx_workspace[4];
  uint8_t driver_workspace[12];
  uint8_t immediate_address[6];
  uint16_t fragment_count;
  IpxFragment fragments[kIpxMaxFragments];
};

struct IpxInternetAddress {
  uint8_t network[4];
  uint8_t node[6];
};
static_assert(sizeof(IpxInternetAddress) == 10);

// The emulated registers: the object of a call is at ES + SI.
struct IpxRegs {
  uint32_t si;
  uint8_t* es;
  uint16_t dx;
  uint16_t cx;
  uint16_t bx;
  uint16_t ax;
};

struct IpxSocketTable {
  uint16_t sockets[kIpxMaxSockets];  // host order, in the order opened
  int count;
};

// One outstanding ECB (a send in progress or a posted listen).
struct IpxPendingNode {
  IpxEcb* ecb;
  IpxPendingNode* prev;
  IpxPendingNode* next;
  uint8_t in_use;   // kept equal to the ECB's by ecb_set_in_use
  uint16_t socket;  // host order
  uint8_t* copy;    // a received datagram waiting to be scattered
  uint16_t copy_length;
};

// Entry points. Results are the driver's: AL for most, AX for the packet size.
int IPX_InstallationCheck();
int IPX_OpenSocket(uint16_t& socket_be, int unused = 0);  // DX in and out
void IPX_CloseSocket(uint16_t socket_be);
int IPX_SendPacket(IpxEcb* ecb);
int IPX_ListenForPacket(IpxEcb* ecb);
int IPX_CancelEvent(IpxEcb* ecb);
void IPX_GetInternetworkAddress(uint8_t out[10]);
void IPX_RelinquishControl();
int IPX_GetDriverMaximumPacketSize();
void ipx_dispatch();
IpxRegs& ipx_regs();

// ECB and address helpers.
uint8_t ecb_in_use(const IpxEcb* ecb);
void ecb_set_in_use(IpxPendingNode* node, uint8_t value);
void ecb_set_completion(IpxEcb* ecb, uint8_t code);
uint16_t ecb_socket(const IpxEcb* ecb);
int ecb_fragment_count(const IpxEcb* ecb);
const IpxFragment* ecb_fragment(const IpxEcb* ecb, int i);
void ecb_copy_fragment(const IpxPendingNode* node, int i, IpxFragment* out);
int ecb_set_fragment(IpxEcb* ecb, int i, uint8_t* data, uint16_t size);
void ecb_get_immediate_address(const IpxEcb* ecb, uint8_t out[6]);
void ecb_set_immediate_address(IpxEcb* ecb, const uint8_t in[6]);
int ipx_socket_is_open(uint16_t socket);
uint16_t swap16(uint16_t v);
uint16_t net_swap16(uint16_t v);
uint16_t swap16_to(uint8_t* out, uint16_t v);
uint32_t swap32_to(uint8_t* out, uint32_t v);
void ipx_node_from_u64(uint8_t out[6], uint64_t node);
void ipx_node_copy(uint8_t* out, const uint8_t* in);
IpxPendingNode* ipxt_node_new(IpxEcb* ecb);
void ipxt_node_free(IpxPendingNode* node);
