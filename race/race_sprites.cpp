// The race's shared pictures: the cars' sheets with their body recoloured per
// car, the effect sprites and screens of "ENGINE.BPA", and the panel pictures
// of "IBFILES.BPA" chosen by the local car.
#include <string>

#include "race/car_params.h"
#include "race/race_loading.h"
#include "race/race_world.h"
#include "race/track_load.h"

namespace art = race_art;

namespace {

const std::string kEngine = art::kEngineArchive;
const std::string kPanel = art::kPanelArchive;

void load_sprite(const art::Sprite& s, uint8_t* dst) {
  load_unpacked(kEngine, s.name, dst, static_cast<uint32_t>(s.bytes));
}

// The final model and those numbered above it get the plain sheet even when spikes are fitted.
std::string car_sheet_name(const RaceEntry& e) {
  const bool spiked = e.spikes == 1 && e.model < art::kFinalModel;
  return std::string(art::kCarSheetNames[e.model]) + (spiked ? art::kSpikedSheetSuffix : art::kPlainSheetSuffix);
}

}  // namespace

void race_load_car_sprites() {
  for (int i = 0; i < Race.state.car_count; ++i) {
    // The sheets lie one after another, so car i's starts i whole sheets into the buffer.
    uint8_t* sheet = Race.buffers.car_sheets + i * art::kCarSheetBytes;
    load_unpacked(kEngine, car_sheet_name(RaceEntries[i]), sheet, art::kCarSheetBytes);
    // Car i's body takes the ramp its colour fills.
    const int shift = art::kBodyStride * i;
    // Only pixels in the body range move, by one stride per car, so car 0 keeps its colours and
    // the other pixels stay common to all cars. The shift adds to what is in the buffer, so it
    // needs the sheet freshly unpacked above; a second pass over the same pixels could shift them
    // again.
    for (size_t k = 0; k < art::kCarSheetBytes; ++k)
      if (sheet[k] >= art::kBodyFirst && sheet[k] <= art::kBodyLast) sheet[k] = static_cast<uint8_t>(sheet[k] + shift);
  }
}

void race_load_effect_sprites() {
  RaceBuffers& b = Race.buffers;
  load_sprite(art::kMine, b.mine_sprite);
  load_sprite(art::kExplosion, b.mine_explosion);
  for (int k = 0; k < art::kFlameSheets; ++k)
    load_unpacked(kEngine, art::kFlameNames[k], b.flames[k], static_cast<uint32_t>(art::kFlame.bytes));
  load_sprite(art::kShots, b.sparks);
  // The obstacle picture depends on the mirrored setting, which must therefore be set before this
  // load.
  load_sprite(Race.state.race_mirrored ? art::kObstacleTurned : art::kObstacle, b.obstacle);
  load_sprite(art::kPedestrians, b.pedestrians);
  load_sprite(art::kSplatEven, b.splats[0]);
  load_sprite(art::kSplatOdd, b.splats[1]);
  load_sprite(art::kRocket1, b.boost_flames[0]);
  load_sprite(art::kRocket2, b.boost_flames[1]);
  load_sprite(art::kBurn, b.wreck_fire);
  load_sprite(art::kSmoke, b.smoke);
}

void race_load_gen_fla() { load_sprite(art::kFinishAnim, Race.buffers.winner_anim); }
void race_load_gen_lam() { load_sprite(art::kStartLights, Race.buffers.start_lights); }

void race_load_gen_mes() {
  load_sprite(art::kMessageBox, Race.buffers.message_box);
  // Unlike the message box, this strip comes from the panel archive, so it cannot go through
  // load_sprite.
  load_unpacked(kPanel, art::kDamageStrip.name, Race.buffers.damage_slider,
                static_cast<uint32_t>(art::kDamageStrip.bytes));
}

void race_load_panel_gfx() {
  RaceBuffers& b = Race.buffers;
  const int local = Race.state.local_car;
  const bool gun = Race.params[local].gun_fitted != 0;
  // Takes part of an entry, count bytes from offset at, for pictures that hold the variants of
  // several cars in one entry.
  auto slice = [](const std::string& entry, size_t at, size_t count, uint8_t* dst) {
    unpack_exact(stage_packed(kPanel, entry), static_cast<uint32_t>(at), static_cast<uint32_t>(count), dst);
  };
  auto whole = [](const art::Sprite& s, uint8_t* dst) {
    load_unpacked(kPanel, s.name, dst, static_cast<uint32_t>(s.bytes));
  };
  // With a gun, the large board is the first part of the local car's block. Without one, it comes
  // from a separate run of large boards, one per car, that starts at its own offset.
  slice(art::kBoards,
        gun ? local * art::kBoardBlockBytes : art::kGunlessBoardsAt + local * art::kLargeBoardBytes,
        art::kLargeBoardBytes, b.board_large);
  // A small board follows the large one in each block. The slot advances only for rivals, so the
  // buffer has no gap: with local car 1, car 0 fills slot 0 and car 2 slot 1.
  for (int car = 0, slot = 0; car < kRaceCars; ++car) {
    if (car == local) continue;
    slice(art::kBoards, car * art::kBoardBlockBytes + art::kLargeBoardBytes, art::kSmallBoardBytes,
          b.board_small[slot++]);
  }
  whole(art::kWreckOverlay, b.panel_raster);
  // The model picks the entry and the local car's index picks the slice inside it.
  slice(art::kDamageNames[race_table_model(Race.params[local].model)], local * art::kDamageSliceBytes,
        art::kDamageSliceBytes, b.damage_picture);
  whole(art::kBigDigits, b.big_digits);
  whole(art::kTinyFont, b.tiny_font);
  whole(art::kPlaceNumbers, b.position_digits);
  whole(art::kOwnPosition, b.own_numbers);
  whole(art::kOtherPosition, b.other_numbers);
  whole(art::kFinishFlag, b.goal_digits);
  whole(art::kMineIcon, b.mine_icon);
  // The slice is chosen by car index, and a car without a gun adds a fixed offset to reach its own
  // set.
  slice(art::kStatusBar, local * art::kStatusBarSliceBytes + (gun ? 0 : art::kStatusBarGunlessAt),
        art::kStatusBarSliceBytes, b.status_bar);
}
