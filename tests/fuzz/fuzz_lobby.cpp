// Fuzzes what the lobby makes of other machines' frames: announcements,
// in-use notices and join requests taken from arbitrary queue contents and
// fed to the host's list, the free-row search, the browser's table and the
// waiting room; the pump's handling of every kind; and a driver record as it
// arrives at the start of a game.
// Long run: see tests/fuzz/README.md (target fuzz_lobby).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/console.h"
#include "net/node.h"
#include "net/transport.h"
#include "netgame/lobby_net.h"
#include "netgame/lobby_rules.h"
#include "netgame/netgame.h"
#include "records/track_tables.h"

namespace {

void quiet(const char*, size_t) {}

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  console_set_sink(quiet);
  NetNode node;
  net_node_select(&node);
  NetMode = 0;
  if (!net_init()) __builtin_trap();
  MpConnected = 1;

  ByteQueue* q = MpRecvQueue();
  q->write = q->read = static_cast<uint16_t>(data[0] << 8 | data[1]);
  for (size_t i = 2; i < size && i < 6000; ++i) byteq_put(q, data[i]);

  LobbyRoster roster;
  lobby_roster_clear(roster);
  GameRowScan scan;
  row_scan_clear(scan);
  NetGameBrowser browser;
  browser_clear(browser);
  const int row = data[1] & 3;
  std::vector<NetGameAnnounce> heard = mp_take_announcements();
  for (const NetGameAnnounce& a : heard) {
    check(a.row < kNetGameRows && a.state <= kGameStarted && std::strlen(a.host) <= 11 && std::strlen(a.money) <= 7);
    if (a.state == kGameOpen) {
      check(a.track_count >= 1 && a.track_count <= kMaxNetTracks);
      for (int i = 0; i < a.track_count; ++i) check(a.tracks[i] < kTrackIds);
      int32_t money = announce_money(a);
      check(money >= kMinStartMoney && money <= kMaxStartMoney);
      NetTrackPicksRec picks{};
      net_picks_from_announce(picks, a);
      check(picks.count >= 1 && picks.count <= kMaxNetTracks);
    }
    if (a.state == kGameStarted) check(a.players >= 2 && a.players <= 4);
    row_scan_announce(scan, a);
    browser_take_announce(browser, a);
  }
  for (const InUseNotice& n : mp_take_in_use()) {
    check(n.row >= 0 && n.row < kNetGameRows && (n.flag == 0 || n.flag == 1));
    row_scan_in_use(scan, n.row, n.flag);
    browser_take_in_use(browser, n.row, n.flag);
  }
  check(row_scan_first_free(scan) >= -1 && row_scan_first_free(scan) < kNetGameRows);
  WaitOutcome w = waitroom_decide(row, heard);
  if (w.kind == WaitOutcome::Started) check(w.players >= 2 && w.players <= 4);
  for (int r = 0; r < kNetGameRows; ++r) {
    lobby_roster_apply(roster, mp_take_join_requests(r), r);
    check(roster.players >= 1 && roster.players <= 4);
  }
  int listed = static_cast<int>(lobby_roster_listed(roster).size());
  check(listed == roster.players - 1);

  // The pump reads the same bytes as every kind it knows.
  q->write = q->read = static_cast<uint16_t>(data[0] << 8 | data[1]);
  for (size_t i = 2; i < size && i < 6000; ++i) byteq_put(q, data[i]);
  MpPumpHandlers h{[](const char* text, int) { check(std::strlen(text) < kMpMessageBuffer); },
                   [] { return "Ace"; }, [](int r) -> const char* { return r >= 0 && r < 20 ? "Row" : nullptr; },
                   [] {}, [] {}};
  for (int i = 0; i < 8; ++i) mp_pump_network(h);

  DriverRecord record;
  std::memset(&record, 0, sizeof record);
  std::memcpy(&record, data + 2, size - 2 < sizeof record ? size - 2 : sizeof record);
  netgame_check_record(record);
  check(std::strlen(record.name) < sizeof record.name && record.face >= 0 && record.face < 20);
  check(record.car_model >= 0 && record.car_model <= 5 && record.damage >= 0 && record.damage <= 100);

  net_shutdown();
  MpConnected = 0;
  net_node_select(nullptr);
  return 0;
}
