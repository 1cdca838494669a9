/*
 * Carries lobby traffic between the framed messages of the transport and the structures of
 * lobby_wire.h. Incoming frames take two paths: the pump polls the network and hands single frames
 * to the caller's handlers, while the mp_take_ functions empty the queue of one structured kind
 * and keep what decodes. The rest moves the node between sockets and starts a game:
 * mp_netgame_exchange runs mp_barrier_rounds twice, first to settle the slots, then to swap the
 * driver records that are placed by slot.
 */
#include "netgame/lobby_net.h"

#include <algorithm>
#include <cstring>

#include "net/transport.h"
#include "netgame/netgame.h"

namespace {

using Payload = uint8_t[kMpMessageBuffer];

// Every waiting frame of `kind` with at least `size` payload bytes, oldest first.
template <typename Take>
void take_all(uint8_t kind, int size, Take take) {
  // Each frame is copied because the next receive overwrites `p`, and the batch is gathered whole
  // because its order can be turned round only once the queue has run dry.
  std::vector<std::vector<uint8_t>> frames;
  Payload p;
  int length = 0;
  while (mp_recv_message(p, kind, &length)) {
    // A shorter frame is consumed and dropped, since the decoders read fixed offsets and are given
    // no length.
    if (length >= size) frames.emplace_back(p, p + length);
  }
  std::reverse(frames.begin(), frames.end());
  for (const auto& f : frames) take(f.data());
}

std::string text_of(const Payload p) { return mp_text::printable(reinterpret_cast<const char*>(p)); }

}  // namespace

void mp_send_notice(const std::string& text, uint8_t kind) {
  auto payload = notice_payload(text);
  mp_send_message(payload.data(), kNoticeBytes, kind);
}

void mp_send_text(const std::string& text, uint8_t kind) {
  // Cutting at 254 leaves a zero byte in the buffer and keeps n + 1 within a uint8_t: a text of
  // 300 characters goes out as 255 bytes.
  size_t n = std::min<size_t>(text.size(), 254);
  uint8_t payload[255] = {};
  std::memcpy(payload, text.data(), n);
  mp_send_message(payload, static_cast<uint8_t>(n + 1), kind);
}

void mp_pump_network(const MpPumpHandlers& h) {
  if (!MpConnected) return;
  // This test comes before the poll and ends the turn, so no frame is handled once the link is
  // lost.
  if (NetGameNumber == 0 && net_link_lost()) {
    if (h.lost) h.lost();
    return;
  }
  net_poll();
  Payload p;
  if (mp_recv_message(p, kMsgChatLine)) h.print(text_of(p).c_str(), 1);
  if (mp_recv_message(p, kMsgChatNotice)) h.print(text_of(p).c_str(), 0);
  if (mp_recv_message(p, kMsgWhoIsOnline)) mp_send_notice(mp_text::online(h.local_name()), kMsgOnlineReply);
  // Only the players of a game hear its abort (it travels on the game's
  // socket); one that reaches the lobby is nobody's to act on.
  if (mp_recv_message(p, kMsgNetgameAbort) && NetGameNumber != 0) {
    // Receiving is the first half of the condition, so an abort that turns up in the lobby still
    // leaves the queue, unprinted.
    h.print(text_of(p).c_str(), 0);
    h.end_game();
  }
  if (mp_recv_message(p, kMsgNetgameAbortSerial)) {
    h.print(text_of(p).c_str(), 0);
    mp_serial_abort();
  }
  int length = 0;
  if (mp_recv_message(p, kMsgWaitingForRace, &length) && length >= 1) {
    if (const char* name = h.row_name(p[0])) h.print(mp_text::waiting_for_you(name).c_str(), 0);
  }
}

int mp_serial_abort() { return 1; }

std::vector<NetGameAnnounce> mp_take_announcements() {
  std::vector<NetGameAnnounce> out;
  take_all(kMsgNetGameAnnounce, kAnnounceBytes, [&out](const uint8_t* p) {
    NetGameAnnounce a;
    if (announce_decode(p, &a)) out.push_back(a);
  });
  return out;
}

std::vector<InUseNotice> mp_take_in_use() {
  std::vector<InUseNotice> out;
  take_all(kMsgGameInUse, 2, [&out](const uint8_t* p) {
    InUseNotice n{};
    if (in_use_decode(p, &n.row, &n.flag)) out.push_back(n);
  });
  return out;
}

std::vector<JoinRequest> mp_take_join_requests(int row) {
  std::vector<JoinRequest> out;
  // Keeps the kind within 11 to 14; a row of 7 would take the in-use notices, kind 18.
  if (row < 0 || row >= kNetGameRows) return out;
  take_all(static_cast<uint8_t>(kMsgJoinRequestBase + row), kJoinRequestBytes, [&out](const uint8_t* p) {
    JoinRequest r;
    if (join_request_decode(p, &r)) out.push_back(r);
  });
  return out;
}

void mp_send_announce(const NetGameAnnounce& a) {
  auto p = announce_encode(a);
  mp_send_message(p.data(), kAnnounceBytes, kMsgNetGameAnnounce);
}

void mp_send_join_request(int row, const JoinRequest& r) {
  if (row < 0 || row >= kNetGameRows) return;
  auto p = join_request_encode(r);
  mp_send_message(p.data(), kJoinRequestBytes, static_cast<uint8_t>(kMsgJoinRequestBase + row));
}

int32_t ServerVouch::at(int32_t now) {
  const uint32_t count = net_heard_count();
  // A difference of either sign counts, so a counter that wraps is noticed too. If the count stays
  // at 5 from tick 100 on, a call at tick 900 still returns 100.
  if (!started_ || count != count_) {
    started_ = true;
    count_ = count;
    tick_ = now;
  }
  return tick_;
}

void mp_discard_received() {
  if (ByteQueue* q = MpRecvQueue()) {
    std::memset(q->data, 0, sizeof q->data);
    byteq_discard(q);
  }
}

bool mp_reopen(int game) {
  // The drain needs the old socket still open, and the number changes before net_init so that the
  // node comes up on the new game's socket. After a failure NetGameNumber already holds the new
  // number.
  net_wait_drain();
  net_shutdown();
  NetGameNumber = game;
  return net_init() == 1;
}

bool mp_barrier_rounds(uint8_t tag, int wanted, const uint8_t* payload, int c, const std::function<bool()>& round,
                       int max_rounds) {
  net_reset_nodes();
  for (int r = 0; r < max_rounds; ++r) {
    if (!round()) return false;
    // With max_rounds 25 the steps fall in rounds 1, 11 and 21; a limit of 1 returns false without
    // a single step.
    if (r % 10 == 1 && net_sync_nodes_ex(tag, wanted, payload, c) == 255) return true;
  }
  return false;
}

int mp_netgame_exchange(int wanted, DriverRecord rows[4], const DriverRecord& local, int32_t money,
                        const std::function<bool()>& round, int max_rounds) {
  constexpr uint8_t kTagPlayerNumbers = 4, kTagDriverRecords = 1;
  if (!mp_barrier_rounds(kTagPlayerNumbers, wanted, nullptr, 0, round, max_rounds)) return -1;
  const int slot = net_order_nodes(0, nullptr);
  rows[slot] = local;
  // The start values must be in place before the second barrier, which sends this very row.
  netgame_reset_player(rows[slot], money);
  uint8_t* buffers[4];
  for (int p = 0; p < 4; ++p) buffers[p] = reinterpret_cast<uint8_t*>(&rows[p]);
  // When this wait fails the result is -1, but rows[slot] has already been replaced.
  if (!mp_barrier_rounds(kTagDriverRecords, wanted, buffers[slot], sizeof(DriverRecord), round, max_rounds)) return -1;
  net_order_nodes(sizeof(DriverRecord), buffers);
  for (int p = 0; p < 4; ++p)
    if (p != slot) netgame_check_record(rows[p]);
  return slot;
}
// Records are sent as raw memory, so every node must agree on their size.
static_assert(sizeof(DriverRecord) == 108, "a driver record travels as 108 bytes");
