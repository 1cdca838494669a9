// The race's 6 x 6 font ("SMALFO4A.BPK"): glyph = character code - 32, each
// 36 bytes, a 5 x 5 letter with a dark shadow one pixel down and right.
#pragma once
#include <string>

#include "tools/datagen/datagen.h"
#include "tools/datagen/raster.h"

namespace race_font {

inline constexpr uint8_t kInk = 14;    // white in every race palette
inline constexpr uint8_t kShadow = 1;  // near black

Bytes sheet();
// Text in the 6 x 6 font onto a canvas, 6 pixels a character.
void draw(raster::Canvas& c, int x, int y, const std::string& text, uint8_t ink = kInk, uint8_t shadow = kShadow);

}  // namespace race_font
