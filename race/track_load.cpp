/*
 * Fills the Race globals from the track's archive. track_load_info comes first: the sizes it
 * accepts give the pixel and cell counts by which the later loaders unpack. race_load_resources
 * then runs those loaders, with the picture ahead of the maps because the packed picture passes
 * through the terrain map's buffer. Header fields and drive factors that fail a check go to
 * load_problem with the archive and entry names. For a mirrored race only the palette is chosen
 * differently here; the picture and maps load as for the plain track.
 */
#include "race/track_load.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "format/bytes.h"
#include "race/race_loading.h"
#include "race/race_world.h"

namespace tf = track_format;

namespace {

bool in_range(uint32_t v, uint32_t lo, uint32_t hi) { return v >= lo && v <= hi; }

bool valid_size(uint32_t w, uint32_t h) {
  // The product is taken in 64 bits, so two large sides cannot wrap round to a small area that
  // passes.
  return in_range(w, tf::kMinWidth, tf::kMaxSide) && in_range(h, tf::kMinHeight, tf::kMaxSide) &&
         w % tf::kCellPixels == 0 && h % tf::kCellPixels == 0 && uint64_t{w} * h <= tf::kMaxPixels;
}

// A slot is off (x 0) or holds a whole pickup inside the picture.
bool valid_slot(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
  // Slots are centred on their place, so half a pickup must fit on each side. w and h must not be
  // below half, or the unsigned w - half wraps to a huge bound.
  const uint32_t half = tf::kSlotSide / 2;
  if (x == 0) return y < h;
  return in_range(x, half, w - half) && in_range(y, half, h - half);
}

// A pedestrian coordinate is 0 (none) or keeps the sprite inside the picture,
// on the plain track and turned by 180 degrees (w - x - 17) alike.
bool valid_pedestrian_coord(uint32_t v, uint32_t size) {
  // With a width of 1000 and a 16-pixel sprite the largest accepted value is 983, which turns to
  // 1000 - 983 - 17 = 0; one more would turn negative.
  return v == 0 || v + tf::kPedestrianSide + 1 <= size;
}

// The bit pattern may spell a NaN or an infinity, so the drive tables pass each result through
// sane.
float read_float(const uint8_t* p) {
  const uint32_t bits = bytes::get_u32le(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Fractions of top speed and steering factors the computer drivers can use.
constexpr float kMaxSpeedFraction = 2.0f;
constexpr float kMaxSteerFactor = 4.0f;

bool sane(float v, float hi) { return std::isfinite(v) && v >= 0.0f && v <= hi; }

}  // namespace

void track_load_info() {
  const std::string archive = race_track_archive(), entry = race_track_entry(tf::kInfo);
  uint8_t info[tf::kInfoBytes];
  load_raw_exact(archive, entry, info, sizeof info);
  auto field = [&](size_t at) { return bytes::get_u32le(info + at); };
  auto require = [&](bool ok) {
    if (!ok) load_problem(archive, entry);
  };
  const uint32_t w = field(tf::kInfoWidthAt), h = field(tf::kInfoHeightAt);
  const uint32_t checkpoints = field(tf::kInfoCheckpointsAt);
  require(valid_size(w, h));
  require(in_range(checkpoints, 1, tf::kMaxCheckpoints));

  TrackHeader& t = Race.track;
  t.width = static_cast<int32_t>(w);
  t.height = static_cast<int32_t>(h);
  t.checkpoints = static_cast<int32_t>(checkpoints);
  t.map_width = t.width >> tf::kCellShift;
  t.map_height = t.height >> tf::kCellShift;

  for (int i = 0; i < tf::kGridPlaces; ++i) {
    const size_t at = tf::kInfoGridAt + i * tf::kGridPlaceBytes;
    const uint32_t x = field(at), y = field(at + 4), step = field(at + 8);
    // The fields are unsigned, so a negative number in the file reads as a huge one and fails the
    // same upper-bound test.
    require(x < w && y < h && step < static_cast<uint32_t>(kHeadingSteps));
    RaceCar& c = Race.cars[i];
    c.x = static_cast<float>(x);
    c.y = static_cast<float>(y);
    c.heading_step = static_cast<int32_t>(step);
  }
  for (int i = 0; i < tf::kInfoSlots; ++i) {
    const size_t at = tf::kInfoSlotsAt + i * tf::kSlotBytes;
    const uint32_t x = field(at), y = field(at + 4);
    require(valid_slot(x, y, w, h));
    Race.slots[i].x = static_cast<int32_t>(x);
    Race.slots[i].y = static_cast<int32_t>(y);
  }
  for (int i = 0; i < tf::kPedestrians; ++i) {
    const size_t at = tf::kInfoPedestriansAt + i * tf::kPedestrianBytes;
    const uint32_t x = field(at), y = field(at + 4), type = field(at + 8), facing = field(at + 12);
    require(valid_pedestrian_coord(x, w) && valid_pedestrian_coord(y, h));
    require(type < static_cast<uint32_t>(tf::kPedestrianTypes) && facing < static_cast<uint32_t>(tf::kPedestrianFacings));
    // Resets the fields the file does not give, so nothing carries over from an earlier race.
    Race.peds[i] = Pedestrian{};
    Race.peds[i].x = static_cast<int32_t>(x);
    Race.peds[i].y = static_cast<int32_t>(y);
    Race.peds[i].type = static_cast<int32_t>(type);
    Race.peds[i].facing = static_cast<int32_t>(facing);
  }
}

void race_load_resources() {
  track_load_image();
  track_load_maps();
  race_load_car_sprites();
  race_load_effect_sprites();
  track_load_shadow_data();
  track_load_scenery();
  track_load_color_tables();
  track_load_drive_lines();
  race_load_gen_fla();
  race_load_gen_lam();
  race_load_gen_mes();
  race_load_panel_gfx();
}

void track_load_image() {
  const std::string archive = race_track_archive();
  const uint32_t pixels = static_cast<uint32_t>(Race.track.width) * static_cast<uint32_t>(Race.track.height);
  // The picture is the one entry larger than the staging buffer: it is read
  // into the terrain map, which it fills only after this.
  const PackedEntry e = load_packed_into(archive, race_track_entry(tf::kPicture), Race.buffers.terrain_map, pixels);
  // e still refers to packed bytes in the terrain map, so both the palette and the pixels must be
  // unpacked before track_load_maps overwrites it.
  unpack_exact(e, tf::kPictureHeadBytes, tf::kPaletteBytes, Race.palette);
  unpack_exact(e, tf::kPicturePixelsAt, pixels, Race.buffers.track_picture);
  if (!Race.state.race_mirrored) return;

  // A mirrored race replaces the picture's palette with the archive's flip palette, which a loose
  // file, if one can be opened, replaces in turn.
  load_raw_exact(archive, race_track_entry(tf::kFlipPalette), Race.palette, tf::kFlipPaletteBytes);
  const std::string loose = race_track_name() + tf::kLooseFlipPalette;
  if (FILE* f = std::fopen(loose.c_str(), "rb")) {
    // A loose palette too short to hold all 768 bytes is not used.
    uint8_t rgb[tf::kFlipPaletteBytes];
    // Read into rgb first, so a failed seek or a short read leaves the archive's palette whole.
    if (std::fseek(f, tf::kLooseFlipPaletteAt, SEEK_SET) == 0 && std::fread(rgb, 1, sizeof rgb, f) == sizeof rgb)
      std::memcpy(Race.palette, rgb, sizeof rgb);
    std::fclose(f);
  }
}

void track_load_maps() {
  const std::string archive = race_track_archive();
  const TrackHeader& t = Race.track;
  const uint32_t pixels = static_cast<uint32_t>(t.width) * static_cast<uint32_t>(t.height);
  const uint32_t cells = static_cast<uint32_t>(t.map_width) * static_cast<uint32_t>(t.map_height);
  // Terrain has one byte per pixel, the checkpoint and edge maps one per cell. Each entry is
  // unpacked before the next is staged, so they can share the staging buffer.
  unpack_exact(stage_packed(archive, race_track_entry(tf::kTerrain)), tf::kPicturePixelsAt, pixels,
               Race.buffers.terrain_map);
  unpack_exact(stage_packed(archive, race_track_entry(tf::kCheckpoints)), tf::kPicturePixelsAt, cells,
               Race.buffers.checkpoint_map);
  unpack_exact(stage_packed(archive, race_track_entry(tf::kEdges)), tf::kPicturePixelsAt, cells,
               Race.buffers.edge_map);
}

void track_load_color_tables() {
  const std::string archive = race_track_archive();
  RaceRemaps& r = Race.remaps;
  load_raw_exact(archive, race_track_entry(tf::kSkidTable), r.skid, tf::kRemapBytes);
  load_raw_exact(archive, race_track_entry(tf::kTrailTable), r.blood, tf::kRemapBytes);
  load_raw_exact(archive, race_track_entry(tf::kLightTable), r.light, tf::kRemapBytes);
  load_raw_exact(race_art::kEngineArchive, race_art::kShadowTable, r.shadow, race_art::kShadowTableBytes);
}

void track_load_drive_lines() {
  const std::string archive = race_track_archive();
  const std::string drive_entry = race_track_entry(tf::kDriveTables);
  uint8_t raw[tf::kDriveBytes];
  load_raw_exact(archive, drive_entry, raw, sizeof raw);
  DriveTables& d = Race.drive;
  for (int s = 0; s < tf::kSectors; ++s) {
    d.speed[s] = read_float(raw + 4 * s);
    d.steer[s] = read_float(raw + tf::kDriveSteerAt + 4 * s);
    if (!sane(d.speed[s], kMaxSpeedFraction) || !sane(d.steer[s], kMaxSteerFactor)) load_problem(archive, drive_entry);
  }
  // Copied after the loop, so the working factors start out as the checked ones.
  std::memcpy(d.steer_work, d.steer, sizeof d.steer_work);
  uint8_t avoid[tf::kAvoidBytes];
  load_raw_exact(archive, race_track_entry(tf::kAvoidTable), avoid, sizeof avoid);
  for (int s = 0; s < tf::kSectors; ++s) d.avoid[s] = bytes::get_i32le(avoid + 4 * s);
}
