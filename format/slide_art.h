// The preview slide of the six car models: each model as the dealer shows it,
// frame kCarFrame of its turntable rotation (menu_frames row kCarRow + model)
// at kCarScale times its size, model k with its top-left corner at
// (kCarX[k % 3], kCarY[k / 3]), in colours of the slide's own palette.
#pragma once

namespace slide_art {

inline constexpr const char* kCarsPicture = "slide03.bpk";
inline constexpr const char* kCarsPalette = "slide03.pal";
inline constexpr int kCarFrame = 0;
inline constexpr int kCarScale = 2;
inline constexpr int kCarX[3] = {16, 224, 432};
inline constexpr int kCarY[2] = {84, 252};

}  // namespace slide_art
