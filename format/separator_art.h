// The separator strip ("chatlin1.bpk") that the menus draw across the top and
// the foot of the message area and of the chat window's history. The chat
// hints ("press F1 to ...", from x 35) stand on the top strip, and the first
// log line below reaches into its last rows: so the strip's bar keeps to its
// upper rows and leaves a gap where the hints stand.
#pragma once

namespace separator_art {

inline constexpr int kW = 640, kH = 10;
inline constexpr int kBarRows = 6;                     // rows 0 to 5 carry the bar; the rest stay clear
inline constexpr int kGapLeft = 24, kGapRight = 340;  // columns left clear, the longer hint's ink and a margin

}  // namespace separator_art
