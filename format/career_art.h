// The pictures of "MENU.BPA" that the sign-up, the pre-race screen, the
// results, standings and statistics and the Adversary's challenge draw: their
// names, sizes and frames. The generator draws them by these numbers and the
// career screens pick frames by them.
#pragma once
#include <cstdint>

namespace career_art {

// Results and statistics: the frame strip beside the panel and the panel itself.
inline constexpr const char* kResultsFrame = "rank1c.bpk";  // 54 x 386
inline constexpr int kResultsFrameW = 54, kResultsFrameH = 386;
inline constexpr const char* kResultsPanel = "resupok1.bpk";  // 272 x 386
inline constexpr int kResultsPanelW = 272, kResultsPanelH = 386;

// The standings table's three row backgrounds (18 rows high), plain and the
// player's highlighted row.
inline constexpr int kRowH = 18;
inline constexpr const char* kRowPlain[3] = {"rankinf1.bpk", "rankinf2.bpk", "rankinf3.bpk"};
inline constexpr const char* kRowPlayer[3] = {"p-rank.bpk", "p-name.bpk", "p-pist.bpk"};
inline constexpr int kRowW[3] = {31, 101, 53};
inline constexpr int kRowX[3] = {29, 61, 163};

// Per race class (easy, medium, hard): the title picture, three frames of
// 272 x 20 of which frame 0 is the title strip, and the points badge, 42 x 18.
inline constexpr const char* kClassTitles[3] = {"race-eas.bpk", "race-med.bpk", "race-har.bpk"};
inline constexpr int kTitleW = 272, kTitleH = 20, kTitleFrames = 3;
inline constexpr const char* kBadges[3] = {"pts-easy.bpk", "pts-med.bpk", "pts-hard.bpk"};
inline constexpr int kBadgeW = 42, kBadgeH = 18;

// The place plate behind each finisher, 202 x 74.
inline constexpr const char* kPlacePlate = "placing.bpk";
inline constexpr int kPlateW = 202, kPlateH = 74;
// The finishers' cars, 100 x 52: frame model * 4 + row. Frame k of a model is
// drawn for the finisher of row k and painted in that row's colour ramps.
inline constexpr const char* kResultCars = "carres.bpk";
inline constexpr int kResultCarW = 100, kResultCarH = 52, kResultCarModels = 6, kResultCarRows = 4;
// Palette bases of the four rows' ramps: 8 shades of the car colour, then 8
// from the colour towards white. The menu palette keeps its font inks and
// skin tones at 224..255, so the last two rows take the entries 32..63 that
// no picture of the results screen uses.
inline constexpr int kRowRampBase[4] = {64, 80, 32, 48};

// Sign-up: the heading, 640 x 32, and the line under the player's name, 136 x 2.
inline constexpr const char* kSignupHeading = "entertx2.bpk";
inline constexpr int kSignupHeadingW = 640, kSignupHeadingH = 32;
inline constexpr const char* kSignupLine = "signline.bpk";
inline constexpr int kSignupLineW = 136, kSignupLineH = 2;

// Pre-race screen: the bottom strip, the drivers' panel with its four boxes,
// the Adversary's portrait, and each track's picture (360 x 274, the bottom
// rows a caption band for the laps and the prize).
inline constexpr const char* kPrepStrip = "prep4.bpk";
inline constexpr int kPrepStripW = 640, kPrepStripH = 54;
inline constexpr const char* kPrepPanel = "prepw1.bpk";
inline constexpr int kPrepPanelW = 225, kPrepPanelH = 274;
inline constexpr int kPrepPanelX = 13, kPrepPanelY = 100;
// The four driver boxes on the screen, 100 x 91 each.
inline constexpr int kDriverBoxX[4] = {19, 131, 19, 131};
inline constexpr int kDriverBoxY[4] = {125, 164, 222, 261};
inline constexpr int kDriverBoxW = 100, kDriverBoxH = 91;
inline constexpr const char* kAdversaryFace = "facexx.bpk";
inline constexpr int kTrackShapeW = 360, kTrackShapeH = 274;
inline constexpr int kTrackShapeCaptionH = 24;
// The picture's top rows hold nothing but a band: a network game's pre-race
// screen blinks "Waiting for other players..." there.
inline constexpr int kTrackShapeTitleH = 20;
inline constexpr int kTrackShapes = 19;  // ids 0..17, then the final race's

// The Adversary's challenge: heading 440 x 16, his picture 256 x 228, the
// escape box 115 x 104.
inline constexpr const char* kChallengeHeading = "badtit.bpk";
inline constexpr int kChallengeHeadingW = 440, kChallengeHeadingH = 16;
inline constexpr const char* kChallengePicture = "badsnap.bpk";
inline constexpr int kChallengePictureW = 256, kChallengePictureH = 228;
inline constexpr const char* kEscapeBox = "escbox.bpk";
inline constexpr int kEscapeBoxW = 115, kEscapeBoxH = 104;

// The licence card, 530 x 249 (the network's card shows its top 178 rows), and
// the colour of its small print, which nothing the card screen draws over it
// may cover: the screen greys the card's lower part while the name is typed
// and writes the weapons question into its well.
inline constexpr const char* kLicenceCard = "licence3.bpk";
inline constexpr int kLicenceCardW = 530, kLicenceCardH = 249;
inline constexpr uint8_t kLicencePrint = 133;

}  // namespace career_art
