/*
 * Keeps saved careers in eight slot files and runs the load and save dialogs and the quick keys on
 * top of them. Reading goes from file through unscrambling to save_decode, writing from
 * save_capture through save_encode to scrambling. Both dialogs fill the captions from the files,
 * then loop over the slot menu until a game is handled or the player leaves. The menu load and the
 * quick load both end in take_loaded_game, so the running career changes only once a slot has been
 * read successfully.
 */
#include "career/save_slots.h"

#include <cstdio>
#include <cstring>

#include "core/console.h"
#include "core/draw.h"
#include "core/durable.h"
#include "core/files.h"
#include "core/font.h"
#include "core/keyboard.h"
#include "core/video.h"
#include "menu/menu.h"
#include "menu/menu_gfx.h"
#include "menu/widgets.h"
#include "net/transport.h"
#include "race/race_world.h"
#include "records/career_state.h"
#include "records/roster.h"

namespace {

constexpr const char* kEmptyCaption = "Empty Slot";
constexpr const char* kQuickName = "Quicksave Slot";
constexpr const char* kSlotFiles[kSaveSlots] = {"RW.SG0", "RW.SG1", "RW.SG2", "RW.SG3",
                                               "RW.SG4", "RW.SG5", "RW.SG6", "RW.SG7"};

// Captions of all eight entries; which slots hold a loadable game.
void set_captions(bool loadable[kSaveSlots]) {
  // Empty slots stay enabled as well: a save may go there, while a load is refused after the
  // choice.
  for (int slot = 0; slot < kSaveSlots; ++slot) {
    char caption[kSaveNameBytes + 1];
    loadable[slot] = save_read_slot_name(slot, caption);
    menu_set_enabled(kSlotMenu, slot, true);
    menu_set_text(kSlotMenu, slot, caption);
  }
  // Set after the loop because it replaces the caption that the quick slot's own file has just
  // supplied.
  menu_set_text(kSlotMenu, kQuickSlot, kQuickName);
}

void draw_slot_menus(int slot_menu_active) {
  // Restores the band from y 105 to 366 inclusive, which removes the name box and old captions
  // before the menus are drawn again.
  gfx_restore(0, 105, kMenuW, 366 - 105 + 1);
  menu_draw(0, 0);
  menu_draw(1, 0);
  menu_draw(kSlotMenu, slot_menu_active);
}

// The one-shot flags and the first race's welcome belong to a new career, not a loaded one.
void take_loaded_game(const SaveGame& game) {
  RaceSetupIn.first_race = 0;
  CareerEventFlags.was_sole_leader = 0;
  save_restore(game);
}

}  // namespace

// A slot outside the range gives an empty string, never null.
const char* save_slot_file(int slot) { return slot >= 0 && slot < kSaveSlots ? kSlotFiles[slot] : ""; }

bool save_read_slot(int slot, SaveGame* out) {
  if (slot < 0 || slot >= kSaveSlots || !out) return false;
  FILE* f = strupr_fopen(kSlotFiles[slot], "rb");
  if (!f) return false;
  // One byte more than a save, so that a longer file shows.
  uint8_t image[kSaveBlockBytes + 1];
  // A file that is too long reads as 2180 bytes and so fails the size test below.
  size_t n = std::fread(image, 1, sizeof image, f);
  std::fclose(f);
  // An empty file counts as an empty slot without the console message.
  if (n == 0) return false;
  if (n == kSaveBlockBytes) {
    // save_decode expects the plain image, so this must come first.
    save_unscramble(image);
    if (save_decode(image, n, out)) return true;
  }
  con_printf("[Vrumm] %s is not a saved game; the slot counts as empty.\n", kSlotFiles[slot]);
  return false;
}

bool save_write_slot(int slot, const char* name) {
  if (slot < 0 || slot >= kSaveSlots) return false;
  uint8_t image[kSaveBlockBytes];
  // The image is built completely in memory before the file is touched, and scrambled last,
  // because save_encode writes plain values and leaves the key byte at 0.
  save_encode(save_capture(name), image);
  save_scramble(image);
  // The writer names what failed; the old file stays as it was.
  return durable_write_file(kSlotFiles[slot], image, sizeof image);
}

// Reads and checks the whole game, not just its name, so a damaged file shows the same caption as
// a missing one.
bool save_read_slot_name(int slot, char (&caption)[kSaveNameBytes + 1]) {
  SaveGame game;
  if (!save_read_slot(slot, &game)) {
    std::snprintf(caption, sizeof caption, "%s", kEmptyCaption);
    return false;
  }
  save_caption_of(game.name, caption);
  return true;
}

// Returns 1 once a game is loaded and 0 when the player leaves the menu. A slot that cannot be
// read plays the refusal sound and returns to the menu.
int save_load_game() {
  bool loadable[kSaveSlots];
  set_captions(loadable);
  for (;;) {
    draw_slot_menus(1);
    vesa_copy_screen();
    int slot = menu_run(kSlotMenu);
    if (slot < 0 || slot >= kSaveSlots) return 0;
    // Read again: the file may have changed since the captions were made.
    SaveGame game;
    if (!save_read_slot(slot, &game)) {
      menu_play_sample(kSampleRefuse);
      continue;
    }
    menu_apply_event(MenuEvent::CareerStarted, 0);
    career_set_first_turn_flags(0);
    // Comes after the event and the turn flags, so the saved values have the last word over
    // anything those calls set.
    take_loaded_game(game);
    ui_message_box("Game Loaded.");
    return 1;
  }
}

void save_write_game() {
  bool loadable[kSaveSlots];
  set_captions(loadable);
  for (;;) {
    draw_slot_menus(1);
    vesa_copy_screen();
    int slot = menu_run(kSlotMenu);
    if (slot < 0 || slot >= kSaveSlots) return;
    char name[kSaveNameBytes + 1] = {};
    const char* caption = menu_text(kSlotMenu, slot);
    // An existing caption is offered as the starting name, while an empty slot starts blank. The
    // quick slot offers its fixed name even when it holds no game.
    if (std::strcmp(caption, kEmptyCaption) != 0) std::snprintf(name, sizeof name, "%s", caption);
    menu_draw(kSlotMenu, 0);
    ui_draw_frame_box(120, 275, 390, 70, 1);
    font_draw(kFontSmallHighlight, "Enter the name of save game?", 130, 282);
    vesa_copy_screen();
    // Leaving the name entry writes nothing and goes back to the choice of slot.
    if (!ui_text_entry_bounded(name, sizeof name, 130, 298, kAllowPrintable.data(), kSaveNameBytes, 320, 1, 1, 0))
      continue;
    bool saved = save_write_slot(slot, name);
    draw_slot_menus(0);
    if (!saved) menu_play_sample(kSampleRefuse);
    ui_message_box(save_quick_message(saved ? kQuickSaved : kQuickSaveFailed));
    // The quick slot keeps its fixed caption even if a game was just saved there under another
    // name.
    menu_set_text(kSlotMenu, kQuickSlot, kQuickName);
    return;
  }
}

// With both keys down the save runs first, so F3 then reads the game just written and the result
// reports the load. If that save failed, F3 still tries whatever the slot holds. Network games
// ignore both keys.
int save_quick_slot() {
  if (MpConnected) return kQuickNone;
  int result = kQuickNone;
  if (KeyState[kScanF2]) {
    result = save_write_slot(kQuickSlot, kQuickName) ? kQuickSaved : kQuickSaveFailed;
    if (result == kQuickSaveFailed) menu_play_sample(kSampleRefuse);
  }
  if (KeyState[kScanF3]) {
    SaveGame game;
    if (save_read_slot(kQuickSlot, &game)) {
      take_loaded_game(game);
      result = kQuickLoaded;
    } else {
      result = kQuickNotFound;
    }
  }
  return result;
}

const char* save_quick_message(int result) {
  switch (result) {
    case kQuickSaved:
      return "Game Saved.";
    case kQuickLoaded:
      return "Game Loaded.";
    case kQuickNotFound:
      return "Game not found.";
    case kQuickSaveFailed:
      return "Game not saved.";
    default:
      // kQuickNone has no text, so callers must be ready for null.
      return nullptr;
  }
}
