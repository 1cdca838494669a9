// Glyph sheets of the menu fonts: cell sizes, advances and sheet entries,
// shared by the game's text drawing and the generator that draws the sheets.
// Glyph k of a sheet (k = code - 32, or the price glyph index) is cell width x
// cell height bytes at k * width * height, row by row; colour 0 is see-through.
#pragma once
#include <cstdint>

namespace font_format {

inline constexpr uint8_t kBigAdvance[96] = {
    20, 9,  14, 20, 21, 24, 21, 10, 12, 11, 16, 21, 9,  20, 8,  19, 21, 10, 20, 19, 20, 20, 19, 18,
    19, 18, 8,  9,  16, 21, 16, 15, 22, 22, 21, 20, 22, 19, 18, 22, 22, 10, 17, 21, 19, 27, 21, 22,
    20, 22, 21, 20, 20, 22, 24, 31, 22, 23, 19, 12, 20, 12, 20, 19, 9,  20, 18, 17, 18, 16, 15, 19,
    18, 8,  14, 19, 16, 22, 18, 18, 16, 18, 18, 17, 16, 18, 19, 26, 18, 19, 16, 11, 6,  11, 15, 20};
inline constexpr uint8_t kSmallAdvance[96] = {
    10, 5,  8,  11, 11, 13, 11, 5,  6,  6,  9,  11, 5,  11, 4,  10, 11, 5,  9,  10, 10, 10, 10, 10,
    10, 10, 4,  5,  9,  11, 8,  8,  12, 11, 11, 10, 11, 10, 10, 12, 11, 5,  9,  11, 10, 14, 11, 11,
    10, 11, 11, 10, 10, 11, 12, 15, 11, 11, 10, 7,  10, 6,  10, 10, 5,  11, 10, 9,  10, 9,  9,  10,
    10, 5,  8,  10, 9,  12, 10, 10, 9,  10, 10, 9,  9,  10, 10, 14, 10, 10, 9,  7,  4,  7,  9,  11};
inline constexpr uint8_t kMediumAdvance = 9;  // codes 32 to 93; the sheet has no others
inline constexpr int kMediumGlyphs = 62;
// '$' then '0' to '9'.
inline constexpr int kPriceGlyphs = 11;
inline constexpr uint8_t kPriceAdvance[kPriceGlyphs] = {14, 13, 9, 13, 13, 13, 13, 13, 12, 13, 13};

// Font ids: the variant in the high byte, the size class in the low byte (1
// big 32 x 32, 2 small 16 x 16, 3 medium 9 x 12). The price digits have no id.
inline constexpr int kFontBigDim = 0x101;          // menu entries that cannot be chosen
inline constexpr int kFontBig = 0x201;             // menu entries, typed text, the answer not chosen
inline constexpr int kFontBigBright = 0x301;       // the current entry, the chosen answer, titles and boxes
inline constexpr int kFontSmallHighlight = 0x402;  // prompts, notices and the keys a text names
inline constexpr int kFontSmall = 0x602;           // plain small text, other players' chat
inline constexpr int kFontSmallAccent = 0x702;     // questions, and the chat typed here
inline constexpr int kFontMedium = 0x503;          // the upper-case font of panels and tables

struct Sheet {
  uint16_t id;  // 0 for the price digits
  const char* entry;
  int glyphs;
  uint8_t cell_width;
  uint8_t cell_height;
  uint32_t bytes;
};
inline constexpr int kSheetCount = 8;
inline constexpr Sheet kSheets[kSheetCount] = {
    {kFontBigDim, "f-big3d.bpk", 96, 32, 32, 98304},
    {kFontBig, "f-big3b.bpk", 96, 32, 32, 98304},
    {kFontBigBright, "f-big3a.bpk", 96, 32, 32, 98304},
    {kFontSmallHighlight, "f-sma3a.bpk", 96, 16, 16, 24576},
    {kFontSmall, "f-sma3b.bpk", 96, 16, 16, 24576},
    {kFontSmallAccent, "f-sma3c.bpk", 96, 16, 16, 24576},
    {kFontMedium, "f-med1a.bpk", 62, 9, 12, 6696},
    {0, "f-sma3f.bpk", 11, 16, 13, 2288},
};

// Palette index of each sheet's ink, in the order of kSheets; every sheet
// shades its glyphs with kShadow.
inline constexpr uint8_t kInk[kSheetCount] = {248, 249, 255, 250, 251, 252, 253, 254};
inline constexpr uint8_t kShadow = 1;

}  // namespace font_format
