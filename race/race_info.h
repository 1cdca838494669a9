// The F1 info screen (key definitions, then the track's pickups) and the F12
// screenshot of the race screen.
#pragma once
#include <cstdint>

#include "core/config.h"

// Rows of the info screen's name tables: the name right-aligned in 13
// characters behind leading dots, NUL-terminated.
inline constexpr int kInfoNameBytes = 15;
inline constexpr int kInfoNameWidth = 13;
extern char RaceKeyNameTable[256][kInfoNameBytes];
extern char RaceGamepadNameTable[kGamepadInputs][kInfoNameBytes];
// Fills both tables: codes that name no key show an empty name.
void race_fill_name_tables();
// The shown name of a key code or gamepad input, empty outside its table (a
// damaged configuration file can hold any value).
const char* race_key_shown_name(int32_t code);
const char* race_gamepad_shown_name(int32_t input);

void race_info_screen();
// Writes the 320 x 200 screen as the next free "HS-PICnn.PCX".
void race_screenshot_pcx();
