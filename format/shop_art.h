// The shop's still pictures in "MENU.BPA" that hold more than one frame:
// which frame is which, and their sizes. The generator draws them in this
// order and the shop panels pick frames by these numbers.
#pragma once
#include <cstdint>

namespace shop_art {

// "bases4.bpk": the item box backgrounds, 96 x 96 each: a 16-row strip on top
// (the repair amount), the 96 x 64 icon well, and the price strip below.
inline constexpr const char* kItemBoxes = "bases4.bpk";
inline constexpr int kBoxSide = 96;
inline constexpr int kBoxEngine = 0, kBoxTyres = 1, kBoxArmour = 2, kBoxRepair = 3, kBoxContinue = 4;
inline constexpr int kItemBoxFrames = 5;

// "maxi1f.bpk": the pictures of a fully upgraded car, 96 x 64 each: frame
// kind * 4 + level - 1 for kinds engine 0, tyres 1, armour 2 and levels 1..4.
inline constexpr const char* kTopLevels = "maxi1f.bpk";
inline constexpr int kTopLevelFrames = 12;
constexpr int top_level_frame(int kind, int level) { return kind * 4 + level - 1; }

// "statpop4.bpk": the status panel's pips, 20 x 10 each: frames 0..3 the filled
// pips of levels 1..4, frame 4 the empty pip, frame 5 a spare empty pip.
inline constexpr const char* kPips = "statpop4.bpk";
inline constexpr int kPipW = 20, kPipH = 10;
inline constexpr int kPipEmpty = 4;
inline constexpr int kPipFrames = 6;

// "statbas7.bpk": the status panel's background, 96 x 224.
inline constexpr const char* kStatusPanel = "statbas7.bpk";
inline constexpr int kStatusW = 96, kStatusH = 224;

// "arrows1d.bpk": the dealer's arrows, 16 x 64 each.
inline constexpr const char* kArrows = "arrows1d.bpk";
inline constexpr int kArrowW = 16, kArrowH = 64;
inline constexpr int kArrowLeft = 0, kArrowRight = 1, kArrowLeftPressed = 2, kArrowRightPressed = 3;

// "carbas2.bpk": the dealer box, 96 x 96: name plate strip, car well, price strip.
inline constexpr const char* kDealerBox = "carbas2.bpk";
// "carname.bpk": six 96 x 16 name plates, by car model.
inline constexpr const char* kNamePlates = "carname.bpk";
inline constexpr int kPlateW = 96, kPlateH = 16;

// "shoptxt1.bpk" and "shoptxt2.bpk": the 640 x 16 title strips of the shop in a
// single-player career and in a network game.
inline constexpr const char* kTitleSingle = "shoptxt1.bpk";
inline constexpr const char* kTitleNetwork = "shoptxt2.bpk";
inline constexpr int kTitleW = 640, kTitleH = 16;

// "slidcop2.bpk": the 294 x 16 colour bar of the car colours; "slidcur3.bpk" its 10 x 24 marker.
inline constexpr const char* kColourBar = "slidcop2.bpk";
inline constexpr const char* kColourMarker = "slidcur3.bpk";
inline constexpr int kColourBarW = 294, kColourBarH = 16;
inline constexpr int kMarkerW = 10, kMarkerH = 24;

}  // namespace shop_art
