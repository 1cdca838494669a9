// Track archives "TRn.BPA": every entry's layout, the limits of the race's
// fixed tables, and writers for the structured entries. Entry names are the
// track name ("TR1") followed by a suffix below. All fields little-endian.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace track_format {

// --- Archive and entry names -------------------------------------------------
inline constexpr int kTrackArchives = 10;  // "TR0".."TR9"; "TR0" is the final race
inline constexpr char kArchiveSuffix[] = ".BPA";
inline constexpr char kInfo[] = "-INF.BIN";
inline constexpr char kPicture[] = "-IMA.BPK";
inline constexpr char kTerrain[] = "-MAS.BPK";
inline constexpr char kCheckpoints[] = "-VAI.BPK";
inline constexpr char kEdges[] = "-LR1.BPK";
inline constexpr char kSkidTable[] = "-SKI.TAB";
inline constexpr char kTrailTable[] = "-BLO.TAB";
inline constexpr char kLightTable[] = "-LIT.TAB";
inline constexpr char kDriveTables[] = "-DRV.DAT";
inline constexpr char kAvoidTable[] = "-OHI.DAT";
inline constexpr char kShadows[] = "-SHA.BPK";
inline constexpr char kScenery[] = "-SCE.BPK";
inline constexpr char kFlipPalette[] = "-FLIP.PAL";
// Optional loose file in the working directory, not in the archive.
inline constexpr char kLooseFlipPalette[] = "-FLIP.SCX";
inline constexpr size_t kLooseFlipPaletteAt = 10;  // its 768 palette bytes start here

inline std::string entry_name(const std::string& track, const char* suffix) { return track + suffix; }

// --- BPK pictures of the track (-IMA, -MAS, -VAI, -LR1) ----------------------
// Expanded: a 10-byte head, a 768-byte palette (6-bit r, g, b), then the pixels.
inline constexpr size_t kPictureHeadBytes = 10;
inline constexpr size_t kPaletteBytes = 768;
inline constexpr size_t kPicturePixelsAt = kPictureHeadBytes + kPaletteBytes;  // 778
// The head's bytes are never read by the race; the writers store width and
// height there (16-bit) so a picture can be viewed on its own.
inline constexpr size_t kHeadWidthAt = 0, kHeadHeightAt = 2;

// W and H are multiples of 4 (the checkpoint and edge maps have one cell per 4 x 4 pixels).
inline constexpr int kCellShift = 2;
inline constexpr int kCellPixels = 4;
inline constexpr int kMinWidth = 324;   // wider than the 320-pixel view
inline constexpr int kMinHeight = 200;  // the view's height
// The largest track the race takes: each side, and the picture's pixel count.
inline constexpr int kMaxSide = 4096;
inline constexpr uint32_t kMaxPixels = 4u << 20;

// Terrain classes (low four bits of a terrain-map byte).
inline constexpr uint8_t kTerrainMask = 0x0F;
inline constexpr uint8_t kLastWallClass = 3;  // 0..3 walls
inline constexpr uint8_t kPlainClass = 15;    // plain surface, takes tyre marks

// Edge map values run 0..16 across the road; 8 is the middle band.
inline constexpr uint8_t kEdgeMax = 16;
inline constexpr uint8_t kEdgeMiddle = 8;

// --- "-INF.BIN" (raw, unsigned 32-bit fields) -------------------------------
inline constexpr size_t kInfoBytes = 508;
inline constexpr size_t kInfoWidthAt = 0;
inline constexpr size_t kInfoHeightAt = 4;
inline constexpr size_t kInfoCheckpointsAt = 8;
inline constexpr size_t kInfoGridAt = 12;
inline constexpr int kGridPlaces = 4;
inline constexpr size_t kGridPlaceBytes = 12;  // x, y, heading step
inline constexpr size_t kInfoSlotsAt = 60;
inline constexpr int kInfoSlots = 16;
inline constexpr size_t kSlotBytes = 8;  // x, y (slot centre)
inline constexpr size_t kInfoPedestriansAt = 188;
inline constexpr int kPedestrians = 20;
inline constexpr size_t kPedestrianBytes = 16;  // x, y (top-left of 16 x 16), type, facing
inline constexpr int kMaxCheckpoints = 255;
inline constexpr int kHeadingSteps = 96;  // 3.75 degrees a step
inline constexpr int kPedestrianTypes = 3;
inline constexpr int kPedestrianFacings = 4;
inline constexpr int kPedestrianSide = 16;
inline constexpr int kSlotSide = 16;  // pickups are 16 x 16, centred on the slot

// --- Raw tables --------------------------------------------------------------
inline constexpr size_t kRemapBytes = 256;      // -SKI, -BLO, -LIT (and "VARJO.TAB")
inline constexpr int kSectors = 256;            // driving sector = checkpoint-map byte
inline constexpr size_t kDriveBytes = 2048;     // 256 float32 speed fractions, then 256 steering factors
inline constexpr size_t kDriveSteerAt = 1024;
inline constexpr size_t kAvoidBytes = 1024;     // 256 int32 edge targets
inline constexpr size_t kFlipPaletteBytes = 768;

// --- "-SHA.BPK" stream -------------------------------------------------------
// A (points) at 0, B (triangles) at 4, then x[A], y[A], spare[A], a[B], b[B], c[B],
// every element 4 bytes.
inline constexpr int kMaxShadowPoints = 256;
inline constexpr int kMaxShadowTriangles = 256;
inline constexpr size_t kShadowCountsBytes = 8;
inline constexpr size_t shadow_stream_bytes(size_t points, size_t triangles) {
  return kShadowCountsBytes + 4 * (3 * points + 3 * triangles);
}

// --- "-SCE.BPK" stream -------------------------------------------------------
// Byte N, N mesh records, byte M, M wall-texture records, then the texture block.
inline constexpr int kMaxMeshes = 100;
inline constexpr int kMaxVertices = 75;
inline constexpr int kMaxFaces = 100;
inline constexpr int kMaxWallTextures = 100;

inline constexpr size_t kMeshBytes = 3152;
inline constexpr size_t kMeshVertexCountAt = 0;
inline constexpr size_t kMeshFaceCountAt = 4;
inline constexpr size_t kMeshVxAt = 8;
inline constexpr size_t kMeshVyAt = 308;
inline constexpr size_t kMeshVzAt = 608;
inline constexpr size_t kMeshMinXAt = 908;
inline constexpr size_t kMeshMaxXAt = 912;
inline constexpr size_t kMeshMinYAt = 916;
inline constexpr size_t kMeshMaxYAt = 920;
inline constexpr size_t kMeshFaceAAt = 924;
inline constexpr size_t kMeshFaceBAt = 1324;
inline constexpr size_t kMeshFaceCAt = 1724;
inline constexpr size_t kMeshFaceTypeAt = 2124;
inline constexpr size_t kMeshPosXAt = 2524;
inline constexpr size_t kMeshPosYAt = 2528;
// Work fields, rewritten every frame; their stored values are never used.
inline constexpr size_t kMeshRelXAt = 2532;
inline constexpr size_t kMeshRelYAt = 2536;
inline constexpr size_t kMeshProjXAt = 2540;
inline constexpr size_t kMeshProjYAt = 2840;
inline constexpr size_t kMeshOffScreenAt = 3140;
inline constexpr size_t kMeshSortKeyAt = 3144;
inline constexpr size_t kMeshSortMeshAt = 3148;
inline constexpr size_t kMeshStoredBytes = 2532;  // fields a track file supplies

// Fixed point of coordinates, bounds, depths and texture positions: 8 fraction bits.
inline constexpr int kFixOne = 256;
inline constexpr int kDepthPlane = 256;  // a corner on the track plane; smaller is higher

// Face types; any other value is a flat face of colour (value & 255).
inline constexpr int32_t kFaceSpeckled = 128;
inline constexpr int32_t kFaceShade1 = 129, kFaceShade2 = 130, kFaceShade3 = 131;
inline constexpr int32_t kFaceLit = 138;

inline constexpr size_t kWallTextureBytes = 44;
inline constexpr size_t kTexWidthAt = 0;
inline constexpr size_t kTexHeightAt = 4;
inline constexpr size_t kTexOffsetAt = 8;
inline constexpr size_t kTexXAt = 12;
inline constexpr size_t kTexYAt = 16;
inline constexpr size_t kTexelSizeAt = 20;
inline constexpr size_t kTexScreenXAt = 24;  // work
inline constexpr size_t kTexScreenYAt = 28;  // work
inline constexpr size_t kTexSpareAt = 32;
inline constexpr size_t kTexMeshAt = 36;
inline constexpr size_t kTexFaceAt = 40;

inline constexpr size_t kTextureBlockLarge = 390000;  // track digit 1 or 2
inline constexpr size_t kTextureBlockSmall = 300000;  // any other digit
inline constexpr size_t kTextureBlockMax = kTextureBlockLarge;
// The texture block a track name carries: by its third character.
inline constexpr size_t texture_block_bytes(const char* track_name) {
  char d = track_name[0] && track_name[1] ? track_name[2] : 0;
  if (d < '0' || d > '9') return 0;
  return d == '1' || d == '2' ? kTextureBlockLarge : kTextureBlockSmall;
}
inline constexpr size_t scenery_stream_bytes(size_t meshes, size_t textures, size_t block) {
  return 1 + meshes * kMeshBytes + 1 + textures * kWallTextureBytes + block;
}

// --- Writers -----------------------------------------------------------------
using Bytes = std::vector<uint8_t>;

struct GridPlace {
  uint32_t x, y, heading_step;
};
struct SlotPlace {
  uint32_t x, y;
};
struct PedestrianPlace {
  uint32_t x, y, type, facing;
};
struct TrackInfo {
  uint32_t width = 0, height = 0, checkpoints = 0;
  GridPlace grid[kGridPlaces] = {};
  SlotPlace slots[kInfoSlots] = {};
  PedestrianPlace pedestrians[kPedestrians] = {};
};
Bytes encode_info(const TrackInfo& info);

// A BPK picture's plain image: head, palette (768 bytes, or zeros when empty), pixels.
Bytes picture_image(int width, int height, const Bytes& palette, const Bytes& pixels);

struct ShadowPoint {
  int32_t x, y;
};
struct ShadowTriangle {
  int32_t a, b, c;
};
Bytes encode_shadows(const std::vector<ShadowPoint>& points, const std::vector<ShadowTriangle>& triangles);

struct MeshVertex {
  int32_t x, y, z;  // relative to the mesh position, 8 fraction bits; z is the depth
};
struct MeshFace {
  int32_t a, b, c, type;
};
struct Mesh {
  std::vector<MeshVertex> vertices;
  std::vector<MeshFace> faces;
  int32_t min_x = 0, max_x = 0, min_y = 0, max_y = 0;  // 8 fraction bits
  int32_t pos_x = 0, pos_y = 0;                        // track pixels
};
struct WallTexture {
  int32_t width, height, offset;  // texels; offset into the texture block
  int32_t x, y, texel_size;       // 8 fraction bits
  int32_t mesh, face;
};
Bytes encode_mesh(const Mesh& mesh);  // kMeshBytes; throws std::invalid_argument past the limits
Bytes encode_wall_texture(const WallTexture& texture);
// The whole stream; `block` must be exactly the size the track name selects.
Bytes encode_scenery(const std::vector<Mesh>& meshes, const std::vector<WallTexture>& textures, const Bytes& block);

Bytes encode_drive_tables(const float speed[kSectors], const float steer[kSectors]);
Bytes encode_avoid_table(const int32_t target[kSectors]);

}  // namespace track_format
