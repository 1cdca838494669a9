// The underground market's goods picture in "MENU.BPA": which 96 x 96 frame
// is which. The generator draws the frames in this order and the market picks
// them by these numbers.
#pragma once

namespace market_art {

inline constexpr const char* kGoods = "market1e.bpk";
inline constexpr int kSide = 96;
inline constexpr int kFrameBytes = kSide * kSide;
// Goods in the market's order: mines, spiked bumpers, rocket fuel, sabotage.
inline constexpr int kGoodCount = 4;
constexpr int on_sale_frame(int good) { return good; }
constexpr int sold_out_frame(int good) { return kGoodCount + good; }
// The entry holds twelve frames; frames 8..11 are empty shelves no screen draws.
inline constexpr int kFrames = 12;

}  // namespace market_art
