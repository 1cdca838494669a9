// Fuzzes the save-slot loader: arbitrary bytes as a plain image of any size and,
// cut or zero-padded to a save's size, as a scrambled slot file.
// Long run: see tests/fuzz/README.md (target fuzz_save).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "career/new_career.h"
#include "career/save_image.h"
#include "core/scramble.h"
#include "records/career_state.h"
#include "records/catalogue.h"
#include "records/roster.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Whatever a save held, the career it becomes is one the shop and the race can use.
void check_career() {
  for (const DriverRecord& r : Roster) {
    check(strnlen(r.name, sizeof r.name) < sizeof r.name);
    const CarSpec* spec = car_spec(r.car_model);
    check(spec != nullptr);
    check(r.engine_level >= 0 && r.engine_level <= spec->engine_levels);
    check(r.tyre_level >= 0 && r.tyre_level <= spec->tyre_levels);
    check(r.armour_level >= 0 && r.armour_level <= spec->armour_levels);
    check(r.face >= 0 && r.face < kFaces && r.colour >= 0 && r.colour <= 255);
    check(r.damage >= 0 && r.damage <= 100);
  }
  check(GameFlags.player_index >= 0 && GameFlags.player_index < kRosterSize);
  check(MarketStock.mines <= 1 && MarketStock.spikes <= 1 && MarketStock.rocket_fuel <= 1 && MarketStock.sabotage <= 1);
}

void try_image(const uint8_t* image, size_t size) {
  SaveGame game;
  if (!save_decode(image, size, &game)) return;
  char caption[kSaveNameBytes + 1];
  save_caption_of(game.name, caption);
  for (size_t i = 0; caption[i]; ++i) check(caption[i] >= 32 && caption[i] <= 126);
  save_restore(game);
  check_career();
  // Written back and read again, the game is the same (padding after names aside).
  static uint8_t again[kSaveBlockBytes];
  save_encode(game, again);
  SaveGame back;
  check(save_decode(again, kSaveBlockBytes, &back));
  check(back.player_index == game.player_index && back.weapons_on == game.weapons_on &&
        back.difficulty == game.difficulty && std::strcmp(back.name, game.name) == 0);
  for (int i = 0; i < kRosterSize; ++i) {
    check(std::strcmp(back.rows[i].name, game.rows[i].name) == 0);
    check(std::memcmp(&back.rows[i].damage, &game.rows[i].damage, sizeof(DriverRecord) - kDriverNameBytes) == 0);
  }
}

// A valid image of a fresh career, for inputs to be written over.
const uint8_t* valid_image() {
  static uint8_t image[kSaveBlockBytes];
  static bool made = false;
  if (!made) {
    career_roster_new();
    save_encode(save_capture("Base"), image);
    made = true;
  }
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static uint8_t image[kSaveBlockBytes];
  // The bytes as a plain image of any size.
  try_image(data, size);
  // Written over a valid image from an offset the first two bytes choose, so that
  // short inputs reach every field check.
  if (size >= 2) {
    std::memcpy(image, valid_image(), sizeof image);
    size_t at = static_cast<size_t>(data[0] | data[1] << 8) % sizeof image;
    size_t n = size - 2 < sizeof image - at ? size - 2 : sizeof image - at;
    std::memcpy(image + at, data + 2, n);
    try_image(image, sizeof image);
  }
  // As a slot file, cut or zero-padded to a save's size, unscrambled.
  std::memset(image, 0, sizeof image);
  std::memcpy(image, data, size < sizeof image ? size : sizeof image);
  save_unscramble(image);
  try_image(image, sizeof image);
  return 0;
}
