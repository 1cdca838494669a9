// The race's track loaders, entered as the race set-up calls them, on track
// archives damaged by the input: fields overwritten, entries cut short or
// replaced, packed streams replaced by raw bytes. A load either ends with the
// archive's fatal message or leaves every count and index within its table.
//
// Input: byte 0 chooses the track (bits 0-1: "TRX" without a texture block,
// "TR8", or "TR1" with the large one), a mirrored race (bit 2, the track then turned), a gun on the
// local car (bit 3) and whether the shared sprites and panel pictures load as
// well (bits 4-6 all set; they do not depend on the input and cost most of the time).
// Then patches of 8 bytes: entry, operation, 16-bit offset, 32-bit value.
// Operation 2 replaces the entry's plain image with the rest of the input,
// 3 its packed bytes.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <map>
#include <string>

#include "../support/race_images.h"
#include "core/console.h"
#include "core/heap.h"
#include "format/bytes.h"
#include "race/car_params.h"
#include "race/race_buffers.h"
#include "race/race_world.h"
#include "race/track_load.h"
#include "race/track_mirror.h"

namespace {

namespace ri = race_images;
namespace tf = track_format;

struct Exited {};
void quiet(const char*, size_t) {}
void throw_exit(int) { throw Exited{}; }

std::string g_dir;
void remove_dir() {
  std::error_code ec;
  std::filesystem::remove_all(g_dir, ec);
}

// A scratch directory holding the shared archives, removed when the fuzzer exits.
// The loaders open their archives in the working directory; the fuzzer's own
// paths stay relative to where it started, so the scratch directory is the
// working directory only while one input runs.
class InScratchDir {
 public:
  InScratchDir() {
    if (g_dir.empty()) {
      char tmpl[] = "/tmp/fuzz_track_XXXXXX";
      if (!mkdtemp(tmpl)) std::abort();
      g_dir = tmpl;
      std::atexit(remove_dir);
      ri::engine_archive().write(g_dir + "/" + race_art::kEngineArchive);
      ri::panel_archive().write(g_dir + "/" + race_art::kPanelArchive);
    }
    if (!getcwd(old_, sizeof old_) || chdir(g_dir.c_str()) != 0) std::abort();
  }
  ~InScratchDir() {
    if (chdir(old_) != 0) std::abort();
  }

 private:
  char old_[4096];
};

struct Base {
  ri::Archive archive;
  std::map<std::string, ri::Bytes> packed;  // each packed entry, packed once
};

const Base& base(const std::string& track) {
  static std::map<std::string, Base> bases;
  auto it = bases.find(track);
  if (it != bases.end()) return it->second;
  Base& b = bases[track];
  b.archive = ri::track_archive(track);
  for (const ri::Entry& e : b.archive.entries)
    if (e.packed) b.packed[e.name] = bpk_format::encode(e.plain);
  return b;
}

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool below(int32_t v, int32_t n) { return v >= 0 && v < n; }

// What every later race step relies on after a load that did not end the program.
void check_loaded_track(size_t block) {
  const TrackHeader& t = Race.track;
  check(t.width >= tf::kMinWidth && t.height >= tf::kMinHeight && t.width % 4 == 0 && t.height % 4 == 0);
  check(uint64_t(t.width) * uint64_t(t.height) <= tf::kMaxPixels);
  check(t.checkpoints >= 1 && t.checkpoints <= 255);
  for (const RaceCar& c : Race.cars) check(below(c.heading_step, kHeadingSteps) && c.x < t.width && c.y < t.height);
  for (int i = 0; i < kTrackBonusSlots; ++i) {
    const BonusSlot& s = Race.slots[i];
    if (s.x > 0) check(s.x >= 8 && s.x + 8 <= t.width && s.y >= 8 && s.y + 8 <= t.height);
  }
  for (const Pedestrian& p : Race.peds) {
    check(below(p.type, 3) && below(p.facing, 4));
    check(p.x + 17 <= t.width && p.y + 17 <= t.height);
  }
  check(below(Race.mesh_count, kMaxMeshes + 1) && below(Race.texture_count, kMaxWallTextures + 1));
  for (int i = 0; i < Race.mesh_count; ++i) {
    const SceneryMesh& m = Race.meshes[i];
    check(below(m.vertex_count, kMaxMeshVertices + 1) && below(m.face_count, kMaxMeshFaces + 1));
    for (int v = 0; v < m.vertex_count; ++v) check(m.vz[v] > 0);
    for (int f = 0; f < m.face_count; ++f)
      check(below(m.face_a[f], m.vertex_count) && below(m.face_b[f], m.vertex_count) &&
            below(m.face_c[f], m.vertex_count));
  }
  for (int i = 0; i < Race.texture_count; ++i) {
    const WallTexture& w = Race.textures[i];
    check(w.texel_size > 0 && w.tex_offset >= 0 && w.tex_width >= 0 && w.tex_height >= 0);
    check(uint64_t(w.tex_offset) + uint64_t(w.tex_width) * uint64_t(w.tex_height) <= block);
  }
  const TrackShadows& s = Race.shadows;
  check(below(s.point_count, kMaxShadowPoints + 1) && below(s.triangle_count, kMaxShadowTriangles + 1));
  for (int i = 0; i < s.triangle_count; ++i)
    check(below(s.tri_a[i], s.point_count) && below(s.tri_b[i], s.point_count) && below(s.tri_c[i], s.point_count));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  InScratchDir scratch;
  console_set_sink(quiet);
  sys_set_exit_hook(throw_exit);

  const char* const kTracks[4] = {"TRX", "TRX", "TR8", "TR1"};
  const std::string track = kTracks[data[0] & 3];
  const bool shared = (data[0] & 0x70) == 0x70;
  const Base& b = base(track);
  ri::Archive archive = b.archive;
  std::map<std::string, ri::Bytes> raw_packed;
  size_t pos = 1;
  while (pos + 8 <= size) {
    const size_t which = data[pos] % archive.entries.size();
    const uint8_t op = data[pos + 1] % 4;
    const size_t at = bytes::get_u16le(data + pos + 2);
    const uint32_t value = bytes::get_u32le(data + pos + 4);
    pos += 8;
    ri::Entry& e = archive.entries[which];
    if (op == 0 && !e.plain.empty()) {
      const size_t k = at % e.plain.size();
      for (size_t i = 0; i < 4 && k + i < e.plain.size(); ++i) e.plain[k + i] = static_cast<uint8_t>(value >> (8 * i));
    } else if (op == 1) {
      e.plain.resize(std::max<size_t>(1, at % (e.plain.size() + 1)));
    } else if (op == 2 || op == 3) {
      ri::Bytes rest(data + pos, data + size);
      if (rest.empty()) rest.push_back(0);
      if (op == 2) e.plain = rest;
      else raw_packed[e.name] = rest;
      pos = size;
    }
  }
  bpa_format::Writer w;
  for (size_t i = 0; i < archive.entries.size(); ++i) {
    const ri::Entry& e = archive.entries[i];
    const ri::Entry& orig = b.archive.entries[i];
    auto raw = raw_packed.find(e.name);
    if (raw != raw_packed.end()) w.add(e.name, raw->second);
    else if (!e.packed) w.add(e.name, e.plain);
    else if (e.plain == orig.plain) w.add(e.name, b.packed.at(e.name));
    else w.add(e.name, bpk_format::encode(e.plain));
  }
  {
    const ri::Bytes image = w.image();
    FILE* f = std::fopen((track + ".BPA").c_str(), "wb");
    if (!f) return 0;
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
  }

  race_world_clear();
  std::memset(RaceEntries, 0, sizeof RaceEntries);
  for (int i = 0; i < kRaceCars; ++i) RaceEntries[i].model = i;
  RaceEntries[0].mirrored = (data[0] >> 2) & 1;
  RaceEntries[2].weapons = (data[0] >> 3) & 1;
  std::snprintf(RaceSetupIn.track_name, sizeof RaceSetupIn.track_name, "%s", track.c_str());
  Race.state.car_count = kRaceCars;
  Race.state.local_car = 2;
  try {
    race_build_car_params();
    track_load_info();
    race_alloc_buffers();
    race_build_trig_tables();
    if (shared) {
      race_load_resources();
    } else {
      // The loaders of race_load_resources that read the track's own archive, in its order.
      track_load_image();
      track_load_maps();
      track_load_shadow_data();
      track_load_scenery();
      track_load_color_tables();
      track_load_drive_lines();
    }
    race_init_car_objects();
    check_loaded_track(tf::texture_block_bytes(track.c_str()));
    if (Race.state.race_mirrored) {
      // Turned around, whatever the scenery's numbers: every place stays on the track.
      track_rotate_180();
      const TrackHeader& t = Race.track;
      for (const RaceCar& c : Race.cars) check(c.x >= 0 && c.x < t.width && c.y >= 0 && c.y < t.height);
      for (int i = 0; i < kTrackBonusSlots; ++i)
        check(below(Race.slots[i].x, t.width) && below(Race.slots[i].y, t.height));
      for (const Pedestrian& p : Race.peds) check(p.x >= 0 && p.x + 17 <= t.width && p.y >= 0 && p.y + 17 <= t.height);
      const TrackShadows& s = Race.shadows;
      for (int i = 0; i < s.point_count; ++i) check(below(s.shadow_x[i], t.width) && below(s.shadow_y[i], t.height));
    }
  } catch (const Exited&) {
  }
  race_world_clear();
  return 0;
}
