// The IPX dispatcher on its own tables, with no tunnel connected.
#include <gtest/gtest.h>

#include <vector>

#include "net_rig.h"

namespace {

using net_rig::Ecb;

// The tests call the IPX functions directly, then check what each call left in the selected node's
// socket table and listen chain, in the event control block and in the log. Each test gets its own
// node with an empty table, so a socket must be opened before a block can listen on it. Socket
// numbers cross the calls byte-swapped, while the table and the expected values hold them in host
// order.
class IpxDispatch : public ::testing::Test {
 protected:
  void SetUp() override { net_node_select(&node_); }
  // The node is deselected here because the fixture's members, node_ among them, are destroyed
  // after TearDown.
  void TearDown() override { net_node_select(nullptr); }

  // Opens `socket` (host order) and returns {AL, socket now in DX, host order}.
  std::pair<int, uint16_t> open(uint16_t socket) {
    // The call overwrites its argument with the number it assigned: 0 goes in, and 0x4002 comes
    // back once swapped.
    uint16_t be = swap16(socket);
    int al = IPX_OpenSocket(be);
    return {al, swap16(be)};
  }
  std::vector<uint16_t> table() const {
    return {node_.sockets.sockets, node_.sockets.sockets + node_.sockets.count};
  }

  net_rig::Log log_;
  NetNode node_;
};

TEST_F(IpxDispatch, DynamicSocketsTakeTheLowestFreeNumberAndCloseKeepsTheOrder) {
  EXPECT_EQ(open(0), std::make_pair(0, uint16_t{0x4002}));
  EXPECT_EQ(open(0), std::make_pair(0, uint16_t{0x4003}));
  EXPECT_EQ(open(0), std::make_pair(0, uint16_t{0x4004}));
  IPX_CloseSocket(swap16(0x4003));
  // 0x4003 is free again and lower than 0x4005, so it is handed out next, but its entry goes to
  // the end of the table.
  EXPECT_EQ(open(0), std::make_pair(0, uint16_t{0x4003}));
  EXPECT_EQ(table(), (std::vector<uint16_t>{0x4002, 0x4004, 0x4003}));

  IPX_CloseSocket(swap16(0x4002));  // the first of three
  EXPECT_EQ(table(), (std::vector<uint16_t>{0x4004, 0x4003}));
  IPX_CloseSocket(swap16(0x5000));  // not open
  EXPECT_EQ(table(), (std::vector<uint16_t>{0x4004, 0x4003}));
  EXPECT_TRUE(log_.has("[Vrumm.Network] IPX_OpenSocket: 0x0000\nIPX: Open socket 4002\n"));
  EXPECT_TRUE(log_.has("IPX: Close socket 5000\n"));
}

TEST_F(IpxDispatch, OpenRefusesADuplicateAndAFullTable) {
  EXPECT_EQ(open(0x5000).first, 0);
  EXPECT_EQ(open(0x5000).first, 0xFF);
  EXPECT_EQ(table(), std::vector<uint16_t>{0x5000});
  // Counting starts at 1 because 0x5000 already holds an entry; 149 dynamic opens bring the table
  // to 150.
  for (int i = 1; i < kIpxMaxSockets; ++i) ASSERT_EQ(open(0).first, 0) << i;
  EXPECT_EQ(node_.sockets.count, 150);
  // 0x6000 is not a duplicate, so 0xFE can only mean a full table.
  EXPECT_EQ(open(0x6000).first, 0xFE);
  EXPECT_EQ(node_.sockets.count, 150);
}

TEST_F(IpxDispatch, ListenCancelAndClose) {
  Ecb closed(0x5001, 16);
  EXPECT_EQ(IPX_ListenForPacket(&closed.ecb), 0xFF);
  EXPECT_EQ(closed.ecb.in_use, 0);
  EXPECT_EQ(closed.ecb.completion, kEcbFailed);
  EXPECT_EQ(node_.tunnel.head, nullptr);

  open(0x5000);
  Ecb a(0x5000, 16), b(0x5000, 16);
  EXPECT_EQ(IPX_ListenForPacket(&a.ecb), 0);
  EXPECT_EQ(IPX_ListenForPacket(&b.ecb), 0);
  EXPECT_EQ(a.ecb.in_use, kEcbListening);
  // Both blocks are listening, so this holds whichever of them is the head.
  EXPECT_EQ(node_.tunnel.head->in_use, kEcbListening) << "the node caches the in-use byte";

  EXPECT_EQ(IPX_CancelEvent(&a.ecb), 0);
  EXPECT_EQ(a.ecb.in_use, 0);
  EXPECT_EQ(a.ecb.completion, kEcbCancelled);
  // Cleared so that a second cancel writing the code again would show.
  a.ecb.completion = 0;
  EXPECT_EQ(IPX_CancelEvent(&a.ecb), 0xFF);
  EXPECT_EQ(a.ecb.completion, 0) << "a second cancel finds nothing to cancel";
  EXPECT_TRUE(log_.has("IPX: ECB canceled.\n"));

  IPX_CloseSocket(swap16(0x5000));  // cancels what still listens on it
  EXPECT_EQ(b.ecb.in_use, 0);
  EXPECT_EQ(b.ecb.completion, kEcbCancelled);
  EXPECT_EQ(node_.tunnel.head, nullptr);
}

TEST_F(IpxDispatch, SendWhileDisconnectedCompletesAtOnceAsRefused) {
  open(0x5000);
  Ecb e(0x5000, 4);
  // A nonzero start value proves that the refused send itself clears the byte.
  e.ecb.in_use = 0x55;
  EXPECT_EQ(IPX_SendPacket(&e.ecb), 0xFF);
  EXPECT_EQ(e.ecb.in_use, 0);
  EXPECT_EQ(e.ecb.completion, kEcbRefused);
  EXPECT_EQ(node_.tunnel.head, nullptr);
}

TEST_F(IpxDispatch, RegistersAndAddressWithoutATunnel) {
  EXPECT_EQ(IPX_GetDriverMaximumPacketSize(), 1424);
  EXPECT_EQ(ipx_regs().cx, 0);

  ipxt_reset_local_address();
  uint8_t address[10];
  IPX_GetInternetworkAddress(address);
  EXPECT_EQ(std::vector<uint8_t>(address, address + 10), (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(log_.has("IPX: Get internetwork address 0:0:0:0:0:0\n"));

  // BX selects the function; an unknown number is logged in hex and leaves AX as it was.
  ipx_regs().bx = 0x55;
  ipx_regs().ax = 0x1234;
  ipx_dispatch();
  EXPECT_EQ(ipx_regs().ax, 0x1234);
  EXPECT_TRUE(log_.has("Unhandled IPX function:   55\n"));
}

TEST_F(IpxDispatch, FragmentsAndByteOrderHelpers) {
  Ecb e(0x5000, 8);
  EXPECT_EQ(ecb_socket(&e.ecb), 0x5000);
  EXPECT_EQ(ecb_fragment(&e.ecb, -1), nullptr);
  EXPECT_EQ(ecb_fragment(&e.ecb, 2), nullptr);
  // The block's own count cannot be relied on as the bound: index 2 is refused even though 40
  // fragments are claimed.
  e.ecb.fragment_count = 40;  // more than the block has room for
  EXPECT_EQ(ecb_fragment(&e.ecb, 2), nullptr);
  EXPECT_EQ(ecb_set_fragment(&e.ecb, 2, nullptr, 0), -1);
  EXPECT_EQ(ecb_fragment(&e.ecb, 1)->size, 8);

  uint8_t out[6];
  ipx_node_from_u64(out, 0x0000A1B2C3D4E5F6ull);
  uint32_t low;
  uint16_t high;
  // The node bytes are stored lowest first, F6 E5 D4 C3 B2 A1, so a little-endian read gives the
  // low 32 bits, then the high 16.
  std::memcpy(&low, out, 4);
  std::memcpy(&high, out + 4, 2);
  EXPECT_EQ(low, 0xC3D4E5F6u);
  EXPECT_EQ(high, 0xA1B2);
  uint8_t be[4];
  EXPECT_EQ(swap32_to(be, 0x01020304u), 0x01020304u);
  EXPECT_EQ(std::vector<uint8_t>(be, be + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(net_swap16(0x1234), 0x3412);
}

}  // namespace
