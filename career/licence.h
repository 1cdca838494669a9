// The licence card: the player's name, face and car colour, and for a new
// career whether weapons are on and the difficulty.
#pragma once
#include <cstdint>

// Pixel width of the accepted name in the small 16x16 font; the chat keeps
// this much room for the name in its input line.
extern int32_t player_name_width;

inline constexpr int kLicenceNameMax = 10;

// Lowers every letter A-Z, then raises the first character when it is a letter.
void licence_normalise_name(char* name);

// new_career 1 from Start A New Game, 0 for the network connection (name, face
// and colour only). 1 when completed, 0 when left with Esc.
int career_licence_screen(int new_career);
