// The track's shadow triangles and its scenery: meshes, wall textures and the
// texture block, each read from its packed stream by parts.
#include <cstring>
#include <vector>

#include "format/bytes.h"
#include "race/race_loading.h"
#include "race/race_world.h"
#include "race/track_load.h"

namespace tf = track_format;

namespace {

uint32_t read_u32(const PackedEntry& e, uint32_t at) {
  uint8_t raw[4];
  unpack_exact(e, at, sizeof raw, raw);
  return bytes::get_u32le(raw);
}

// `n` 32-bit values from byte `at` of the stream.
void read_i32s(const PackedEntry& e, uint32_t at, int32_t* out, uint32_t n) {
  // Sized by the caller's count, so counts read from the stream are checked against their limits
  // before they get here.
  std::vector<uint8_t> raw(size_t{n} * 4);
  unpack_exact(e, at, n * 4, raw.data());
  for (uint32_t i = 0; i < n; ++i) out[i] = bytes::get_i32le(raw.data() + 4 * i);
}

// Upper bound excluded. Callers checking a count instead of an index pass the limit plus one.
bool index_below(int32_t v, int32_t n) { return v >= 0 && v < n; }

// Copies every slot of the fixed arrays, whatever the counts say, so it can run before the counts
// are checked. The per-frame fields stay 0 from the reset.
void parse_mesh(const uint8_t* r, SceneryMesh& m) {
  auto at = [&](size_t offset) { return bytes::get_i32le(r + offset); };
  m = SceneryMesh{};
  m.vertex_count = at(tf::kMeshVertexCountAt);
  m.face_count = at(tf::kMeshFaceCountAt);
  for (int v = 0; v < kMaxMeshVertices; ++v) {
    m.vx[v] = at(tf::kMeshVxAt + 4 * v);
    m.vy[v] = at(tf::kMeshVyAt + 4 * v);
    m.vz[v] = at(tf::kMeshVzAt + 4 * v);
  }
  m.min_x = at(tf::kMeshMinXAt);
  m.max_x = at(tf::kMeshMaxXAt);
  m.min_y = at(tf::kMeshMinYAt);
  m.max_y = at(tf::kMeshMaxYAt);
  for (int f = 0; f < kMaxMeshFaces; ++f) {
    m.face_a[f] = at(tf::kMeshFaceAAt + 4 * f);
    m.face_b[f] = at(tf::kMeshFaceBAt + 4 * f);
    m.face_c[f] = at(tf::kMeshFaceCAt + 4 * f);
    m.face_type[f] = at(tf::kMeshFaceTypeAt + 4 * f);
  }
  m.pos_x = at(tf::kMeshPosXAt);
  m.pos_y = at(tf::kMeshPosYAt);
}

bool valid_mesh(const SceneryMesh& m) {
  // The counts come first because the loops below use them to index the fixed arrays.
  if (!index_below(m.vertex_count, kMaxMeshVertices + 1) || !index_below(m.face_count, kMaxMeshFaces + 1))
    return false;
  // The projection scales by 256 / depth, so a depth must be positive: 256 leaves a corner in
  // place, 128 doubles its distance from the view centre.
  for (int v = 0; v < m.vertex_count; ++v)
    if (m.vz[v] <= 0) return false;
  // Face corners are used as vertex indices when lighting and drawing, so each must be below this
  // mesh's own count.
  for (int f = 0; f < m.face_count; ++f)
    if (!index_below(m.face_a[f], m.vertex_count) || !index_below(m.face_b[f], m.vertex_count) ||
        !index_below(m.face_c[f], m.vertex_count))
      return false;
  return true;
}

// The screen position is left 0 here; drawing works it out anew each time.
void parse_texture(const uint8_t* r, WallTexture& t) {
  auto at = [&](size_t offset) { return bytes::get_i32le(r + offset); };
  t = WallTexture{};
  t.tex_width = at(tf::kTexWidthAt);
  t.tex_height = at(tf::kTexHeightAt);
  t.tex_offset = at(tf::kTexOffsetAt);
  t.tex_x = at(tf::kTexXAt);
  t.tex_y = at(tf::kTexYAt);
  t.texel_size = at(tf::kTexelSizeAt);
  t.tex_mesh = at(tf::kTexMeshAt);
  t.tex_face = at(tf::kTexFaceAt);
}

// Its texels lie wholly inside the track's texture block.
bool valid_texture(const WallTexture& t, size_t block) {
  // Signs are tested before the casts below, since a negative value would turn into a huge
  // unsigned one.
  if (t.tex_width < 0 || t.tex_height < 0 || t.tex_offset < 0 || t.texel_size <= 0) return false;
  // The product needs 64 bits: 65536 x 65536 texels would come out as 0 in 32 bits and seem to
  // fit.
  const uint64_t end = uint64_t(t.tex_offset) + uint64_t(t.tex_width) * uint64_t(t.tex_height);
  return end <= block;
}

}  // namespace

void track_load_shadow_data() {
  const PackedEntry e = stage_packed(race_track_archive(), race_track_entry(tf::kShadows));
  TrackShadows& s = Race.shadows;
  // Read as unsigned, so a negative count shows up as a very large one and breaks the limit below.
  const uint32_t points = read_u32(e, 0), triangles = read_u32(e, 4);
  load_require(points <= uint32_t{kMaxShadowPoints} && triangles <= uint32_t{kMaxShadowTriangles}, e);
  s.point_count = static_cast<int32_t>(points);
  s.triangle_count = static_cast<int32_t>(triangles);
  uint32_t at = tf::kShadowCountsBytes;
  // The stream holds whole arrays one after another, each exactly as long as its count. With 10
  // points, y starts 40 bytes after x and z 80 bytes after it; the triangle arrays follow at 120.
  for (int32_t* array : {s.shadow_x, s.shadow_y, s.shadow_z}) {
    read_i32s(e, at, array, points);
    at += 4 * points;
  }
  for (int32_t* array : {s.tri_a, s.tri_b, s.tri_c}) {
    read_i32s(e, at, array, triangles);
    at += 4 * triangles;
  }
  // Compares with the track's size, so the track header has to be loaded before the shadows.
  for (int32_t p = 0; p < s.point_count; ++p)
    load_require(index_below(s.shadow_x[p], Race.track.width) && index_below(s.shadow_y[p], Race.track.height), e);
  for (int32_t t = 0; t < s.triangle_count; ++t)
    load_require(index_below(s.tri_a[t], s.point_count) && index_below(s.tri_b[t], s.point_count) &&
                     index_below(s.tri_c[t], s.point_count),
                 e);
}

// The stream is a mesh count byte, the mesh records, a texture count byte, the texture records and
// then the texels. The track name must be set and the texel buffer allocated before this runs.
void track_load_scenery() {
  const PackedEntry e = stage_packed(race_track_archive(), race_track_entry(tf::kScenery));
  uint8_t count = 0;
  unpack_exact(e, 0, 1, &count);
  // Checked before the count sizes a read or indexes Race.meshes.
  load_require(count <= kMaxMeshes, e);
  Race.mesh_count = count;
  uint32_t at = 1;
  if (count > 0) {
    std::vector<uint8_t> raw(size_t{count} * tf::kMeshBytes);
    unpack_exact(e, at, static_cast<uint32_t>(raw.size()), raw.data());
    for (int i = 0; i < count; ++i) {
      parse_mesh(raw.data() + i * tf::kMeshBytes, Race.meshes[i]);
      load_require(valid_mesh(Race.meshes[i]), e);
    }
    at += static_cast<uint32_t>(raw.size());
  }
  // The same variable now takes the texture count; with no meshes this is simply byte 1 of the
  // stream.
  unpack_exact(e, at, 1, &count);
  load_require(count <= kMaxWallTextures, e);
  Race.texture_count = count;
  at += 1;
  // The block's size follows from the track name and is not stored in the stream. It is needed
  // already here, to check that each texture's texels end inside the block.
  const size_t block = tf::texture_block_bytes(race_track_name().c_str());
  if (count > 0) {
    std::vector<uint8_t> raw(size_t{count} * tf::kWallTextureBytes);
    unpack_exact(e, at, static_cast<uint32_t>(raw.size()), raw.data());
    for (int i = 0; i < count; ++i) {
      parse_texture(raw.data() + i * tf::kWallTextureBytes, Race.textures[i]);
      load_require(valid_texture(Race.textures[i], block), e);
    }
    at += static_cast<uint32_t>(raw.size());
  }
  // By now the offset has passed both counts and all records, so it points at the first texel.
  unpack_exact(e, at, static_cast<uint32_t>(block), Race.buffers.scenery_textures);
}
