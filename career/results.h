// The three races of a turn scored: the player's race by its real finishing
// order, the others by the drivers' cars (the best car wins); the first three
// earn points. results_show_* also draw the class's results screen unless
// silent; the caller shows it and waits for the key.
#pragma once
#include <cstdint>

#include "career/signup.h"

// Points for places 1..3 of class c (fourth never scores); 0 outside.
int32_t results_points(int race_class, int place);
// "+" and n in decimal, in a static buffer.
const char* results_format_plus(int n);

// Sorts entries lo..hi of class c's grid by the drivers' car models,
// ascending, with the game's own quicksort (equal models end where it leaves them).
void results_sort_entrants(int lo, int hi, int race_class);
// The roster rows of class c, first to fourth. The player's class takes the
// race's places (grid order when they are not a permutation of 1..4); the
// other classes are sorted by car model and the best car wins.
void results_finishing_order(int race_class, int order[kGridCars]);
// Points given to order[0..2] (wrecked cars and a lapped player score nothing);
// scored[p] tells whether place p + 1 scored.
void results_score(int race_class, const int order[kGridCars], bool scored[3]);

// A finisher's row: his standings place ends at kResultsPlaceRight, left of
// his portrait at kResultsFaceX. Beside a scorer's row of the standings table
// stand the points badge at kResultsBadgeX and the points at kResultsPointsX.
inline constexpr int kResultsPlaceRight = 420, kResultsFaceX = 422;
inline constexpr int kResultsBadgeX = 217, kResultsPointsX = 230;

void results_show_easy(int silent);
void results_show_medium(int silent);
void results_show_hard(int silent);

// Two 8-entry ramps of one car colour in the working palette: darker shades,
// then from the colour towards white.
void results_build_ramps(int base, int r, int g, int b);
// The prompt line "Press any key to continue..." blinking at half the turn rate.
void prompt_blink_tick();
void prompt_clear_area();
void prompt_draw(int font_id);
