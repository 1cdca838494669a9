// The lobby's frames on one node without IPX: batches come out in the order
// they were sent, payloads that break their layout are dropped, a discard
// forgets what was there, and the pump hands each kind to its handler.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "net_rig.h"
#include "netgame/lobby_net.h"

namespace {

// Kinds are the numeric frame types placed in the receive queue. Each test queues payloads
// directly, then checks what the take functions or the pump make of them.
class LobbyFrames : public net_rig::LobbyQueueTest {
 protected:
  using LobbyQueueTest::arrive;
  // The encoders return fixed arrays, so this copies one into the vector the inherited overload
  // takes. Without the using declaration above, the overloads declared here would hide that one.
  template <size_t N>
  static void arrive(uint8_t kind, const std::array<uint8_t, N>& payload) {
    arrive(kind, std::vector<uint8_t>(payload.begin(), payload.end()));
  }
  // The closing zero travels as part of the payload: "<Bob> one" becomes ten bytes.
  static void arrive_text(uint8_t kind, const std::string& s) {
    std::vector<uint8_t> p(s.begin(), s.end());
    p.push_back(0);
    arrive(kind, p);
  }
};

JoinRequest request(int join, int32_t id) {
  JoinRequest r;
  r.join = static_cast<uint8_t>(join);
  r.id = id;
  return r;
}

TEST_F(LobbyFrames, BatchesComeOutInSendingOrderAndBrokenOnesAreDropped) {
  arrive(12, join_request_encode(request(1, 40)));
  arrive(12, std::vector<uint8_t>(29, 1));  // one byte short
  arrive(12, join_request_encode(request(0, 40)));
  // Row 1's requests come as kind 12 and row 2's as kind 13, so this one stays queued until row 2
  // is asked for below.
  arrive(13, join_request_encode(request(1, 41)));  // another game's row
  std::vector<JoinRequest> got = mp_take_join_requests(1);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].join, 1) << "the join was sent first";
  EXPECT_EQ(got[1].join, 0);
  EXPECT_TRUE(mp_take_join_requests(1).empty()) << "each frame is taken once";
  EXPECT_TRUE(mp_take_join_requests(7).empty());
  EXPECT_EQ(mp_take_join_requests(2).size(), 1u);

  NetGameAnnounce open;
  open.row = 3;
  std::strcpy(open.money, "500");
  open.track_count = 1;
  NetGameAnnounce started = open;
  started.state = kGameStarted;
  started.players = 2;
  auto bad = announce_encode(open);
  // Byte 0 is the row, and 9 lies outside 0 to 3. Only this payload is dropped; the announcements
  // before and after it still arrive in order.
  bad[0] = 9;
  arrive(10, announce_encode(open));
  arrive(10, bad);
  arrive(10, announce_encode(started));
  arrive(18, std::vector<uint8_t>{1, 1});
  arrive(18, std::vector<uint8_t>{255, 0});
  std::vector<NetGameAnnounce> a = mp_take_announcements();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].state, kGameOpen);
  EXPECT_EQ(a[1].state, kGameStarted);
  std::vector<InUseNotice> n = mp_take_in_use();
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0].row, 1);

  arrive(12, join_request_encode(request(1, 50)));
  mp_discard_received();
  EXPECT_TRUE(mp_take_join_requests(1).empty()) << "a discarded frame is never found again";
  EXPECT_TRUE(byteq_is_empty(MpRecvQueue()));
}

TEST_F(LobbyFrames, ThePumpHandsOutOneFrameOfEachKind) {
  std::vector<std::pair<std::string, int>> printed;
  int ended = 0;
  // Only row 2 has a driver's name here. For row 200 the lookup gives null, and the pump then
  // prints nothing for that frame.
  MpPumpHandlers h{[&](const char* text, int kind) { printed.emplace_back(text, kind); }, [] { return "Ace"; },
                   [](int row) -> const char* { return row == 2 ? "Cy" : nullptr; }, [&] { ++ended; }, {}};
  arrive_text(1, "<Bob> one");
  arrive_text(6, "-- notice");
  arrive_text(1, "<Bob> two");
  arrive(19, std::vector<uint8_t>{2});
  arrive(19, std::vector<uint8_t>{200});  // a row no driver has
  // One pump takes at most one frame of a kind, the newest first. So "two" is printed before
  // "one", and row 200's silent frame uses up kind 19's turn, leaving row 2's for the next pump.
  mp_pump_network(h);
  using P = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(printed, (P{{"<Bob> two", 1}, {"-- notice", 0}})) << "the chat line first, then the notice";
  printed.clear();
  mp_pump_network(h);
  EXPECT_EQ(printed, (P{{"<Bob> one", 1}, {"-- Cy is waiting for you to join the next race.", 0}}));
  printed.clear();
  arrive_text(20, "-- Zed aborted current netgame.");
  mp_pump_network(h);
  EXPECT_EQ(ended, 0) << "in the lobby there is no game to end";
  EXPECT_TRUE(printed.empty());
  // With a game number set, the same kind of frame is printed and also runs the end handler. The
  // number is global, so it goes back to 0 right after the pump.
  NetGameNumber = 2;
  arrive_text(20, "-- Bob aborted current netgame.");
  arrive_text(9, "-- serial");
  mp_pump_network(h);
  NetGameNumber = 0;
  EXPECT_EQ(printed, (P{{"-- Bob aborted current netgame.", 0}, {"-- serial", 0}}));
  EXPECT_EQ(ended, 1);
  printed.clear();
  mp_pump_network(h);
  EXPECT_TRUE(printed.empty());

  MpConnected = 0;
  arrive_text(1, "<Bob> three");
  mp_pump_network(h);
  EXPECT_TRUE(printed.empty()) << "nothing without a connection";
}

TEST_F(LobbyFrames, TextsFromOtherMachinesReachTheLogAsTypableCharactersOnly) {
  std::vector<std::string> printed;
  MpPumpHandlers h{[&](const char* text, int) { printed.emplace_back(text); }, [] { return "Ace"; },
                   [](int) -> const char* { return nullptr; }, [] {}, {}};
  // Bytes below the blank and from 127 up vanish, while "~" (126) stays. The blank after \x1F also
  // ends the escape, which would otherwise take in the b as another hex digit.
  arrive_text(1, "<Bob> a\x01\x1F b\x7F\x80\xFA\xFF c~");
  arrive_text(6, "\x9B-- notice\n");
  mp_pump_network(h);
  EXPECT_EQ(printed, (std::vector<std::string>{"<Bob> a b c~", "-- notice"}));
}

}  // namespace
