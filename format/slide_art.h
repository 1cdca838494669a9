// Where the preview slides show the game's cars.
#pragma once
#include "format/race_art.h"

namespace slide_art {

// The slide of the six car models: each model as the dealer shows it, frame
// kCarFrame of its turntable rotation (menu_frames row kCarRow + model) at
// kCarScale times its size, model k with its top-left corner at
// (kCarX[k % 3], kCarY[k / 3]), in colours of the slide's own palette.
inline constexpr const char* kCarsPicture = "slide03.bpk";
inline constexpr const char* kCarsPalette = "slide03.pal";
inline constexpr int kCarFrame = 0;
inline constexpr int kCarScale = 2;
inline constexpr int kCarX[3] = {16, 224, 432};
inline constexpr int kCarY[2] = {84, 252};

// The slides that show cars as the race draws them: frame `frame` (the heading
// step) of the race's sheet of `model` (race_art::kCarSheetNames, with the
// spiked bumper when `spiked`), `scale` times its size, its top-left corner at
// (x, y). Every colour is the race palette's, the body in the colour ramp of
// race car `car` (0..3), so each car slot is a paint of its own.
struct RaceCar {
  int model;
  bool spiked;
  int frame;
  int car;
  int x, y;
};

inline constexpr int kMaxRaceCars = 8;
struct RaceCarSlide {
  const char* picture;
  const char* palette;
  int scale;
  int count;
  RaceCar cars[kMaxRaceCars];
};

// Heading steps of the race's car sheets.
inline constexpr int kHeadingUp = 0, kHeadingRight = 72;

// "FOUR PLAYERS": each player's box shows that player's car beside the next
// player's, the same four cars throughout.
inline constexpr int kPlayerModels[4] = {3, 5, 1, 4};
inline constexpr int kPlayerBoxX[2] = {50, 380}, kPlayerBoxY[2] = {90, 260};

inline constexpr RaceCarSlide kRaceSlide = {
    "slide01.bpk", "slide01.pal", 2, 3,
    {{4, false, kHeadingRight, 0, 84, 99}, {2, false, kHeadingRight, 1, 184, 148}, {0, false, 63, 2, 360, 188}}};

inline constexpr RaceCarSlide kPlayersSlide = [] {
  RaceCarSlide s{"slide04.bpk", "slide04.pal", 2, 8, {}};
  for (int p = 0; p < 4; ++p) {
    const int x = kPlayerBoxX[p % 2], y = kPlayerBoxY[p / 2], next = (p + 1) % 4;
    s.cars[2 * p] = {kPlayerModels[p], false, kHeadingUp + 1, p, x + 24, y + 40};
    s.cars[2 * p + 1] = {kPlayerModels[next], false, 94, next, x + 104, y + 34};
  }
  return s;
}();

inline constexpr RaceCarSlide kWeaponsSlide = {
    "slide02.bpk", "slide02.pal", 3, 2,
    {{3, true, kHeadingRight, 0, 80, 226}, {1, false, kHeadingRight, 1, 440, 304}}};

inline constexpr RaceCarSlide kAdversarySlide = {
    "slide05.bpk", "slide05.pal", 5, 1, {{race_art::kFinalModel, false, 70, 0, 220, 150}}};

inline constexpr const RaceCarSlide* kRaceCarSlides[] = {&kRaceSlide, &kPlayersSlide, &kWeaponsSlide,
                                                         &kAdversarySlide};

}  // namespace slide_art
