// Small race archives built with the format library's writers: one track
// ("TR" and a digit, 324 x 200), "ENGINE.BPA" and "IBFILES.BPA", every entry
// the race's loaders read. Each entry's plain image is kept so that a test or
// fuzz target can damage a field before the archive is packed and written.
// Header-only: the unit tests and the fuzz targets both use it.
#pragma once
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "format/bpa.h"
#include "format/bpk.h"
#include "format/bytes.h"
#include "format/race_art.h"
#include "format/track.h"

namespace race_images {

using Bytes = std::vector<uint8_t>;
namespace tf = track_format;
namespace art = race_art;

struct Entry {
  std::string name;
  Bytes plain;
  bool packed;
};

struct Archive {
  std::vector<Entry> entries;

  Entry* find(const std::string& name) {
    for (Entry& e : entries)
      if (e.name == name) return &e;
    return nullptr;
  }
  void add(const std::string& name, Bytes plain, bool packed) { entries.push_back({name, std::move(plain), packed}); }
  Bytes image() const {
    bpa_format::Writer w;
    for (const Entry& e : entries) w.add(e.name, e.packed ? bpk_format::encode(e.plain) : e.plain);
    return w.image();
  }
  void write(const std::filesystem::path& path) const {
    const Bytes bytes = image();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};

inline constexpr int kWidth = 324, kHeight = 200, kCheckpoints = 3;

// Pixel values that say where they came from: the track picture's are
// (x + 2y) & 255, the maps' (x ^ y) & 15, 1 + x % 3 and x % 17.
inline uint8_t picture_pixel(int x, int y) { return static_cast<uint8_t>((x + 2 * y) & 255); }
inline uint8_t terrain_cell(int x, int y) { return static_cast<uint8_t>((x ^ y) & 15); }
inline uint8_t checkpoint_cell(int cx, int) { return static_cast<uint8_t>(1 + cx % kCheckpoints); }
inline uint8_t edge_cell(int cx, int) { return static_cast<uint8_t>(cx % 17); }

inline Bytes palette(uint8_t seed) {
  Bytes p(tf::kPaletteBytes);
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>((i * 7 + seed) & 63);
  return p;
}

inline tf::TrackInfo track_info() {
  tf::TrackInfo info;
  info.width = kWidth;
  info.height = kHeight;
  info.checkpoints = kCheckpoints;
  for (uint32_t i = 0; i < tf::kGridPlaces; ++i) info.grid[i] = {40 + 20 * i, 100 + i, 24 + i};
  for (uint32_t i = 0; i < tf::kInfoSlots; ++i) info.slots[i] = {20 + 16 * i, 50 + 4 * i};
  info.slots[15] = {0, 0};
  for (uint32_t i = 0; i < tf::kPedestrians; ++i) info.pedestrians[i] = {10 + 10 * i, 150, i % 3, i % 4};
  return info;
}

inline Bytes map_image(int w, int h, uint8_t (*cell)(int, int)) {
  Bytes px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = cell(x, y);
  return tf::picture_image(w, h, {}, px);
}

inline Bytes remap(uint8_t add) {
  Bytes t(tf::kRemapBytes);
  for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<uint8_t>(i + add);
  return t;
}

inline std::vector<tf::Mesh> meshes() {
  tf::Mesh m;
  m.vertices = {{-512, -512, 200}, {512, -512, 200}, {0, 512, 256}};
  m.faces = {{0, 1, 2, 138}, {2, 1, 0, 40}};
  m.min_x = -512;
  m.max_x = 512;
  m.min_y = -512;
  m.max_y = 512;
  m.pos_x = 160;
  m.pos_y = 90;
  return {m, m};
}

// The texture block a track of this name carries, its last byte marked.
inline Bytes texture_block(const std::string& track) {
  Bytes block(tf::texture_block_bytes(track.c_str()));
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i % 251);
  if (!block.empty()) block.back() = 0xEE;
  return block;
}

inline Archive track_archive(const std::string& track) {
  Archive a;
  a.add(track + tf::kInfo, tf::encode_info(track_info()), false);
  Bytes px(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) px[static_cast<size_t>(y) * kWidth + x] = picture_pixel(x, y);
  a.add(track + tf::kPicture, tf::picture_image(kWidth, kHeight, palette(1), px), true);
  a.add(track + tf::kTerrain, map_image(kWidth, kHeight, terrain_cell), true);
  a.add(track + tf::kCheckpoints, map_image(kWidth / 4, kHeight / 4, checkpoint_cell), true);
  a.add(track + tf::kEdges, map_image(kWidth / 4, kHeight / 4, edge_cell), true);
  a.add(track + tf::kSkidTable, remap(1), false);
  a.add(track + tf::kTrailTable, remap(2), false);
  a.add(track + tf::kLightTable, remap(3), false);
  float speed[tf::kSectors], steer[tf::kSectors];
  int32_t avoid[tf::kSectors];
  for (int s = 0; s < tf::kSectors; ++s) {
    speed[s] = 0.5f + s / 1024.0f;
    steer[s] = 1.0f + s / 512.0f;
    avoid[s] = s % 17 - 3;
  }
  a.add(track + tf::kDriveTables, tf::encode_drive_tables(speed, steer), false);
  a.add(track + tf::kAvoidTable, tf::encode_avoid_table(avoid), false);
  a.add(track + tf::kShadows, tf::encode_shadows({{10, 20}, {30, 40}, {50, 60}, {70, 80}}, {{0, 1, 2}, {3, 2, 1}}),
        true);
  const Bytes block = texture_block(track);
  std::vector<tf::WallTexture> textures;
  if (!block.empty()) textures = {{8, 4, 100, 1000, 2000, 256, 0, 1}, {2, 2, 0, 0, 0, 128, 1, 0}};
  a.add(track + tf::kScenery, tf::encode_scenery(meshes(), textures, block), true);
  a.add(track + tf::kFlipPalette, palette(9), false);
  return a;
}

// Every sprite's first byte names it (100 + its index in the archive), the
// rest of each car sheet runs through values 0..39 so that the recoloured
// range 15..24 and its neighbours 14 and 25 all occur.
inline Bytes marked(size_t bytes, uint8_t mark) {
  Bytes b(bytes);
  for (size_t i = 0; i < bytes; ++i) b[i] = static_cast<uint8_t>(i % 40);
  b[0] = mark;
  return b;
}

inline std::vector<std::string> car_sheet_names() {
  std::vector<std::string> names;
  for (int m = 0; m < art::kCarModels; ++m) {
    names.push_back(std::string(art::kCarSheetNames[m]) + art::kPlainSheetSuffix);
    if (m != art::kFinalModel) names.push_back(std::string(art::kCarSheetNames[m]) + art::kSpikedSheetSuffix);
  }
  return names;
}

inline Archive engine_archive() {
  Archive a;
  uint8_t mark = 100;
  for (const std::string& name : car_sheet_names()) a.add(name, marked(art::kCarSheetBytes, mark++), true);
  const art::Sprite sprites[] = {art::kMine,      art::kExplosion,  art::kShots,    art::kObstacle,
                                 art::kObstacleTurned, art::kPedestrians, art::kSplatEven, art::kSplatOdd,
                                 art::kRocket1,   art::kRocket2,    art::kBurn,     art::kSmoke,
                                 art::kFinishAnim, art::kStartLights, art::kMessageBox};
  for (const art::Sprite& s : sprites) a.add(s.name, marked(s.bytes, mark++), true);
  for (const char* name : art::kFlameNames) a.add(name, marked(art::kFlame.bytes, mark++), true);
  a.add(art::kShadowTable, remap(4), false);
  return a;
}

// Panel pictures: every slice of a sliced picture starts with a mark of its
// own: the boards 10 + c (gun) and 20 + c (no gun), small boards 30 + c,
// damage slices 40 + 10 model + c, status bars 90 + c and 95 + c.
inline Archive panel_archive() {
  Archive a;
  Bytes boards(art::kBoardsBytes, 1);
  for (int c = 0; c < 4; ++c) {
    boards[c * art::kBoardBlockBytes] = static_cast<uint8_t>(10 + c);
    boards[c * art::kBoardBlockBytes + art::kLargeBoardBytes] = static_cast<uint8_t>(30 + c);
    boards[art::kGunlessBoardsAt + c * art::kLargeBoardBytes] = static_cast<uint8_t>(20 + c);
  }
  a.add(art::kBoards, boards, true);
  for (int m = 0; m < 6; ++m) {
    Bytes dam(art::kDamageBytes, 2);
    for (int c = 0; c < 4; ++c) dam[c * art::kDamageSliceBytes] = static_cast<uint8_t>(40 + 10 * m + c);
    a.add(art::kDamageNames[m], dam, true);
  }
  Bytes bar(art::kStatusBarBytes, 3);
  for (int c = 0; c < 4; ++c) {
    bar[c * art::kStatusBarSliceBytes] = static_cast<uint8_t>(90 + c);
    bar[art::kStatusBarGunlessAt + c * art::kStatusBarSliceBytes] = static_cast<uint8_t>(95 + c);
  }
  a.add(art::kStatusBar, bar, true);
  const art::Sprite sprites[] = {art::kWreckOverlay,  art::kBigDigits,  art::kTinyFont,   art::kPlaceNumbers,
                                 art::kOwnPosition,   art::kOtherPosition, art::kFinishFlag, art::kMineIcon,
                                 art::kDamageStrip};
  uint8_t mark = 200;
  for (const art::Sprite& s : sprites) a.add(s.name, marked(s.bytes, mark++), true);
  return a;
}

}  // namespace race_images
