// "MUSICS.BPA": the eleven songs and the four effect banks, each scrambled as
// the game's module descrambler expects.
#include "format/scramble.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/music.h"

namespace {

void add_module(DataSet& ds, const std::string& name, Bytes image) {
  scramble_format::scramble_module(image.data(), image.size());
  ds.archives["MUSICS.BPA"].add(name, std::move(image));
}

}  // namespace

void gen_music(DataSet& ds) {
  // Calm orders: where the game seeks for its pause screens and menu positions.
  const std::vector<SongPlan> songs = {
      {"MEN-MUS.CMF", 101, 118, 6, 9, 1, 4, 1, 3, 84, {30, 40, 45, 49, 81}},
      {"TR0-MUS.CMF", 200, 140, 6, 4, 3, 2, 3, 1, 58, {30}},
      {"TR1-MUS.CMF", 211, 132, 6, 7, 0, 0, 0, 0, 58, {55}},
      {"TR2-MUS.CMF", 222, 150, 6, 2, 4, 1, 1, 2, 58, {45}},
      {"TR3-MUS.CMF", 233, 125, 6, 0, 1, 5, 2, 1, 58, {50}},
      {"TR4-MUS.CMF", 244, 145, 6, 5, 0, 3, 1, 0, 58, {45}},
      {"TR5-MUS.CMF", 255, 128, 6, 10, 2, 1, 0, 2, 58, {55}},
      {"TR6-MUS.CMF", 266, 136, 6, 3, 3, 4, 2, 1, 58, {50}},
      {"TR7-MUS.CMF", 277, 155, 6, 8, 0, 2, 1, 0, 58, {50}},
      {"TR8-MUS.CMF", 288, 120, 6, 1, 1, 0, 3, 3, 58, {50}},
      {"TR9-MUS.CMF", 299, 142, 6, 6, 4, 5, 0, 2, 58, {50}},
  };
  for (const SongPlan& plan : songs) add_module(ds, plan.entry, s3m_format::write(compose_song(plan)));
  add_module(ds, "MEN-SAM.CMF", xm_format::write(menu_effect_bank()));
  add_module(ds, "GEN-EFE.CMF", xm_format::write(race_effect_bank()));
  add_module(ds, "SANIM-E.CMF", xm_format::write(cutscene_effect_bank(0)));
  add_module(ds, "ENDANI-E.CMF", xm_format::write(cutscene_effect_bank(1)));
  add_module(ds, "ENDANI0E.CMF", xm_format::write(cutscene_effect_bank(2)));
}
