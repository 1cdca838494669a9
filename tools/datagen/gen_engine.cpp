// "ENGINE.BPA" (car sheets, effect sprites, the shadow table, the info screens)
// and "IBFILES.BPA" (the race's panel pictures). Every entry is checked against
// the size the race expands it to.
#include <string>

#include "format/race_art.h"
#include "tools/datagen/car_sprites.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/effect_sprites.h"
#include "tools/datagen/panel_art.h"
#include "tools/datagen/race_palette.h"
#include "tools/datagen/race_screens.h"

namespace ra = race_art;

namespace {

// Takes both the entry name and the expected byte count from the sprite record; a non-null `name`
// replaces only the name, so one record can describe several entries of equal size.
void add_sprite(bpa_format::Writer& archive, const ra::Sprite& s, const Bytes& pixels, const char* name = nullptr) {
  add_bpk_sized(archive, name ? name : s.name, pixels, s.bytes);
}

}  // namespace

// Both archives must already be in `ds.archives`: `at` throws on a missing key, where the `[]`
// used for the menu archive would create it.
void gen_engine(DataSet& ds) {
  bpa_format::Writer& engine = ds.archives.at(ra::kEngineArchive);
  for (int model = 0; model < ra::kCarModels; ++model) {
    std::string name = ra::kCarSheetNames[model];
    add_bpk_sized(engine, name + ra::kPlainSheetSuffix, car_sheet(model, false), ra::kCarSheetBytes);
    // `kFinalModel` gets a plain sheet only, so no entry here joins its name to the spiked suffix.
    if (model != ra::kFinalModel)
      add_bpk_sized(engine, name + ra::kSpikedSheetSuffix, car_sheet(model, true), ra::kCarSheetBytes);
  }
  add_sprite(engine, ra::kMine, effects::mine());
  add_sprite(engine, ra::kExplosion, effects::explosion());
  // Every flame sheet is held to `kFlame.bytes`, and `kFlameNames` needs at least `kFlameSheets`
  // names.
  for (int k = 0; k < ra::kFlameSheets; ++k) add_sprite(engine, ra::kFlame, effects::flame(k), ra::kFlameNames[k]);
  add_sprite(engine, ra::kShots, effects::shots());
  add_sprite(engine, ra::kObstacle, effects::pickups(false));
  add_sprite(engine, ra::kObstacleTurned, effects::pickups(true));
  add_sprite(engine, ra::kPedestrians, effects::pedestrians());
  add_sprite(engine, ra::kSplatEven, effects::splat(0));
  add_sprite(engine, ra::kSplatOdd, effects::splat(1));
  // The argument counts from 0 while the names count from 1: `rocket(0)` fills `kRocket1`.
  add_sprite(engine, ra::kRocket1, effects::rocket(0));
  add_sprite(engine, ra::kRocket2, effects::rocket(1));
  add_sprite(engine, ra::kBurn, effects::burn());
  add_sprite(engine, ra::kSmoke, effects::smoke());
  add_sprite(engine, ra::kFinishAnim, race_screens::finish_animation());
  add_sprite(engine, ra::kStartLights, race_screens::start_lights());
  add_sprite(engine, ra::kMessageBox, race_screens::message_box());
  add_sprite(engine, ra::kKeysScreen, race_screens::keys_screen());
  add_sprite(engine, ra::kInfoScreen, race_screens::info_screen());
  // The keys and info screens get separate palette entries from the same generator, so a colour
  // changed in `screen_palette` changes for both.
  add_raw(engine, ra::kKeysPalette, race_screens::screen_palette(), ra::kScreenPaletteBytes);
  add_raw(engine, ra::kInfoPalette, race_screens::screen_palette(), ra::kScreenPaletteBytes);
  add_raw(engine, ra::kShadowTable, race_pal::shadow_table(), ra::kShadowTableBytes);

  add_panel_pictures(ds.archives.at(ra::kPanelArchive));
}
