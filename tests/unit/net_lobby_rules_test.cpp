// The lobby's payloads and bookkeeping without sockets or screens: what a
// host announces and a joiner asks, what the host lists, which row is free,
// what the browser shows, what a waiting room makes of an announcement, the
// chat's wrap, the track picks and a player's row at the start of a game.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "netgame/lobby_rules.h"
#include "netgame/lobby_wire.h"
#include "netgame/netgame.h"
#include "records/catalogue.h"

namespace {

// The strings are copied without a bound, so callers must keep the host to 11 characters, the
// money to 6 and the tracks to 9, as the payload's fields allow.
NetGameAnnounce open_game(int row, const char* host, const char* money, std::vector<uint8_t> tracks, int weapons) {
  NetGameAnnounce a;
  a.row = static_cast<uint8_t>(row);
  a.state = kGameOpen;
  std::strcpy(a.host, host);
  std::strcpy(a.money, money);
  a.track_count = static_cast<uint8_t>(tracks.size());
  for (size_t i = 0; i < tracks.size(); ++i) a.tracks[i] = tracks[i];
  a.weapons = static_cast<uint8_t>(weapons);
  return a;
}

// Host, money and tracks keep their defaults, which is enough where only the row, the state and
// the player count matter.
NetGameAnnounce state_of(int row, uint8_t state, int players = 0) {
  NetGameAnnounce a;
  a.row = static_cast<uint8_t>(row);
  a.state = state;
  a.players = static_cast<uint8_t>(players);
  return a;
}

TEST(LobbyWire, AnnouncementLayoutAndRoundTrip) {
  NetGameAnnounce a = open_game(2, "Ace", "10000", {0, 7, 5, 3}, 1);
  auto p = announce_encode(a);
  // Byte 0 is the row, 1 the state, 2 to 12 the host's name, 13 to 19 the money as digits, 20 the
  // track count, 21 to 29 the track ids and 30 the weapons flag. Unused places are zero.
  const uint8_t expected[31] = {2,  1,   'A', 'c', 'e', 0, 0, 0, 0, 0, 0, 0, 0, '1', '0', '0',
                                '0', '0', 0,   0,   4,   0, 7, 5, 3, 0, 0, 0, 0, 0,   1};
  EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.end()), std::vector<uint8_t>(expected, expected + 31));
  NetGameAnnounce back;
  ASSERT_TRUE(announce_decode(p.data(), &back));
  EXPECT_STREQ(back.host, "Ace");
  EXPECT_EQ(announce_money(back), 10000);
  EXPECT_EQ(back.track_count, 4);
  EXPECT_EQ(back.tracks[1], 7);

  // A start carries the player count in place of the name's first byte.
  a.state = kGameStarted;
  a.players = 3;
  p = announce_encode(a);
  EXPECT_EQ(p[2], 3);
  EXPECT_EQ(p[3], 'c') << "only byte 2 changes";
  ASSERT_TRUE(announce_decode(p.data(), &back));
  EXPECT_EQ(back.players, 3);
}

TEST(LobbyWire, AnnouncementsAPeerCannotHaveMeantAreRefused) {
  // An offset from 0 up overwrites that one byte with the value. A negative offset selects one of
  // the edits to a whole field below, and the value is then ignored.
  struct Case {
    const char* what;
    int offset;
    uint8_t value;
    bool accepted;
  } cases[] = {
      {"row 3", 0, 3, true},           {"row 4", 0, 4, false},         {"state 3", 1, 3, false},
      {"money 100", -1, 0, true},      {"money 99", -2, 0, false},     {"money not digits", 13, 'x', false},
      {"no tracks", 20, 0, false},     {"ten tracks", 20, 10, false},  {"track id 17", 21, 17, true},
      {"track id 18", 21, 18, false},  {"weapons 7 reads on", 30, 7, true},
      {"unterminated name", -3, 0, true}, {"unterminated money", -4, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh valid payload, so a refusal can only come from its own edit.
    auto p = announce_encode(open_game(1, "Ace", "500", {4}, 0));
    if (c.offset >= 0) p[static_cast<size_t>(c.offset)] = c.value;
    if (c.offset == -1) std::memcpy(&p[13], "100\0\0\0\0", 7);
    if (c.offset == -2) std::memcpy(&p[13], "99\0\0\0\0\0", 7);
    // All eleven name bytes are filled and no zero is left. The decoder still accepts this and
    // terminates its own copy, whereas money without a terminator is refused.
    if (c.offset == -3) std::memset(&p[2], 'Z', 11);
    if (c.offset == -4) std::memset(&p[13], '9', 7);
    NetGameAnnounce a;
    EXPECT_EQ(announce_decode(p.data(), &a), c.accepted);
    if (c.accepted) {
      EXPECT_LE(std::strlen(a.host), 11u);
      // Any nonzero weapons byte is read as 1: the case that sends 7 must come back as 1, while
      // the other accepted cases keep the 0 they were built with.
      EXPECT_EQ(a.weapons, c.offset == 30 ? 1 : 0);
    }
  }
  // A start with a player count the lobby never allows.
  for (uint8_t players : {0, 1, 5, 255}) {
    auto p = announce_encode(state_of(0, kGameStarted, players));
    NetGameAnnounce a;
    // The counts on both sides of the allowed range are tried: 1 is too few and 5 too many, while
    // the round trip above shows 3 being accepted.
    EXPECT_FALSE(announce_decode(p.data(), &a)) << int{players};
  }
}

TEST(LobbyWire, JoinRequests) {
  // A waiting room opened 5000 ms after start-up.
  JoinRequest r;
  r.id = join_id_from_ticks(5000);
  EXPECT_EQ(r.id, 1907504);
  std::strcpy(r.name, "Bob");
  auto p = join_request_encode(r);
  // The id is sent with its low byte first: 1907504 is 0x001D1B30, which gives 30 1B 1D 00 after
  // the join byte. The name follows from byte 5.
  EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 8), (std::vector<uint8_t>{1, 0x30, 0x1B, 0x1D, 0x00, 'B', 'o', 'b'}));
  r.join = 0;
  auto leave = join_request_encode(r);
  p[0] = 0;
  EXPECT_EQ(leave, p) << "a leave is the join with byte 0 cleared";

  JoinRequest back;
  ASSERT_TRUE(join_request_decode(p.data(), &back));
  EXPECT_EQ(back.id, 1907504);
  p[0] = 2;
  EXPECT_FALSE(join_request_decode(p.data(), &back)) << "neither join nor leave";
  p[0] = 1;
  // The four id bytes are cleared while the join byte is valid again, so the id alone causes the
  // refusal.
  std::memset(&p[1], 0, 4);
  EXPECT_FALSE(join_request_decode(p.data(), &back)) << "id 0 marks a free entry";
}

TEST(LobbyWire, NoticesChatAndInUse) {
  auto n = notice_payload(mp_text::left("Ace"));
  EXPECT_STREQ(reinterpret_cast<const char*>(n.data()), "-- Ace has left from Ruinway.");
  // The payload is 100 bytes long, and its last byte stays zero however long the text is. That is
  // why the 150 characters below are cut to 99.
  EXPECT_EQ(n[99], 0);
  auto cut = notice_payload(std::string(150, 'x'));
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(cut.data())), 99u) << "cut to fit with its terminator";

  EXPECT_EQ(mp_text::host_started("Ace", 3, 4), "-- Ace's game started with 3 players and 4 track(s).");
  EXPECT_EQ(mp_text::chat_line("Ace", "hello"), "<Ace> hello");
  EXPECT_EQ(mp_text::chat_line("Ace", "hello").size() + 1, 12u) << "twelve payload bytes";

  int row = -1, flag = -1;
  // Each bad payload breaks just one field: 255 is no row, and a flag has to be 0 or 1.
  const uint8_t good[2] = {2, 1}, bad_row[2] = {255, 0}, bad_flag[2] = {1, 2};
  EXPECT_TRUE(in_use_decode(good, &row, &flag));
  EXPECT_EQ(row, 2);
  EXPECT_FALSE(in_use_decode(bad_row, &row, &flag));
  EXPECT_FALSE(in_use_decode(bad_flag, &row, &flag));
}

TEST(ChatWrap, CutAtTheLastBlank) {
  // The line is cut at its last blank, which is itself dropped, and the typed character joins what
  // followed it: "see you at the start" with x sends "see you at the" and keeps "startx". Without
  // a blank the whole line is sent and only the typed character remains.
  struct Case {
    const char* line;
    char typed;
    const char* sent;
    const char* rest;
  } cases[] = {
      {"see you at the start", 'x', "see you at the", "startx"},
      {"nospacesatall", 'q', "nospacesatall", "q"},
      {"ends with blank ", 'z', "ends with blank", "z"},
      {"one two", 0, "one", "two"},
      {"one two", '\t', "one", "two"},  // only a printable character comes along
  };
  for (const Case& c : cases) {
    ChatWrap w = chat_wrap(c.line, c.typed);
    EXPECT_EQ(w.send, c.sent) << c.line;
    EXPECT_EQ(w.rest, c.rest) << c.line;
  }
}

// The name is copied without a bound, so it has to fit the request's name field.
JoinRequest req(int join, int32_t id, const char* name) {
  JoinRequest r;
  r.join = static_cast<uint8_t>(join);
  r.id = id;
  std::strcpy(r.name, name);
  return r;
}

TEST(LobbyRoster, JoinsLeavesAndTheirOrder) {
  LobbyRoster r;
  lobby_roster_clear(r);
  EXPECT_EQ(r.players, 1) << "the host";
  // The result tells whether the batch changed the roster. The player count includes the host, so
  // these two joins make it 3, while the listing holds only the joiners.
  EXPECT_TRUE(lobby_roster_apply(r, {req(1, 500, "Bob"), req(1, 900, "Cy")}, 0));
  EXPECT_FALSE(lobby_roster_apply(r, {req(1, 500, "Bob")}, 0)) << "a second join of a listed id";
  EXPECT_FALSE(lobby_roster_apply(r, {req(0, 77, "Zed")}, 0)) << "a leave of an unknown id";
  EXPECT_EQ(r.players, 3);
  EXPECT_EQ(lobby_roster_listed(r), (std::vector<std::string>{"Cy", "Bob"})) << "descending join ids";

  // A join and a leave of one id in one turn, in the order they were sent.
  LobbyRoster before = r;
  // Order matters here: if the leave were applied first, it would name an unknown id and do
  // nothing, and Dee would stay listed after the join.
  lobby_roster_apply(r, {req(1, 700, "Dee"), req(0, 700, "Dee")}, 0);
  EXPECT_EQ(r.players, before.players);
  EXPECT_EQ(lobby_roster_listed(r), lobby_roster_listed(before));

  // Eve takes the last place, since the host and three joiners make four. Fay is then refused
  // although her id is new, and a leave brings the count back to 3.
  EXPECT_TRUE(lobby_roster_apply(r, {req(1, 300, "Eve")}, 0));
  EXPECT_EQ(r.players, 4);
  EXPECT_FALSE(lobby_roster_apply(r, {req(1, 1000, "Fay")}, 0)) << "never a fifth player";
  EXPECT_EQ(lobby_roster_listed(r), (std::vector<std::string>{"Cy", "Bob", "Eve"}));
  EXPECT_TRUE(lobby_roster_apply(r, {req(0, 500, "Bob")}, 0));
  EXPECT_EQ(r.players, 3);
}

TEST(LobbyRoster, APlayerSilentForTooLongIsDropped) {
  LobbyRoster r;
  lobby_roster_clear(r);
  lobby_roster_join(r, 10, "Bob", 0);
  lobby_roster_join(r, 20, "Cy", 100);
  // Bob was last heard at tick 0, so his silence is exactly the limit here. That is still allowed;
  // only a longer silence drops a player.
  EXPECT_FALSE(lobby_roster_expire(r, kMpSilenceTicks));
  // A join with a listed id adds no entry but renews the time the player was last heard.
  lobby_roster_join(r, 10, "Bob", 650);  // Bob says again that he is there
  // Cy, last heard at 100, has now been silent one tick too long. Bob's silence counts from 650
  // and is 549 ticks short of the limit, so he stays.
  EXPECT_TRUE(lobby_roster_expire(r, 100 + kMpSilenceTicks + 1));
  EXPECT_EQ(lobby_roster_listed(r), std::vector<std::string>{"Bob"});
  EXPECT_EQ(r.players, 2);
}

TEST(LobbyRoster, SortMovesNamesWithIds) {
  LobbyRoster r;
  lobby_roster_clear(r);
  const int32_t ids[4] = {40, 0, 7, 25};
  const char* names[4] = {"D", "", "A", "C"};
  for (int k = 0; k < 4; ++k) {
    r.entries[k].id = ids[k];
    std::strcpy(r.entries[k].name, names[k]);
  }
  // Both bounds are included. The ids 40, 0, 7, 25 become 0, 7, 25, 40, and each name has to move
  // with its id, giving "", A, C, D.
  lobby_sort_players(r, 0, 3);
  EXPECT_EQ(r.entries[0].id, 0) << "free entries first";
  EXPECT_STREQ(r.entries[1].name, "A");
  EXPECT_STREQ(r.entries[3].name, "D");
}

TEST(GameRowScan, TheFirstRowNobodyHolds) {
  GameRowScan s;
  row_scan_clear(s);
  row_scan_announce(s, open_game(0, "A", "500", {1}, 1));
  row_scan_announce(s, open_game(2, "B", "500", {1}, 1));
  // A row can be held by an announcement or by an in-use notice. With 0 and 2 announced and 1 in
  // use, 3 is the first free one.
  row_scan_in_use(s, 1, 1);
  EXPECT_EQ(row_scan_first_free(s), 3);
  row_scan_in_use(s, 1, 0);  // row 1's game is over
  EXPECT_EQ(row_scan_first_free(s), 1);
  // A started game holds its row just as an open one does. Rows 0 to 3 are now all held, so the
  // scan answers -1 until row 0's close frees it.
  row_scan_announce(s, state_of(1, kGameStarted, 2));
  row_scan_announce(s, state_of(3, kGameOpen));
  EXPECT_EQ(row_scan_first_free(s), -1);
  row_scan_announce(s, state_of(0, kGameClosed));
  EXPECT_EQ(row_scan_first_free(s), 0);
}

TEST(JoinBrowser, ListeningFirstThenOnlyChangesOfState) {
  NetGameBrowser b;
  browser_clear(b);
  // The scan calls fill the browser while it listens. The take calls further down also report
  // whether a row's state changed, so their results are checked.
  browser_scan_announce(b, open_game(2, "Ace", "2500", {3, 4}, 0));
  EXPECT_TRUE(browser_can_join(b, 2));
  EXPECT_STREQ(b.rows[2].money, "2500");
  browser_scan_announce(b, state_of(2, kGameStarted, 2));
  EXPECT_EQ(b.state[2], RowState::InProgress);
  EXPECT_FALSE(browser_can_join(b, 2));
  browser_scan_in_use(b, 1, 1);
  browser_scan_in_use(b, 2, 0);
  EXPECT_EQ(b.state[1], RowState::InProgress);
  EXPECT_EQ(b.state[2], RowState::None);

  // Browsing: an open game keeps the settings it was first seen with.
  EXPECT_TRUE(browser_take_announce(b, open_game(0, "Bob", "900", {1}, 1)));
  // The row is already open, so this second announcement returns false and its money of 5000 is
  // not taken over.
  EXPECT_FALSE(browser_take_announce(b, open_game(0, "Bob", "5000", {1, 2}, 1)));
  EXPECT_STREQ(b.rows[0].money, "900");
  // The notice moves the open row to in progress, and its repeat changes nothing. Flag 0 then
  // clears the row, so the close after it finds nothing left to change.
  EXPECT_TRUE(browser_take_in_use(b, 0, 1));
  EXPECT_FALSE(browser_take_in_use(b, 0, 1));
  EXPECT_TRUE(browser_take_in_use(b, 0, 0));
  EXPECT_FALSE(browser_take_announce(b, state_of(0, kGameClosed)));
  // The rows end at 3, so a row number past the last one is answered with no.
  EXPECT_FALSE(browser_can_join(b, 4));
}

// Every frame on a row in each of the three states: a frame that names the
// state the row is already in changes nothing; every other one moves it.
TEST(JoinBrowser, BrowsingFollowsEveryChangeOfState) {
  using S = RowState;
  const S starts[3] = {S::None, S::Open, S::InProgress};
  // Each frame acts on row 1, and its expected state afterwards does not depend on the state
  // before.
  struct Frame {
    const char* what;
    bool (*take)(NetGameBrowser&);
    S after;
  } frames[] = {
      {"close announced", [](NetGameBrowser& b) { return browser_take_announce(b, state_of(1, kGameClosed)); }, S::None},
      {"open announced",
       [](NetGameBrowser& b) { return browser_take_announce(b, open_game(1, "Cy", "700", {2}, 0)); }, S::Open},
      {"start announced", [](NetGameBrowser& b) { return browser_take_announce(b, state_of(1, kGameStarted, 2)); },
       S::InProgress},
      {"in use", [](NetGameBrowser& b) { return browser_take_in_use(b, 1, 1); }, S::InProgress},
      {"no longer in use", [](NetGameBrowser& b) { return browser_take_in_use(b, 1, 0); }, S::None},
  };
  for (const Frame& f : frames) {
    for (S start : starts) {
      SCOPED_TRACE(std::string(f.what) + " on a row in state " + std::to_string(static_cast<int>(start)));
      NetGameBrowser b;
      browser_clear(b);
      // A row in progress is reached through an open game, as in play. That also gives the row a
      // host name, so the check for a cleared row has something to find wiped.
      if (start != S::None) browser_scan_announce(b, open_game(1, "Ace", "500", {4}, 1));
      if (start == S::InProgress) browser_scan_announce(b, state_of(1, kGameStarted, 3));
      ASSERT_EQ(b.state[1], start);
      // The result has to be true exactly when the state moves. An open announcement, for example,
      // returns false on an open row and true on the other two.
      EXPECT_EQ(f.take(b), f.after != start);
      EXPECT_EQ(b.state[1], f.after);
      EXPECT_EQ(browser_can_join(b, 1), f.after == S::Open);
      if (f.after == S::None) {
        EXPECT_STREQ(b.rows[1].host, "") << "a cleared row shows no game";
      }
      EXPECT_EQ(b.state[0], S::None) << "other rows stay as they were";
    }
  }
}

TEST(WaitingRoom, TheFirstCloseOrStartOfItsRowDecides) {
  using K = WaitOutcome;
  EXPECT_EQ(waitroom_decide(1, {}).kind, K::Nothing);
  // The close belongs to row 2 and is ignored. The open on row 1 only shows that the host is still
  // there, which is reported as Heard and decides nothing.
  EXPECT_EQ(waitroom_decide(1, {state_of(2, kGameClosed), state_of(1, kGameOpen)}).kind, K::Heard);
  // The open ahead of the start does not end the search through the batch, and the outcome takes
  // its player count from the start.
  WaitOutcome started = waitroom_decide(1, {state_of(1, kGameOpen), state_of(1, kGameStarted, 3)});
  EXPECT_EQ(started.kind, K::Started);
  EXPECT_EQ(started.players, 3);
  EXPECT_EQ(waitroom_decide(1, {state_of(1, kGameClosed), state_of(1, kGameOpen)}).kind, K::Closed)
      << "a game closed and opened again by someone else is still closed for this room";
}

TEST(TrackPicks, AddDropAndNeverNone) {
  netopt_default_track_picks();
  // The reference is to the global picks that netopt_track_pick reads, so the edits below show up
  // there. For the same reason the defaults are restored at the end of the test.
  NetTrackPicksRec& p = NetTrackPicks;
  EXPECT_EQ(p.count, 4);
  EXPECT_EQ(p.tracks[3], 3);
  // Clear, Clear, Accept after the default picks.
  EXPECT_TRUE(net_picks_drop_last(p));
  EXPECT_TRUE(net_picks_drop_last(p));
  EXPECT_EQ(p.count, 2);
  EXPECT_EQ(p.tracks[1], 7);
  // The same track twice, in order; nine at most.
  EXPECT_TRUE(net_picks_add(p, 7));
  // Two picks were left and 7 made three, so six more reach the limit of nine.
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(net_picks_add(p, 12));
  EXPECT_FALSE(net_picks_add(p, 1)) << "a tenth track";
  EXPECT_EQ(p.count, 9);
  // Places count from 1: place 3 is tracks[2], the 7 added second, and place 9 is tracks[8].
  EXPECT_EQ(netopt_track_pick(3), 7);
  EXPECT_EQ(netopt_track_pick(9), 12);
  EXPECT_EQ(netopt_track_pick(40), 12) << "a place beyond the picks reads the last";
  while (net_picks_drop_last(p)) {
  }
  EXPECT_FALSE(net_picks_drop_last(p));
  // Dropping can leave no picks at all, as the loop above does. This call then puts track 0 in as
  // the single pick.
  net_picks_ensure_one(p);
  EXPECT_EQ(p.count, 1);
  EXPECT_EQ(p.tracks[0], 0);

  NetGameAnnounce a = open_game(0, "Ace", "500", {9, 17}, 1);
  // The announced tracks replace the picks; the single track 0 from before is not kept.
  net_picks_from_announce(p, a);
  EXPECT_EQ(p.count, 2);
  EXPECT_EQ(p.tracks[1], 17);
  netopt_default_track_picks();
}

TEST(TrackSelection, CursorInfoAndMoney) {
  // The cursor has 20 places, 0 to 19, and wraps at both ends. The first 18 are tracks; the clear
  // entry is none of them and so maps to -1.
  EXPECT_EQ(trksel_step(0, -1), 19);
  EXPECT_EQ(trksel_step(19, 1), 0);
  EXPECT_EQ(trksel_step(5, 1), 6);
  // The index is the cursor place and the value the track id, so place 1 stands for track 7. The
  // info lines below are looked up by track id, not by place.
  const int order[18] = {0, 7, 5, 3, 4, 2, 8, 1, 6, 9, 16, 14, 12, 13, 11, 17, 10, 15};
  for (int p = 0; p < 18; ++p) EXPECT_EQ(trksel_track_at(p), order[p]);
  EXPECT_EQ(trksel_track_at(kTrackSelClear), -1);
  EXPECT_EQ(track_info_lines(1), (std::array<std::string, 4>{"}Downtown,", "{Number of laps: 5", "{Difficulty: Hard", ""}));
  EXPECT_EQ(track_info_lines(15)[0], "}Eidolon,");
  EXPECT_EQ(track_info_lines(15)[2], "{Difficulty: Easy");
  EXPECT_EQ(track_info_lines(13)[2], "{Difficulty: Medium");
  EXPECT_EQ(track_info_lines(18)[0], "");

  // An amount below 100 is refused with -1 instead of being raised to the minimum, and so is an
  // empty entry.
  EXPECT_EQ(netopt_money_accept("50"), -1);
  EXPECT_EQ(netopt_money_accept("99"), -1);
  EXPECT_EQ(netopt_money_accept("100"), 100);
  EXPECT_EQ(netopt_money_accept("99999"), 99999);
  EXPECT_EQ(netopt_money_accept(""), -1);
}

TEST(NetgameStart, APlayersRowAndAnotherPlayersRecordAsItArrived) {
  DriverRecord row{};
  std::strcpy(row.name, "Ace");
  // The fields start with values a new game must not keep, so that each reset shows. Name, face
  // and colour are the player's own and have to survive it.
  row.face = 4;
  row.colour = 60;
  row.points = 33;
  row.damage = 70;
  row.engine_level = row.tyre_level = row.armour_level = 2;
  row.car_model = 3;
  row.place = 7;
  netgame_reset_player(row, 7500);
  EXPECT_EQ(row.points, 0);
  EXPECT_EQ(row.damage, 0);
  EXPECT_EQ(row.engine_level + row.tyre_level + row.armour_level, 0);
  EXPECT_EQ(row.car_model, 0);
  EXPECT_EQ(row.money, 7500);
  EXPECT_EQ(row.place, 1);
  EXPECT_EQ(row.car_value, 500);
  EXPECT_STREQ(row.name, "Ace");
  EXPECT_EQ(row.face, 4);
  EXPECT_EQ(row.colour, 60);

  DriverRecord hostile;
  // Every byte is 0x7F, so the numbers are far too high and the name has no terminator. The check
  // must cut the name to 11 characters and bring each tested number down to its upper limit.
  std::memset(&hostile, 0x7F, sizeof hostile);
  netgame_check_record(hostile);
  EXPECT_EQ(std::strlen(hostile.name), 11u);
  EXPECT_EQ(hostile.face, 19);
  EXPECT_EQ(hostile.car_model, 5);
  // The engine limit depends on the car model, so it has to be that of the corrected model 5, not
  // of the number that arrived.
  EXPECT_EQ(hostile.engine_level, car_spec(5)->engine_levels);
  EXPECT_EQ(hostile.damage, 100);
  EXPECT_EQ(hostile.mines, 8);
  std::memset(&hostile, 0x80, sizeof hostile);  // every field negative
  netgame_check_record(hostile);
  EXPECT_EQ(hostile.face, 0);
  EXPECT_EQ(hostile.colour, 0);
  // The lowest loan tier is -1 and not 0, unlike the face and the colour.
  EXPECT_EQ(hostile.loan_tier, -1);
}

}  // namespace
