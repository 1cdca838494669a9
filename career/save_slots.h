// The eight save slots "RW.SG0".."RW.SG7" (slot 7 doubles as the quick-save),
// the load and save menus, and the quick keys of the shop hub.
#pragma once
#include <cstdint>

#include "career/save_image.h"

inline constexpr int kSaveSlots = 8;
inline constexpr int kQuickSlot = 7;
inline constexpr int kSlotMenu = 5;

// The slot's file name, "RW.SG0".."RW.SG7".
const char* save_slot_file(int slot);
// Reads, unscrambles and checks a slot file; false (out untouched) when it is
// missing, not exactly a save's size or invalid.
bool save_read_slot(int slot, SaveGame* out);
// Writes the running career under `name` into the slot through a durable
// replace: on failure the old file stays as it was and false is returned.
bool save_write_slot(int slot, const char* name);
// The caption of a slot: its save name (printable, 15 at most), or "Empty Slot"
// for a missing or invalid file. True when the slot holds a loadable game.
bool save_read_slot_name(int slot, char (&caption)[kSaveNameBytes + 1]);

// The load menu: 1 when a game was loaded, 0 on Esc.
int save_load_game();
// The save menu: returns when saved (or the save failed) or on Esc.
void save_write_game();

enum QuickSlotResult : int {
  kQuickNone = 0,      // no quick key, or a network game
  kQuickSaved = 1,     // F2
  kQuickLoaded = 2,    // F3
  kQuickNotFound = 3,  // F3 without a loadable quick-save
  kQuickSaveFailed = 4,
};
// F2 saves into slot 7 under "Quicksave Slot", F3 loads it back (both: save,
// then load). A failed save also plays the refusal sound.
int save_quick_slot();
// What the hub shows for a result: "Game Saved.", "Game Loaded.", "Game not
// found.", "Game not saved.", or null for kQuickNone.
const char* save_quick_message(int result);
