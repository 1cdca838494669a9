/*
 * Allocates, zeroes and frees the race's heap buffers from a single list of pointers and sizes,
 * and fills the trigonometric tables. The track header must be loaded before allocation, because
 * the picture and cell sizes come from it. Allocation first frees the old set, tables included,
 * and leaves new tables full of zeros, so the tables have to be filled after it, not before.
 */
#include "race/race_buffers.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/heap.h"
#include "race/race_world.h"

namespace {

namespace art = race_art;

// Calls f(buffer pointer, size) for every buffer of the race, in one list so
// that allocation and release cannot drift apart.
template <typename F>
void each_buffer(RaceBuffers& b, uint64_t picture, uint64_t cells, F&& f) {
  // Two buffers hold a byte per track pixel and two a byte per map cell; the other sizes don't
  // depend on the track.
  f(b.track_picture, picture);
  f(b.terrain_map, picture);
  f(b.checkpoint_map, cells);
  f(b.edge_map, cells);
  f(b.scenery_textures, track_format::kTextureBlockMax);
  f(b.back_buffer, kBackBufferBytes);
  f(b.car_sheets, kRaceCars * art::kCarSheetBytes);
  f(b.winner_anim, art::kFinishAnim.bytes);
  f(b.start_lights, art::kStartLights.bytes);
  f(b.message_box, art::kMessageBox.bytes);
  f(b.message_box_work, art::kMessageBox.bytes);
  f(b.damage_slider, art::kDamageStrip.bytes);
  f(b.panel_raster, art::kWreckOverlay.bytes);
  f(b.goal_digits, art::kFinishFlag.bytes);
  f(b.mine_icon, art::kMineIcon.bytes);
  for (uint8_t*& p : b.flames) f(p, art::kFlame.bytes);
  f(b.mine_sprite, art::kMine.bytes);
  f(b.mine_explosion, art::kExplosion.bytes);
  f(b.sparks, art::kShots.bytes);
  f(b.obstacle, art::kObstacle.bytes);
  f(b.pedestrians, art::kPedestrians.bytes);
  f(b.splats[0], art::kSplatEven.bytes);
  f(b.splats[1], art::kSplatOdd.bytes);
  f(b.boost_flames[0], art::kRocket1.bytes);
  f(b.boost_flames[1], art::kRocket2.bytes);
  f(b.wreck_fire, art::kBurn.bytes);
  f(b.smoke, art::kSmoke.bytes);
  f(b.board_large, art::kLargeBoardBytes);
  for (uint8_t*& p : b.board_small) f(p, art::kSmallBoardBytes);
  f(b.damage_picture, art::kDamageSliceBytes);
  f(b.status_bar, art::kStatusBarSliceBytes);
  f(b.big_digits, art::kBigDigits.bytes);
  f(b.tiny_font, art::kTinyFont.bytes);
  f(b.position_digits, art::kPlaceNumbers.bytes);
  f(b.own_numbers, art::kOwnPosition.bytes);
  f(b.other_numbers, art::kOtherPosition.bytes);
  f(b.cos_table, uint64_t{kTrigEntries} * sizeof(int32_t));
  f(b.sin_table, uint64_t{kTrigEntries} * sizeof(int32_t));
}

}  // namespace

void race_alloc_buffers() {
  const TrackHeader& t = Race.track;
  // Widened before multiplying, so a large track can't overflow 32 bits and get too small a
  // buffer.
  const uint64_t picture = uint64_t(uint32_t(t.width)) * uint32_t(t.height);
  const uint64_t cells = uint64_t(uint32_t(t.map_width)) * uint32_t(t.map_height);
  race_free_buffers();
  // Zeroed, so that what no loader fills (the sheets of absent cars) reads the same every race.
  each_buffer(Race.buffers, picture, cells, [](auto*& p, uint64_t size) {
    void* block = mem_alloc_or_die(size);
    std::memset(block, 0, size);
    p = static_cast<std::remove_reference_t<decltype(p)>>(block);
  });
}

void race_free_buffers() {
  // The list is walked for its pointers alone, so the sizes passed are 0. Clearing each pointer
  // makes a second call do nothing.
  each_buffer(Race.buffers, 0, 0, [](auto*& p, uint64_t) {
    if (p) mem_free(p);
    p = nullptr;
  });
}

// Sheets lie one after another by car, frames within a sheet by heading step. Neither argument is
// range-checked.
int32_t race_sprite_offset(int car, int32_t heading_step) {
  return static_cast<int32_t>(car * art::kCarSheetBytes + heading_step * art::kCarFrameBytes);
}

// Row -1 is the start of the block and row 200 its last 512 bytes: 202 x 512 = 103424.
uint8_t* race_back_row(int row) { return Race.buffers.back_buffer + kBackBufferLead + row * kBackBufferPitch; }

void race_build_trig_tables() {
  RaceBuffers& b = Race.buffers;
  const uint64_t bytes = uint64_t{kTrigEntries} * sizeof(int32_t);
  if (!b.cos_table) b.cos_table = static_cast<int32_t*>(mem_alloc_or_die(bytes));
  if (!b.sin_table) b.sin_table = static_cast<int32_t*>(mem_alloc_or_die(bytes));
  // The step is 0.0175 radians, a little more than a degree: the warp and the
  // transitions were tuned to that table.
  for (int i = 0; i < kTrigFilled; ++i) {
    // The cast truncates toward zero: entry 60 is 1.05 radians, giving 509 for the cosine and 888
    // for the sine.
    b.cos_table[i] = static_cast<int32_t>(1024.0 * std::cos(0.0175 * i));
    b.sin_table[i] = static_cast<int32_t>(1024.0 * std::sin(0.0175 * i));
  }
  b.cos_table[kTrigFilled] = b.sin_table[kTrigFilled] = 0;
}
