// The tracks as the career, the network game, the records and the race know
// them: ids 0..17 (9..17 the mirrored versions of 0..8) and the final race.
#pragma once

inline constexpr int kTrackIds = 18;
inline constexpr int kPlainTracks = 9;
inline constexpr int kFinalRaceRow = 18;  // the archive row of the final race

// Archive base names, "TR" and a digit: ids 0..17, then "TR0" at kFinalRaceRow.
extern const char TrackArchiveNames[kTrackIds + 1][4];
// The tracks' names by id; the final race has no row.
extern const char TrackNames[kTrackIds][15];
// The pre-race pictures by id, without ".BPK".
extern const char TrackPictureNames[kTrackIds][9];
extern const char kFinalTrackPicture[];  // "TSHAPE19.BPK"

// Bounded look-ups: "" for an id outside the table.
const char* track_archive_name(int row);  // 0..17 and kFinalRaceRow
const char* track_name(int id);
const char* track_picture_name(int id);
inline bool track_is_mirrored(int id) { return id >= kPlainTracks; }

// The order in which the track browsers (the track records and the network
// game's track selection) show the tracks: position p shows id kTrackPickOrder[p].
inline constexpr int kBrowserTracks = 18;
extern const int kTrackPickOrder[kBrowserTracks];
