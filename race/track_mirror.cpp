#include "race/track_mirror.h"

#include <algorithm>
#include <utility>

#include "format/race_art.h"
#include "race/race_buffers.h"
#include "race/race_world.h"

namespace {

namespace art = race_art;

// The wrapping forms of -v and a - b: file values are only checked where the
// race indexes with them, and a wild one must not overflow.
int32_t neg(int32_t v) { return static_cast<int32_t>(0u - static_cast<uint32_t>(v)); }
int32_t sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

void turn_car_sheets() {
  constexpr int kHalf = art::kCarFrames / 2;
  // Absent cars' sheets are turned too; the buffers start zeroed, so they hold
  // no leftovers of an earlier race.
  for (int car = 0; car < kRaceCars; ++car) {
    uint8_t* sheet = Race.buffers.car_sheets + car * art::kCarSheetBytes;
    util_reverse_bytes(sheet, static_cast<int32_t>(art::kCarSheetBytes));
    // Reversed whole, frame f holds old frame 95 - f; swapping within each half
    // makes it old frame (f + 48) mod 96: the opposite heading, turned around.
    for (int base : {0, kHalf})
      for (int f = 0; f < kHalf / 2; ++f)
        std::swap_ranges(sheet + (base + f) * art::kCarFrameBytes, sheet + (base + f + 1) * art::kCarFrameBytes,
                         sheet + (base + kHalf - 1 - f) * art::kCarFrameBytes);
  }
}

void turn_pedestrian_frames() {
  const int32_t frame = art::kPedestrians.width * art::kPedestrians.height;
  for (int f = 0; f < art::kPedestrians.frames; ++f) util_reverse_bytes(Race.buffers.pedestrians + f * frame, frame);
}

void turn_grid(int32_t w, int32_t h) {
  for (int i = 0; i < kRaceCars; ++i) {
    RaceCar& c = Race.cars[i];
    c.x = static_cast<float>(w - static_cast<int32_t>(c.x) - 1);
    c.y = static_cast<float>(h - static_cast<int32_t>(c.y) - 1);
    c.heading_step = (c.heading_step + kHeadingSteps / 2) % kHeadingSteps;
    c.heading = c.prev_heading = kDegreesPerStep * static_cast<float>(c.heading_step);
    c.sprite_offset = race_sprite_offset(i, c.heading_step);
  }
}

// Slots are centred on their place, pedestrians placed by the top-left corner
// of their 16 x 16 sprite; 0 marks an absent one and stays.
void turn_places(int32_t w, int32_t h) {
  for (int i = 0; i < kTrackBonusSlots; ++i) {
    BonusSlot& s = Race.slots[i];
    if (s.x > 0) s.x = w - 1 - s.x;
    if (s.y > 0) s.y = h - 1 - s.y;
  }
  const int32_t side = art::kPedestrians.width;
  for (Pedestrian& p : Race.peds) {
    if (p.x > 0) p.x = w - p.x - 1 - side;
    if (p.y > 0) p.y = h - p.y - 1 - side;
  }
}

void turn_scenery(int32_t w, int32_t h) {
  TrackShadows& sh = Race.shadows;
  for (int32_t p = 0; p < sh.point_count; ++p) {
    sh.shadow_x[p] = w - 1 - sh.shadow_x[p];
    sh.shadow_y[p] = h - 1 - sh.shadow_y[p];
  }
  for (int32_t i = 0; i < Race.mesh_count; ++i) {
    SceneryMesh& m = Race.meshes[i];
    for (int32_t k = 0; k < m.vertex_count && k < kMaxMeshVertices; ++k) {
      m.vx[k] = neg(m.vx[k]);
      m.vy[k] = neg(m.vy[k]);
    }
    const int32_t min_x = m.min_x, min_y = m.min_y;
    m.min_x = neg(m.max_x);
    m.max_x = neg(min_x);
    m.min_y = neg(m.max_y);
    m.max_y = neg(min_y);
    m.pos_x = sub(w - 1, m.pos_x);
    m.pos_y = sub(h - 1, m.pos_y);
  }
  for (int32_t i = 0; i < Race.texture_count; ++i) {
    WallTexture& t = Race.textures[i];
    // Positions and the texel size carry 8 fraction bits.
    const int64_t far_x = int64_t{w - 1} * 256 - t.tex_x - int64_t{t.tex_width} * t.texel_size;
    const int64_t far_y = int64_t{h - 1} * 256 - t.tex_y - int64_t{t.tex_height} * t.texel_size;
    t.tex_x = static_cast<int32_t>(static_cast<uint32_t>(far_x));
    t.tex_y = static_cast<int32_t>(static_cast<uint32_t>(far_y));
    // The loader has checked that the texels lie inside the texture block.
    util_reverse_bytes(Race.buffers.scenery_textures + t.tex_offset, t.tex_width * t.tex_height);
  }
}

}  // namespace

int32_t util_reverse_bytes(uint8_t* block, int32_t n) {
  if (n > 1) std::reverse(block, block + n);
  return n / 2;
}

void track_rotate_180() {
  const TrackHeader& t = Race.track;
  RaceBuffers& b = Race.buffers;
  const int32_t pixels = t.width * t.height, cells = t.map_width * t.map_height;
  util_reverse_bytes(b.track_picture, pixels);
  util_reverse_bytes(b.terrain_map, pixels);
  util_reverse_bytes(b.checkpoint_map, cells);
  util_reverse_bytes(b.edge_map, cells);
  turn_car_sheets();
  turn_pedestrian_frames();
  turn_grid(t.width, t.height);
  turn_places(t.width, t.height);
  turn_scenery(t.width, t.height);
}
