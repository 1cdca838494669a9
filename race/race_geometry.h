// The race's angle and direction conventions, shared by every step that moves,
// aims or draws something: headings in degrees, a car drives toward heading +
// 180, a direction a points to (sin a, 0.833333 cos a) with y growing downward.
#pragma once
#include <cstdint>

#include "core/clib.h"

// The race's own value of pi; the tables and tracks were tuned to it.
inline constexpr double kRacePi = 3.14159265359;
// Vertical squeeze of the top-down view.
inline constexpr double kRaceYScale = 0.833333;

inline double race_radians(double degrees) { return degrees * kRacePi / 180.0; }
inline double race_sin_deg(double degrees) { return math_sin(race_radians(degrees)); }
inline double race_cos_deg(double degrees) { return math_cos(race_radians(degrees)); }

// A heading in degrees brought into [0, 360). The value is stored in a float,
// which can round 359.99999 up to 360: that is taken as 0, so a heading never
// selects a sprite frame past the last.
float race_wrap_heading(double degrees);

// Sprite direction of a heading: 0..95.
int32_t race_heading_step(float heading);
