// "ENGINE.BPA" (car sheets, effect sprites, the shadow table, the info screens)
// and "IBFILES.BPA" (the race's panel pictures).
#include "format/race_art.h"
#include "tools/datagen/car_sprites.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/race_palette.h"

namespace ra = race_art;

void gen_engine(DataSet& ds) {
  bpa_format::Writer& engine = ds.archives.at(ra::kEngineArchive);
  for (int model = 0; model < ra::kCarModels; ++model) {
    std::string name = ra::kCarSheetNames[model];
    add_bpk(engine, name + ra::kPlainSheetSuffix, car_sheet(model, false));
    if (model != ra::kFinalModel) add_bpk(engine, name + ra::kSpikedSheetSuffix, car_sheet(model, true));
  }
  add_raw(engine, ra::kShadowTable, race_pal::shadow_table(), ra::kShadowTableBytes);
}
