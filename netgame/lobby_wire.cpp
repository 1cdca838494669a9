/*
 * Translates between the lobby's structures and fixed-size byte payloads, and builds the texts
 * that players read. Encoders start from a zeroed array and place fields at fixed offsets;
 * decoders read the same offsets, check the values and write to the caller's output only on
 * success. They get no length, so the caller must make sure the payload is complete. Text fields
 * lose their terminator on the wire when full and regain it on reading.
 */
#include "netgame/lobby_wire.h"

#include <cstring>

#include "records/track_tables.h"

namespace {

// Copies at most `n` bytes of a name or text field and terminates it.
void take_text(char* out, const uint8_t* field, int n) {
  // `out` needs n + 1 bytes. Everything after the text is zeroed, so nothing that followed a
  // terminator on the wire is kept.
  int i = 0;
  for (; i < n && field[i]; ++i) out[i] = static_cast<char>(field[i]);
  std::memset(out + i, 0, static_cast<size_t>(n + 1 - i));
}

void put_text(uint8_t* field, const char* text, int n) {
  // A name of 11 characters fills its field with no zero after it; strnlen also keeps the read
  // within `n` characters. A null text leaves the field blank.
  size_t len = text ? strnlen(text, static_cast<size_t>(n)) : 0;
  std::memset(field, 0, static_cast<size_t>(n));
  if (len) std::memcpy(field, text, len);
}

// The value of a money text of one to five digits, or -1.
int32_t money_value(const char* text) {
  int32_t value = 0;
  int digits = 0;
  for (const char* p = text; *p; ++p) {
    // The digit limit also keeps `value` from overflowing. "00250" gives 250, while "123456" fails
    // at its sixth digit and "12a" at the letter.
    if (*p < '0' || *p > '9' || ++digits > 5) return -1;
    value = value * 10 + (*p - '0');
  }
  return digits ? value : -1;
}

}  // namespace

std::array<uint8_t, kAnnounceBytes> announce_encode(const NetGameAnnounce& a) {
  std::array<uint8_t, kAnnounceBytes> p{};
  p[0] = a.row;
  p[1] = a.state;
  put_text(&p[2], a.host, kNetNameBytes);
  // This must follow put_text, because the count replaces the first byte of the host field.
  if (a.state == kGameStarted) p[2] = a.players;
  put_text(&p[13], a.money, kMoneyTextBytes);
  p[20] = a.track_count;
  for (int i = 0; i < kMaxNetTracks; ++i) p[21 + i] = a.tracks[i];
  p[30] = a.weapons;
  return p;
}

bool announce_decode(const uint8_t* p, NetGameAnnounce* out) {
  NetGameAnnounce a;
  a.row = p[0];
  a.state = p[1];
  // The row is refused here for the sake of later code that indexes tables with it.
  if (a.row >= kNetGameRows || a.state > kGameStarted) return false;
  take_text(a.host, &p[2], kNetNameBytes);
  take_text(a.money, &p[13], kMoneyTextBytes);
  a.track_count = p[20];
  for (int i = 0; i < kMaxNetTracks; ++i) a.tracks[i] = p[21 + i];
  // Any nonzero byte becomes 1.
  a.weapons = p[30] ? 1 : 0;
  if (a.state == kGameStarted) {
    a.players = p[2];
    a.host[0] = 0;  // byte 2 is the count here, not the name's first letter
    if (a.players < 2 || a.players > 4) return false;
  }
  if (a.state == kGameOpen) {
    // An unreadable text yields -1 and so fails the lower limit. Money and tracks are checked for
    // open games only, and track ids only up to track_count, so readers must not go past that
    // count.
    int32_t money = money_value(a.money);
    if (money < kMinStartMoney || money > kMaxStartMoney) return false;
    if (a.track_count < 1 || a.track_count > kMaxNetTracks) return false;
    for (int i = 0; i < a.track_count; ++i)
      if (a.tracks[i] >= kTrackIds) return false;
  }
  *out = a;
  return true;
}

int32_t announce_money(const NetGameAnnounce& a) {
  int32_t v = money_value(a.money);
  // Text that is no number gives -1 and is raised to 100. No upper limit is needed, as five digits
  // cannot exceed 99999.
  return v < kMinStartMoney ? kMinStartMoney : v;
}

std::array<uint8_t, kJoinRequestBytes> join_request_encode(const JoinRequest& r) {
  std::array<uint8_t, kJoinRequestBytes> p{};
  p[0] = r.join;
  // The id travels lowest byte first whatever the machine's byte order: 0x01020304 goes out as 04
  // 03 02 01. The name then fills bytes 5 to 15, and the rest stay zero.
  for (int i = 0; i < 4; ++i) p[1 + i] = static_cast<uint8_t>(static_cast<uint32_t>(r.id) >> (8 * i));
  put_text(&p[5], r.name, kNetNameBytes);
  return p;
}

bool join_request_decode(const uint8_t* p, JoinRequest* out) {
  JoinRequest r;
  r.join = p[0];
  uint32_t id = 0;
  for (int i = 0; i < 4; ++i) id |= static_cast<uint32_t>(p[1 + i]) << (8 * i);
  r.id = static_cast<int32_t>(id);
  // An id of 0 would read as a free entry in the host's roster, so the request is refused.
  if (r.join > 1 || r.id == 0) return false;
  take_text(r.name, &p[5], kNetNameBytes);
  *out = r;
  return true;
}

// The sum is formed unsigned, so a large `ms` wraps instead of overflowing a signed integer; 1000
// gives 1903504.
int32_t join_id_from_ticks(uint32_t ms) { return static_cast<int32_t>(ms + 1902504u); }

bool in_use_decode(const uint8_t* p, int* row, int* flag) {
  if (p[0] >= kNetGameRows || p[1] > 1) return false;
  *row = p[0];
  *flag = p[1];
  return true;
}

std::array<uint8_t, kNoticeBytes> notice_payload(const std::string& text) {
  std::array<uint8_t, kNoticeBytes> p{};
  // At most 99 characters are copied, so the last byte stays zero: a text of 120 loses its final
  // 21.
  std::memcpy(p.data(), text.data(), text.size() < kNoticeBytes - 1 ? text.size() : kNoticeBytes - 1);
  return p;
}

ChatWrap chat_wrap(const std::string& line, char typed) {
  ChatWrap w;
  // The blank itself goes to neither part: "hello wor" with 'l' typed sends "hello" and keeps
  // "worl". Without a blank, the rest is just the typed character.
  size_t blank = line.rfind(' ');
  if (blank == std::string::npos) {
    w.send = line;
  } else {
    w.send = line.substr(0, blank);
    w.rest = line.substr(blank + 1);
  }
  if (typed >= 32 && typed <= 126) w.rest += typed;
  return w;
}

namespace mp_text {

namespace {
// Building a std::string from a null pointer is undefined, so a missing name becomes an empty one
// here for all the texts below.
std::string nm(const char* name) { return name ? name : ""; }
}  // namespace

std::string joined(const char* name) { return "-- " + nm(name) + " has joined to Ruinway."; }
std::string left(const char* name) { return "-- " + nm(name) + " has left from Ruinway."; }
std::string online(const char* name) { return "-- " + nm(name) + " is currently on Ruinway."; }
std::string waiting_for_you(const char* name) {
  return "-- " + nm(name) + " is waiting for you to join the next race.";
}
std::string hosted(const char* name) { return "-- " + nm(name) + " has initialized a new netgame."; }
std::string host_closed(const char* name) { return "-- " + nm(name) + " closed the netgame."; }
std::string host_started(const char* name, int players, int tracks) {
  return "-- " + nm(name) + "'s game started with " + std::to_string(players) + " players and " +
         std::to_string(tracks) + " track(s).";
}
std::string aborted(const char* name) { return "-- " + nm(name) + " aborted current netgame."; }
std::string first_track(const char* track_name) {
  return "-- Prepare for the first track, " + nm(track_name) + ".";
}
std::string chat_line(const char* name, const std::string& line) { return "<" + nm(name) + "> " + line; }
std::string printable(const char* text) {
  std::string out;
  // A null text gives an empty string. Bytes of 128 and up fail whether char is signed, being
  // negative, or unsigned, being above 126; a tab between two letters vanishes and the letters
  // join.
  for (const char* p = text; p && *p; ++p)
    if (*p >= 32 && *p <= 126) out += *p;
  return out;
}

}  // namespace mp_text
