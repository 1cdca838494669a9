// A network game's settings and shared state: the picked tracks in race
// order, the players' slots, the next race, and the rules of the options
// menu, the track selection and the start of a game, apart from the screens.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "netgame/lobby_wire.h"
#include "records/roster.h"

// The tracks of a network game in race order (places 1 to 9) and their number.
struct NetTrackPicksRec {
  uint8_t tracks[kMaxNetTracks];
  int32_t count;  // 1 to 9 once a game is set up
};
extern NetTrackPicksRec NetTrackPicks;
// Player slot to DriverRecord row; the identity in a network game.
extern uint8_t SlotOrder[4];
// The place in NetTrackPicks of the track to race next.
extern int32_t NetgameRaceIndex;

void netopt_default_track_picks();  // places 1 to 4 = tracks 0, 7, 5, 3
void netopt_reset_track_index();
int netopt_track_pick(int index);  // the track of place `index` (1 to the number of picks)
// False when nine tracks are picked already.
bool net_picks_add(NetTrackPicksRec& p, int track);
// False when nothing is picked.
bool net_picks_drop_last(NetTrackPicksRec& p);
// A game never has zero tracks: an empty pick list becomes track 0 alone.
void net_picks_ensure_one(NetTrackPicksRec& p);
// The picks of an announcement, bounded to valid ids.
void net_picks_from_announce(NetTrackPicksRec& p, const NetGameAnnounce& a);

// The track selection's cursor: positions 0..17 show the tracks in the
// browsers' order, 18 clears the last pick and 19 accepts.
inline constexpr int kTrackSelClear = 18;
inline constexpr int kTrackSelAccept = 19;
inline constexpr int kTrackSelPositions = 20;
int trksel_step(int position, int step);  // wraps 0 <-> 19
int trksel_track_at(int position);        // the track id, -1 for 18 and 19
// The four info lines of a track id in the small fonts' mark-up ("" for others).
std::array<std::string, 4> track_info_lines(int track);

// The amount typed in the options menu: its value, or -1 when it is below 100
// and the question must be asked again.
int32_t netopt_money_accept(const char* text);

// A player's row at the start of a network game: no points, damage or
// upgrades, the first car and the host's money; name, face and colour stay.
void netgame_reset_player(DriverRecord& row, int32_t money);
// Another player's record as it arrived: its name terminated and every field
// that picks a picture, a car or a level brought into range.
void netgame_check_record(DriverRecord& row);
