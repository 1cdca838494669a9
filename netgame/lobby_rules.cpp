/*
 * Keeps the lobby's tables as plain state that callers own and pass in, with time given as `now`.
 * The host's roster takes join requests and drops silent players; the row scan and the browser
 * fold announcements and in-use notices into one state per game row, where a later frame overrides
 * an earlier one. Each table needs its clear function before its first use. Announcements must
 * have passed announce_decode, because their row indexes the tables unchecked, whereas rows given
 * as plain numbers are tested here.
 */
#include "netgame/lobby_rules.h"

#include <cstring>
#include <utility>

namespace {

// `out` must hold kNetNameBytes + 1 bytes: strncpy adds no terminator to a name of 11 or more
// characters, so the zeroed last byte supplies it. A null name gives an empty one.
void set_name(char* out, const char* name) {
  std::memset(out, 0, kNetNameBytes + 1);
  if (name) std::strncpy(out, name, kNetNameBytes);
}

// Searching for id 0 finds the first free entry, which lobby_roster_join relies on; callers that
// mean a player must rule out 0 first.
LobbyRoster::Entry* find(LobbyRoster& r, int32_t id) {
  for (auto& e : r.entries)
    if (e.id == id) return &e;
  return nullptr;
}

// Call it only on an occupied entry, or `players` falls out of step with the entries. Zeroing the
// id is what frees the place.
void free_entry(LobbyRoster& r, LobbyRoster::Entry& e) {
  std::memset(&e, 0, sizeof e);
  --r.players;
}

}  // namespace

void lobby_roster_clear(LobbyRoster& r) {
  std::memset(&r, 0, sizeof r);
  r.players = 1;
}

bool lobby_roster_join(LobbyRoster& r, int32_t id, const char* name, int32_t now) {
  if (id == 0) return false;
  if (LobbyRoster::Entry* known = find(r, id)) {
    // The name from the first join stays; a repeat updates only the time.
    known->heard = now;
    return false;
  }
  // The game starts by itself at four: a fifth player is never taken in.
  if (r.players >= 4) return false;
  LobbyRoster::Entry* slot = find(r, 0);
  if (!slot) return false;
  set_name(slot->name, name);
  slot->id = id;
  slot->heard = now;
  ++r.players;
  return true;
}

bool lobby_roster_leave(LobbyRoster& r, int32_t id) {
  // Without the test for 0, a leave with that id would match a free entry and lower the player
  // count.
  LobbyRoster::Entry* e = id ? find(r, id) : nullptr;
  if (!e) return false;
  free_entry(r, *e);
  return true;
}

bool lobby_roster_apply(LobbyRoster& r, const std::vector<JoinRequest>& requests, int32_t now) {
  bool changed = false;
  // `|=` does not short-circuit, so each request is carried out even after a change. A join and a
  // leave of the same new id in one batch report a change although the list ends as it began.
  for (const JoinRequest& q : requests)
    changed |= q.join ? lobby_roster_join(r, q.id, q.name, now) : lobby_roster_leave(r, q.id);
  return changed;
}

bool lobby_roster_expire(LobbyRoster& r, int32_t now) {
  bool changed = false;
  for (auto& e : r.entries) {
    // The limit itself is still allowed: a player heard at tick 1000 stays at 1700 and goes at
    // 1701.
    if (e.id != 0 && now - e.heard > kMpSilenceTicks) {
      free_entry(r, e);
      changed = true;
    }
  }
  return changed;
}

void lobby_sort_players(LobbyRoster& r, int first, int last) {
  if (first < 0) first = 0;
  if (last > 3) last = 3;
  if (first >= last) return;
  // The pivot is held by value because the swaps may move the entry it came from. Ids 30, 0, 20, 0
  // give pivot 0; the first swap exchanges the outer two, and the list ends as 0, 0, 20, 30.
  int32_t pivot = r.entries[(first + last) / 2].id;
  int i = first, j = last;
  while (i <= j) {
    while (r.entries[i].id < pivot) ++i;
    while (r.entries[j].id > pivot) --j;
    if (i <= j) std::swap(r.entries[i++], r.entries[j--]);
  }
  lobby_sort_players(r, first, j);
  lobby_sort_players(r, i, last);
}

// The roster comes by value, so sorting leaves the caller's entries in their places. Free entries
// take part in the sort and are skipped by id, wherever they end up.
std::vector<std::string> lobby_roster_listed(LobbyRoster r) {
  lobby_sort_players(r, 0, 3);
  std::vector<std::string> names;
  for (int k = 3; k >= 0; --k)
    if (r.entries[k].id != 0) names.emplace_back(r.entries[k].name);
  return names;
}

void row_scan_clear(GameRowScan& s) { std::memset(&s, 0, sizeof s); }

// Open and started games both take the row; a close frees it again.
void row_scan_announce(GameRowScan& s, const NetGameAnnounce& a) { s.taken[a.row] = a.state != kGameClosed; }

void row_scan_in_use(GameRowScan& s, int row, int flag) {
  if (row >= 0 && row < kNetGameRows) s.taken[row] = flag != 0;
}

int row_scan_first_free(const GameRowScan& s) {
  for (int row = 0; row < kNetGameRows; ++row)
    if (!s.taken[row]) return row;
  return -1;
}

void browser_clear(NetGameBrowser& b) { std::memset(&b, 0, sizeof b); }

namespace {

void clear_row(NetGameBrowser& b, int row) {
  std::memset(&b.rows[row], 0, sizeof b.rows[row]);
  b.state[row] = RowState::None;
}

void copy_row(NetGameBrowser& b, const NetGameAnnounce& a) {
  NetGameInfo& g = b.rows[a.row];
  std::memcpy(g.host, a.host, sizeof g.host);
  std::memcpy(g.money, a.money, sizeof g.money);
  g.track_count = a.track_count;
  std::memcpy(g.tracks, a.tracks, sizeof g.tracks);
  g.weapons = a.weapons;
  b.state[a.row] = RowState::Open;
}

bool valid_row(int row) { return row >= 0 && row < kNetGameRows; }

}  // namespace

// The last branch is for a started game, which keeps the settings already in its row, since its
// announcement is not copied.
void browser_scan_announce(NetGameBrowser& b, const NetGameAnnounce& a) {
  if (a.state == kGameOpen)
    copy_row(b, a);
  else if (a.state == kGameClosed)
    clear_row(b, a.row);
  else
    b.state[a.row] = RowState::InProgress;
}

void browser_scan_in_use(NetGameBrowser& b, int row, int flag) {
  if (!valid_row(row)) return;
  if (flag)
    b.state[row] = RowState::InProgress;
  else
    clear_row(b, row);
}

bool browser_take_announce(NetGameBrowser& b, const NetGameAnnounce& a) {
  RowState s = b.state[a.row];
  // An open row ignores further open announcements, but one that was in progress takes the new
  // settings when it opens again.
  if (a.state == kGameOpen && s != RowState::Open) {
    copy_row(b, a);
    return true;
  }
  if (a.state == kGameClosed && s != RowState::None) {
    clear_row(b, a.row);
    return true;
  }
  if (a.state == kGameStarted && s != RowState::InProgress) {
    b.state[a.row] = RowState::InProgress;
    return true;
  }
  return false;
}

bool browser_take_in_use(NetGameBrowser& b, int row, int flag) {
  if (!valid_row(row)) return false;
  RowState s = b.state[row];
  if (flag && s != RowState::InProgress) {
    b.state[row] = RowState::InProgress;
    return true;
  }
  if (!flag && s != RowState::None) {
    clear_row(b, row);
    return true;
  }
  return false;
}

bool browser_can_join(const NetGameBrowser& b, int row) { return valid_row(row) && b.state[row] == RowState::Open; }

void browser_clear_row(NetGameBrowser& b, int row) {
  if (valid_row(row)) clear_row(b, row);
}

// Open, then started with 3 players, then closed gives Started with 3: the loop returns at the
// second announcement and never reaches the close.
WaitOutcome waitroom_decide(int row, const std::vector<NetGameAnnounce>& announcements) {
  WaitOutcome out;
  for (const NetGameAnnounce& a : announcements) {
    if (a.row != row) continue;
    if (a.state == kGameClosed) return {WaitOutcome::Closed, 0};
    if (a.state == kGameStarted) return {WaitOutcome::Started, a.players};
    out.kind = WaitOutcome::Heard;
  }
  return out;
}
