/*
 * Builds the uncompressed byte images of a track's structured archive entries in memory. Each
 * writer sizes a zero-filled buffer from the layout constants and stores little-endian fields at
 * fixed offsets, so whatever it does not write reads as zero. The picture, shadow, mesh, texture
 * and scenery writers check their input and throw std::invalid_argument instead of returning a
 * partial image. The scenery writer joins the mesh and wall-texture records into one stream and
 * makes the checks that need both lists.
 */
#include "format/track.h"

#include <cstring>
#include <stdexcept>

#include "format/bytes.h"

namespace track_format {

namespace {

// No bounds check: the caller must already have sized `out` to at least at + 4 bytes.
void put(Bytes& out, size_t at, uint32_t v) { bytes::put_u32le(out.data() + at, v); }
void put_i(Bytes& out, size_t at, int32_t v) { bytes::put_i32le(out.data() + at, v); }
void put_f(Bytes& out, size_t at, float v) {
  uint32_t bits;
  // Copies the float's bit pattern instead of converting its value: 1.0f is stored as 0x3F800000,
  // not as the integer 1.
  std::memcpy(&bits, &v, 4);
  put(out, at, bits);
}

}  // namespace

// Values go out exactly as given, so keeping coordinates, types and facings in range is up to the
// caller. The three tables adjoin without gaps: grid 12 + 4 * 12 = 60, slots 60 + 16 * 8 = 188,
// pedestrians 188 + 20 * 16 = 508, the entry's full size.
Bytes encode_info(const TrackInfo& info) {
  Bytes out(kInfoBytes, 0);
  put(out, kInfoWidthAt, info.width);
  put(out, kInfoHeightAt, info.height);
  put(out, kInfoCheckpointsAt, info.checkpoints);
  for (int i = 0; i < kGridPlaces; ++i) {
    size_t at = kInfoGridAt + i * kGridPlaceBytes;
    put(out, at, info.grid[i].x);
    put(out, at + 4, info.grid[i].y);
    put(out, at + 8, info.grid[i].heading_step);
  }
  for (int i = 0; i < kInfoSlots; ++i) {
    size_t at = kInfoSlotsAt + i * kSlotBytes;
    put(out, at, info.slots[i].x);
    put(out, at + 4, info.slots[i].y);
  }
  for (int i = 0; i < kPedestrians; ++i) {
    size_t at = kInfoPedestriansAt + i * kPedestrianBytes;
    put(out, at, info.pedestrians[i].x);
    put(out, at + 4, info.pedestrians[i].y);
    put(out, at + 8, info.pedestrians[i].type);
    put(out, at + 12, info.pedestrians[i].facing);
  }
  return out;
}

Bytes picture_image(int width, int height, const Bytes& palette, const Bytes& pixels) {
  // The signs are tested first because a negative side would turn into a huge size_t. The product
  // is taken in size_t so that large sides do not overflow int. One byte per pixel: 4 x 3 needs
  // exactly 12.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height)
    throw std::invalid_argument("picture: pixel count does not match its size");
  if (!palette.empty() && palette.size() != kPaletteBytes) throw std::invalid_argument("picture: palette size");
  // Only the head and palette are allocated here, so the pixels appended below start exactly at
  // kPicturePixelsAt. The 4 x 3 picture ends up 778 + 12 = 790 bytes long.
  Bytes out(kPicturePixelsAt, 0);
  bytes::put_u16le(out.data() + kHeadWidthAt, static_cast<uint16_t>(width));
  bytes::put_u16le(out.data() + kHeadHeightAt, static_cast<uint16_t>(height));
  if (!palette.empty()) std::memcpy(out.data() + kPictureHeadBytes, palette.data(), kPaletteBytes);
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

Bytes encode_shadows(const std::vector<ShadowPoint>& points, const std::vector<ShadowTriangle>& triangles) {
  if (points.size() > kMaxShadowPoints || triangles.size() > kMaxShadowTriangles)
    throw std::invalid_argument("shadows: more than 256 points or triangles");
  const size_t a = points.size(), b = triangles.size();
  for (const auto& t : triangles) {
    // With no points, any triangle fails here, since no index is below 0 points.
    for (int32_t k : {t.a, t.b, t.c}) {
      if (k < 0 || static_cast<size_t>(k) >= a) throw std::invalid_argument("shadows: corner index out of range");
    }
  }
  Bytes out(shadow_stream_bytes(a, b), 0);
  put(out, 0, static_cast<uint32_t>(a));
  put(out, 4, static_cast<uint32_t>(b));
  // Each coordinate and corner has an array of its own. `as` lies 8 * a past `ys` to step over
  // both y and the spare array, which stays zero. With 3 points and 1 triangle: xs 8, ys 20, as
  // 44, bs 48, cs 52, total 56.
  const size_t xs = kShadowCountsBytes, ys = xs + 4 * a, as = ys + 8 * a, bs = as + 4 * b, cs = bs + 4 * b;
  for (size_t i = 0; i < a; ++i) {
    put_i(out, xs + 4 * i, points[i].x);
    put_i(out, ys + 4 * i, points[i].y);
  }
  for (size_t i = 0; i < b; ++i) {
    put_i(out, as + 4 * i, triangles[i].a);
    put_i(out, bs + 4 * i, triangles[i].b);
    put_i(out, cs + 4 * i, triangles[i].c);
  }
  return out;
}

// The record has the same length for every mesh. Its arrays are spaced for the maximum counts (75
// x values of 4 bytes fill 8 to 307, so y starts at 308), which is why exceeding a limit would
// overwrite the next array. Unused elements and the work fields stay zero.
Bytes encode_mesh(const Mesh& mesh) {
  if (mesh.vertices.size() > kMaxVertices || mesh.faces.size() > kMaxFaces)
    throw std::invalid_argument("mesh: more than 75 corners or 100 faces");
  Bytes out(kMeshBytes, 0);
  put(out, kMeshVertexCountAt, static_cast<uint32_t>(mesh.vertices.size()));
  put(out, kMeshFaceCountAt, static_cast<uint32_t>(mesh.faces.size()));
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const MeshVertex& v = mesh.vertices[i];
    if (v.z <= 0) throw std::invalid_argument("mesh: depth must be positive");
    put_i(out, kMeshVxAt + 4 * i, v.x);
    put_i(out, kMeshVyAt + 4 * i, v.y);
    put_i(out, kMeshVzAt + 4 * i, v.z);
  }
  // The bounds are copied, not computed from the corners, so whoever changes the vertices must
  // update them too.
  put_i(out, kMeshMinXAt, mesh.min_x);
  put_i(out, kMeshMaxXAt, mesh.max_x);
  put_i(out, kMeshMinYAt, mesh.min_y);
  put_i(out, kMeshMaxYAt, mesh.max_y);
  for (size_t i = 0; i < mesh.faces.size(); ++i) {
    const MeshFace& f = mesh.faces[i];
    for (int32_t k : {f.a, f.b, f.c}) {
      if (k < 0 || static_cast<size_t>(k) >= mesh.vertices.size())
        throw std::invalid_argument("mesh: corner index out of range");
    }
    put_i(out, kMeshFaceAAt + 4 * i, f.a);
    put_i(out, kMeshFaceBAt + 4 * i, f.b);
    put_i(out, kMeshFaceCAt + 4 * i, f.c);
    put_i(out, kMeshFaceTypeAt + 4 * i, f.type);
  }
  put_i(out, kMeshPosXAt, mesh.pos_x);
  put_i(out, kMeshPosYAt, mesh.pos_y);
  return out;
}

// Checks only what one record can show by itself; whether its mesh, face and texels exist is
// tested in encode_scenery, which has the lists.
Bytes encode_wall_texture(const WallTexture& t) {
  if (t.width <= 0 || t.height <= 0 || t.offset < 0 || t.texel_size <= 0)
    throw std::invalid_argument("wall texture: size, offset or texel size");
  Bytes out(kWallTextureBytes, 0);
  put_i(out, kTexWidthAt, t.width);
  put_i(out, kTexHeightAt, t.height);
  put_i(out, kTexOffsetAt, t.offset);
  put_i(out, kTexXAt, t.x);
  put_i(out, kTexYAt, t.y);
  put_i(out, kTexelSizeAt, t.texel_size);
  put_i(out, kTexMeshAt, t.mesh);
  put_i(out, kTexFaceAt, t.face);
  return out;
}

Bytes encode_scenery(const std::vector<Mesh>& meshes, const std::vector<WallTexture>& textures, const Bytes& block) {
  if (meshes.size() > kMaxMeshes || textures.size() > kMaxWallTextures)
    throw std::invalid_argument("scenery: more than 100 meshes or wall textures");
  Bytes out;
  // The exact final size, so appending never reallocates: 2 meshes and 3 textures take 1 + 6304 +
  // 1 + 132 = 6438 bytes plus the block.
  out.reserve(scenery_stream_bytes(meshes.size(), textures.size(), block.size()));
  // The limit of 100 checked above keeps this count within its single byte.
  out.push_back(static_cast<uint8_t>(meshes.size()));
  for (const Mesh& m : meshes) {
    Bytes rec = encode_mesh(m);
    out.insert(out.end(), rec.begin(), rec.end());
  }
  out.push_back(static_cast<uint8_t>(textures.size()));
  for (const WallTexture& t : textures) {
    // The order matters: t.mesh must be proven valid before it indexes `meshes` to get the face
    // count.
    if (t.mesh < 0 || static_cast<size_t>(t.mesh) >= meshes.size() || t.face < 0 ||
        static_cast<size_t>(t.face) >= meshes[t.mesh].faces.size())
      throw std::invalid_argument("wall texture: mesh or face out of range");
    // Texels take one byte each: offset 100 with 64 x 32 texels needs a block of at least 2148
    // bytes. Negative offsets and sizes are turned away by encode_wall_texture before the record
    // is appended.
    if (static_cast<size_t>(t.offset) + static_cast<size_t>(t.width) * t.height > block.size())
      throw std::invalid_argument("wall texture: texels past the texture block");
    Bytes rec = encode_wall_texture(t);
    out.insert(out.end(), rec.begin(), rec.end());
  }
  out.insert(out.end(), block.begin(), block.end());
  return out;
}

// Two parallel tables indexed by sector: sector 10 has its speed at byte 40 and its steering
// factor at 1024 + 40 = 1064.
Bytes encode_drive_tables(const float speed[kSectors], const float steer[kSectors]) {
  Bytes out(kDriveBytes, 0);
  for (int s = 0; s < kSectors; ++s) {
    put_f(out, 4 * s, speed[s]);
    put_f(out, kDriveSteerAt + 4 * s, steer[s]);
  }
  return out;
}

Bytes encode_avoid_table(const int32_t target[kSectors]) {
  Bytes out(kAvoidBytes, 0);
  for (int s = 0; s < kSectors; ++s) put_i(out, 4 * s, target[s]);
  return out;
}

}  // namespace track_format
