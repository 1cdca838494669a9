// The start lights at the top right of the view: they slide in with the
// engine-start sound, show the second light, give GO and slide out.
#pragma once
#include <cstdint>

// Once per frame while race counter 1 is below 290.
void startlights_update();
// ticks / 2 as a 16.16 value: ticks (as a signed 16-bit value) x 32768.
int32_t ticks_to_step(int32_t ticks);

// Steps of race counter 1 at which the lights change.
namespace lights {
inline constexpr int32_t kFirstLight = 10;    // after this the lights slide in
inline constexpr int32_t kSecondLight = 130;  // after this the second light
inline constexpr int32_t kGo = 190;           // after this GO, and the cars move
inline constexpr int32_t kGone = 290;         // from here the lights are not drawn
inline constexpr int32_t kSlide = 80;         // the lights' width, and their slide
}  // namespace lights
