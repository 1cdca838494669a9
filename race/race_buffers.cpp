#include "race/race_buffers.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "core/heap.h"
#include "race/race_world.h"

namespace {

// Buffer sizes of the sprites and pictures the race loads.
constexpr uint32_t kCarFrameBytes = 40 * 40;
constexpr uint32_t kCarSheetBytes = 96 * kCarFrameBytes;
constexpr uint32_t kSceneryTextureBytes = 390000;
constexpr uint32_t kWinnerAnimBytes = 307200, kStartLightsBytes = 14400, kMessageBoxBytes = 15504;
constexpr uint32_t kDamageSliderBytes = 576, kPanelRasterBytes = 2048, kGoalDigitsBytes = 616, kMineIconBytes = 48;
constexpr uint32_t kFlameBytes = 3072, kMineSpriteBytes = 320, kMineExplosionBytes = 1536, kSparksBytes = 1152;
constexpr uint32_t kObstacleBytes = 2048, kPedestrianSheetBytes = 9216, kSplatBytes = 2048, kBoostFlameBytes = 6144;
constexpr uint32_t kWreckFireBytes = 2048, kSmokeBytes = 192;

// Calls f(buffer pointer, size) for every buffer of the race, in one list so
// that allocation and release cannot drift apart.
template <typename F>
void each_buffer(RaceBuffers& b, uint64_t picture, uint64_t cells, F&& f) {
  f(b.track_picture, picture);
  f(b.terrain_map, picture);
  f(b.checkpoint_map, cells);
  f(b.edge_map, cells);
  f(b.scenery_textures, kSceneryTextureBytes);
  f(b.back_buffer, kBackBufferBytes);
  f(b.car_sheets, uint64_t{kRaceCars} * kCarSheetBytes);
  f(b.winner_anim, kWinnerAnimBytes);
  f(b.start_lights, kStartLightsBytes);
  f(b.message_box, kMessageBoxBytes);
  f(b.message_box_work, kMessageBoxBytes);
  f(b.damage_slider, kDamageSliderBytes);
  f(b.panel_raster, kPanelRasterBytes);
  f(b.goal_digits, kGoalDigitsBytes);
  f(b.mine_icon, kMineIconBytes);
  for (uint8_t*& p : b.flames) f(p, kFlameBytes);
  f(b.mine_sprite, kMineSpriteBytes);
  f(b.mine_explosion, kMineExplosionBytes);
  f(b.sparks, kSparksBytes);
  f(b.obstacle, kObstacleBytes);
  f(b.pedestrians, kPedestrianSheetBytes);
  for (uint8_t*& p : b.splats) f(p, kSplatBytes);
  for (uint8_t*& p : b.boost_flames) f(p, kBoostFlameBytes);
  f(b.wreck_fire, kWreckFireBytes);
  f(b.smoke, kSmokeBytes);
  f(b.cos_table, uint64_t{kTrigEntries} * sizeof(int32_t));
  f(b.sin_table, uint64_t{kTrigEntries} * sizeof(int32_t));
}

}  // namespace

void race_alloc_buffers() {
  const TrackInfo& t = Race.track;
  const uint64_t picture = uint64_t(uint32_t(t.width)) * uint32_t(t.height);
  const uint64_t cells = uint64_t(uint32_t(t.map_width)) * uint32_t(t.map_height);
  race_free_buffers();
  each_buffer(Race.buffers, picture, cells, [](auto*& p, uint64_t size) {
    p = static_cast<std::remove_reference_t<decltype(p)>>(mem_alloc_or_die(size));
  });
}

void race_free_buffers() {
  each_buffer(Race.buffers, 0, 0, [](auto*& p, uint64_t) {
    if (p) mem_free(p);
    p = nullptr;
  });
}

int32_t race_sprite_offset(int car, int32_t heading_step) {
  return static_cast<int32_t>(car * kCarSheetBytes + heading_step * kCarFrameBytes);
}

uint8_t* race_back_row(int row) { return Race.buffers.back_buffer + kBackBufferLead + row * kBackBufferPitch; }

void race_build_trig_tables() {
  RaceBuffers& b = Race.buffers;
  const uint64_t bytes = uint64_t{kTrigEntries} * sizeof(int32_t);
  if (!b.cos_table) b.cos_table = static_cast<int32_t*>(mem_alloc_or_die(bytes));
  if (!b.sin_table) b.sin_table = static_cast<int32_t*>(mem_alloc_or_die(bytes));
  // The step is 0.0175 radians, a little more than a degree: the warp and the
  // transitions were tuned to that table.
  for (int i = 0; i < kTrigFilled; ++i) {
    b.cos_table[i] = static_cast<int32_t>(1024.0 * std::cos(0.0175 * i));
    b.sin_table[i] = static_cast<int32_t>(1024.0 * std::sin(0.0175 * i));
  }
  b.cos_table[kTrigFilled] = b.sin_table[kTrigFilled] = 0;
}
