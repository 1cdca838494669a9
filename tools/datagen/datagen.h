// The data generator: writes the game's complete data set of our own.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "format/bpa.h"

using Bytes = std::vector<uint8_t>;

struct DataSet {
  // Archive file name ("MENU.BPA") -> its entries.
  std::map<std::string, bpa_format::Writer> archives;
  // Cut-scene file name ("SANIM.HAF") -> its bytes, written into the animation directory.
  std::map<std::string, Bytes> animations;
  std::string anim_dir = "ANIM";
};

// One generator per archive family; each adds its entries to the data set.
void gen_engine(DataSet& ds);
void gen_menu(DataSet& ds);
void gen_music(DataSet& ds);
void gen_tracks(DataSet& ds);
void gen_animations(DataSet& ds);
// Slides, credits and logos of "MENU.BPA" and the cut-scene surround; runs after gen_menu.
void gen_slides(DataSet& ds);
// The palettes, font sheets and frame corners of "MENU.BPA"; gen_menu runs it first.
void gen_menu_core(DataSet& ds);
// "menu.pal", in the index roles that menu_art.h names (the car ramps hold a grey car).
Bytes menu_palette();

// Checked entry writers (packing.cpp). Names are upper-cased as the game's
// lookup does. Each throws std::runtime_error when the entry would not load:
// - add_bpk: `plain` packed as BPK; the packed entry must fit the game's
//   staging buffer and unpack to exactly `plain`.
// - add_bpk_padded: the same, padded after the end code to exactly
//   `exact_size` bytes (entries and frames whose size the game knows).
// - add_raw: a raw entry that the game loads into a block of `expected_size`.
void add_bpk(bpa_format::Writer& archive, const std::string& name, const Bytes& plain);
// - add_bpk_sized: as add_bpk for a picture the game expands into a block of
//   `expected_size` bytes; `plain` must be exactly that long.
void add_bpk_sized(bpa_format::Writer& archive, const std::string& name, const Bytes& plain, size_t expected_size);
// - add_bpk_read_into: as add_bpk for an entry the game reads into a buffer of
//   its own of `buffer` bytes instead of the staging buffer.
void add_bpk_read_into(bpa_format::Writer& archive, const std::string& name, const Bytes& plain, size_t buffer);
void add_bpk_padded(bpa_format::Writer& archive, const std::string& name, const Bytes& plain, size_t exact_size);
void add_raw(bpa_format::Writer& archive, const std::string& name, Bytes data, size_t expected_size);
// Packs `plain` and checks the round trip through the game's unpacker.
Bytes pack_checked(const Bytes& plain, const std::string& what);
