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
