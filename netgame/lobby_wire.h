// What the menus, lobbies and waiting rooms say to each other in framed
// messages (net/transport.h): the message kinds and the payloads that have a
// structure, written and read here. Everything read comes from other machines
// and is checked before anything indexes a table with it: a payload that
// breaks the layout is refused whole.
#pragma once
#include <array>
#include <cstdint>
#include <string>

// Message kinds.
inline constexpr uint8_t kMsgChatLine = 1;
inline constexpr uint8_t kMsgChatNotice = 6;
inline constexpr uint8_t kMsgWhoIsOnline = 7;
inline constexpr uint8_t kMsgOnlineReply = 8;
inline constexpr uint8_t kMsgNetgameAbortSerial = 9;
inline constexpr uint8_t kMsgNetGameAnnounce = 10;
inline constexpr uint8_t kMsgJoinRequestBase = 11;  // + the game's row 0 to 3
inline constexpr uint8_t kMsgGameInUse = 18;
inline constexpr uint8_t kMsgWaitingForRace = 19;
inline constexpr uint8_t kMsgNetgameAbort = 20;
// A player of a running network game says it is still there (one byte: its
// slot, sent as 0x80 + slot). Its marks 220 to 223 and its bytes stay clear of
// the barrier's and the race streams' marks, and its payload byte is no
// control byte, should it reach a player still racing.
inline constexpr uint8_t kMsgPlayerPresent = 22;

inline constexpr int kNoticeBytes = 100;  // notices, replies and aborts travel at this size
inline constexpr int kNetGameRows = 4;    // game numbers 1 to 4 are rows 0 to 3
inline constexpr int kMaxNetTracks = 9;
inline constexpr int kNetNameBytes = 11;   // a driver's name on the wire
inline constexpr int kMoneyTextBytes = 7;  // the start money as decimal text
inline constexpr int32_t kMinStartMoney = 100;
inline constexpr int32_t kMaxStartMoney = 99999;

// Game states of an announcement.
inline constexpr uint8_t kGameClosed = 0;
inline constexpr uint8_t kGameOpen = 1;
inline constexpr uint8_t kGameStarted = 2;

// A host's announcement of its game (kind 10, 31 bytes).
struct NetGameAnnounce {
  uint8_t row = 0;
  uint8_t state = kGameOpen;
  char host[kNetNameBytes + 1] = {};    // terminated
  uint8_t players = 0;                  // in a started game's announcement only
  char money[kMoneyTextBytes + 1] = {};  // terminated decimal text
  uint8_t track_count = 0;
  uint8_t tracks[kMaxNetTracks] = {};
  uint8_t weapons = 1;
};
inline constexpr int kAnnounceBytes = 31;
std::array<uint8_t, kAnnounceBytes> announce_encode(const NetGameAnnounce& a);
// False for a payload that a host of this program never sends: a row outside
// 0..3, an unknown state, and for an open game a money text that is not 100 to
// 99999, a track count outside 1..9 or a track id outside 0..17; for a started
// game a player count outside 2..4. Names and texts come out terminated.
bool announce_decode(const uint8_t* payload, NetGameAnnounce* out);
int32_t announce_money(const NetGameAnnounce& a);  // the money text's value

// A player's request to join or leave a game (kind 11 + row, 30 bytes).
struct JoinRequest {
  uint8_t join = 1;  // 1 join, 0 leave
  int32_t id = 0;    // never 0: 0 marks a free place in the host's list
  char name[kNetNameBytes + 1] = {};
};
inline constexpr int kJoinRequestBytes = 30;
std::array<uint8_t, kJoinRequestBytes> join_request_encode(const JoinRequest& r);
bool join_request_decode(const uint8_t* payload, JoinRequest* out);
// The id of a player whose waiting room opened `ms` milliseconds after start-up.
int32_t join_id_from_ticks(uint32_t ms);

// A running game's in-use notice (kind 18, 2 bytes): its row and 1 in progress, 0 over.
bool in_use_decode(const uint8_t* payload, int* row, int* flag);

// A text as a zero-filled payload of kNoticeBytes, cut to fit with its terminator.
std::array<uint8_t, kNoticeBytes> notice_payload(const std::string& text);

// A chat line that reached the width limit: the part before its last blank
// is sent (the whole line when there is none); the part after it, followed by
// the character just typed when that is printable, stays on the input line.
struct ChatWrap {
  std::string send, rest;
};
ChatWrap chat_wrap(const std::string& line, char typed);

// The message texts that travel or reach the log.
namespace mp_text {
std::string joined(const char* name);       // "-- NAME has joined to Ruinway."
std::string left(const char* name);         // "-- NAME has left from Ruinway."
std::string online(const char* name);       // "-- NAME is currently on Ruinway."
std::string waiting_for_you(const char* name);
std::string hosted(const char* name);       // "-- NAME has initialized a new netgame."
std::string host_closed(const char* name);  // "-- NAME closed the netgame."
std::string host_started(const char* name, int players, int tracks);
std::string aborted(const char* name);      // "-- NAME aborted current netgame."
std::string first_track(const char* track_name);
std::string chat_line(const char* name, const std::string& line);  // "<NAME> line"
// A text from another machine as the log keeps it: only the characters that a
// player can type (32 to 126); anything else is left out.
std::string printable(const char* text);
inline constexpr const char* kConnecting = "-- Connecting to Ruinway multiplayer.";
inline constexpr const char* kConnectionLost = "-- Multiplayer connection lost!";
inline constexpr const char* kServerLost = "-- Connection to the server lost!";
}  // namespace mp_text
