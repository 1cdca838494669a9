// The race's hidden words typed on the keyboard, and the handler that ends the
// program when the window is closed or Ctrl+Alt+Del is pressed from a race on.
#pragma once
#include <cstdint>

// The typed keys the words are matched against: the last 15 scan codes, oldest
// first, kept from race to race so that a word may span two races.
inline constexpr int kCheatKeys = 15;

// Once per frame of a single-player race: takes one typed key, matches the
// words against the newest keys, and keeps the refills that the words set full.
void race_check_cheats();

// The exit handler a race installs: closes the network, shuts down, says why
// on the console and ends the process with status 112.
[[noreturn]] void race_ctrl_alt_del_exit();

// Test seams: the typed keys, and emptying them (as at program start).
const uint8_t* race_cheat_keys();
void race_cheat_keys_clear();

// The words, each a sequence of PC scan codes, in the order they are checked.
struct CheatWord {
  const char* name;
  uint8_t keys[5];
  int length;
};
inline constexpr int kCheatWords = 5;
extern const CheatWord kCheatWordTable[kCheatWords];
