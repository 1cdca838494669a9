/*
 * Constant name tables for the tracks, with look-ups that check the index first and answer an
 * empty string when it lies outside the table.
 */
#include "records/track_tables.h"

// Rows 9..17 repeat rows 0..8 because a mirrored track shares its plain version's archive name:
// ids 3 and 12 both give TR4.
const char TrackArchiveNames[kTrackIds + 1][4] = {"TR1", "TR2", "TR3", "TR4", "TR5", "TR6", "TR7",
                                                    "TR8", "TR9", "TR1", "TR2", "TR3", "TR4", "TR5",
                                                    "TR6", "TR7", "TR8", "TR9", "TR0"};

const char TrackNames[kTrackIds][15] = {"Suburbia",  "Downtown",      "Utopia",     "Rock Zone", "Snake Alley", "Oasis",
                                        "Velodrome", "Holocaust",     "Bogota",     "West End",  "Newark",      "Complex",
                                        "Hell Mountain", "Desert Run", "Palm Side", "Eidolon",   "Toxic Dump",  "Borneo"};

const char TrackPictureNames[kTrackIds][9] = {"TSHAPE01", "TSHAPE02", "TSHAPE03", "TSHAPE04", "TSHAPE05", "TSHAPE06",
                                              "TSHAPE07", "TSHAPE08", "TSHAPE09", "TSHAPE10", "TSHAPE11", "TSHAPE12",
                                              "TSHAPE13", "TSHAPE14", "TSHAPE15", "TSHAPE16", "TSHAPE17", "TSHAPE18"};

const char kFinalTrackPicture[] = "TSHAPE19.BPK";

// The upper bound is inclusive here because this table has one row more, for the final race.
const char* track_archive_name(int row) { return row >= 0 && row <= kTrackIds ? TrackArchiveNames[row] : ""; }
const char* track_name(int id) { return id >= 0 && id < kTrackIds ? TrackNames[id] : ""; }
const char* track_picture_name(int id) { return id >= 0 && id < kTrackIds ? TrackPictureNames[id] : ""; }

// The second half is the first half plus 9: position 1 shows id 7 and position 10 its mirrored
// version, id 16.
const int kTrackPickOrder[kBrowserTracks] = {0, 7, 5, 3, 4, 2, 8, 1, 6, 9, 16, 14, 12, 13, 11, 17, 10, 15};
