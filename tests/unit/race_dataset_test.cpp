// The generated race data as the race will read it: every entry found and
// expanded by the game's own archive reader and unpacker to the exact size the
// race loads, and the tracks laid out so that cars can start and lap.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/bpa.h"
#include "core/bpk.h"
#include "format/bytes.h"
#include "format/race_art.h"
#include "format/track.h"
#include "test_support.h"

namespace {

namespace tf = track_format;
namespace ra = race_art;
using Bytes = std::vector<uint8_t>;

// An entry's bytes, read with the game's archive reader (empty when missing).
Bytes entry(const std::string& archive, const std::string& name) {
  // An archive that cannot be opened gives the same empty result as a missing entry, so a caller's
  // size check catches both.
  std::string path = (data_set_dir() / archive).string();
  BpaArchive* a = bpa_open(path.c_str());
  if (!a) return {};
  bpa_seek_entry(a, name.c_str());
  Bytes out(bpa_current_size(a));
  if (!out.empty()) bpa_read_current(a, out.data());
  bpa_close(a);
  return out;
}

// Expands a packed entry with the game's unpacker; it must end exactly at `size`.
Bytes expand(const std::string& archive, const std::string& name, size_t size, size_t packed_limit = kBpaStagingBytes) {
  Bytes packed = entry(archive, name);
  EXPECT_FALSE(packed.empty()) << archive << " " << name;
  EXPECT_LE(packed.size(), packed_limit) << name;
  // One spare byte lets an entry that is too long show itself: a stream that should give 1000
  // bytes but holds more can reach 1001 and fail the size check, where a buffer of exactly 1000
  // would hide the excess.
  Bytes out(size + 1);
  uint32_t n = bpk_unpack(out.data(), static_cast<uint32_t>(out.size()), packed.data(), packed.size());
  EXPECT_EQ(bpk_last_result(), kBpkEnded) << name;
  EXPECT_EQ(n, size) << name;
  // The spare byte goes, and after a failed expectation the callers still get exactly `size`
  // bytes, so their fixed offsets stay inside the vector.
  out.resize(size);
  return out;
}

// Neither reader checks the offset against the vector's length; the caller must know that four
// bytes are there.
int32_t i32(const Bytes& b, size_t at) { return bytes::get_i32le(b.data() + at); }
float f32(const Bytes& b, size_t at) {
  float v;
  // Copied byte by byte because the offset need not be aligned for a float; the bytes are taken in
  // the machine's own order.
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

struct Track {
  std::string name, archive;
  int w = 0, h = 0, zones = 0;
  Bytes info, picture, palette, terrain, checkpoints, edges;
  int cw() const { return w >> 2; }
  uint8_t cls(int x, int y) const {
    // The mask applies to the stored byte only. A point outside the picture answers the plain
    // class instead of reading past the map, so a check that wants plain ground has to test the
    // bounds separately.
    return x < 0 || y < 0 || x >= w || y >= h ? tf::kPlainClass : terrain[static_cast<size_t>(y) * w + x] & tf::kTerrainMask;
  }
  // One cell covers 4 x 4 pixels: pixel (10, 5) is cell (2, 1), at index cw() + 2. Unlike cls()
  // this has no bounds check, so the point must lie inside the picture.
  uint8_t zone(int x, int y) const { return checkpoints[static_cast<size_t>(y >> 2) * cw() + (x >> 2)]; }
};

Track load_track(int digit) {
  Track t;
  t.name = "TR" + std::to_string(digit);
  t.archive = t.name + tf::kArchiveSuffix;
  t.info = entry(t.archive, t.name + tf::kInfo);
  EXPECT_EQ(t.info.size(), tf::kInfoBytes) << t.name;
  // Without a full info entry the size fields below cannot be relied on, so the track goes back
  // with zero size and empty maps.
  if (t.info.size() != tf::kInfoBytes) return t;
  t.w = i32(t.info, tf::kInfoWidthAt);
  t.h = i32(t.info, tf::kInfoHeightAt);
  t.zones = i32(t.info, tf::kInfoCheckpointsAt);
  // The two sizes decide what each stream must expand to. A 640 x 400 picture has 256000 pixels
  // and 160 x 100 = 16000 cells. The casts make the products size_t rather than int.
  const size_t pixels = static_cast<size_t>(t.w) * t.h, cells = static_cast<size_t>(t.w >> 2) * (t.h >> 2);
  // The race reads the packed picture straight into the W x H terrain buffer.
  Bytes ima = expand(t.archive, t.name + tf::kPicture, tf::kPicturePixelsAt + pixels, pixels);
  // The expanded picture is a head, then the palette, then the pixels; the palette is whatever
  // lies between the two offsets.
  t.palette.assign(ima.begin() + tf::kPictureHeadBytes, ima.begin() + tf::kPicturePixelsAt);
  t.picture.assign(ima.begin() + tf::kPicturePixelsAt, ima.end());
  // The three maps carry a prefix of the same length as the picture's head and palette; it is
  // dropped so that index 0 is the top left pixel or cell.
  auto body = [](Bytes b) { return Bytes(b.begin() + tf::kPicturePixelsAt, b.end()); };
  t.terrain = body(expand(t.archive, t.name + tf::kTerrain, tf::kPicturePixelsAt + pixels));
  t.checkpoints = body(expand(t.archive, t.name + tf::kCheckpoints, tf::kPicturePixelsAt + cells));
  t.edges = body(expand(t.archive, t.name + tf::kEdges, tf::kPicturePixelsAt + cells));
  return t;
}

// Every track archive, loaded once for the whole suite.
const std::vector<Track>& tracks() {
  // Loaded on the first call, so a failed expectation inside load_track() is reported under
  // whichever test asks for the tracks first, and later tests get the same vector without a second
  // report.
  static const std::vector<Track> all = [] {
    std::vector<Track> v;
    for (int d = 0; d < tf::kTrackArchives; ++d) v.push_back(load_track(d));
    return v;
  }();
  return all;
}

TEST(RaceDataset, TrackFilesExpandToWhatTheRaceLoads) {
  for (const Track& t : tracks()) {
    SCOPED_TRACE(t.name);
    ASSERT_EQ(t.picture.size(), static_cast<size_t>(t.w) * t.h);
    EXPECT_EQ(t.w % 4, 0);
    EXPECT_EQ(t.h % 4, 0);
    EXPECT_GE(t.w, tf::kMinWidth);
    EXPECT_GE(t.h, tf::kMinHeight);
    EXPECT_GE(t.zones, 1);
    EXPECT_LE(t.zones, tf::kMaxCheckpoints);
    for (const char* table : {tf::kSkidTable, tf::kTrailTable, tf::kLightTable})
      EXPECT_EQ(entry(t.archive, t.name + table).size(), tf::kRemapBytes) << table;
    EXPECT_EQ(entry(t.archive, t.name + tf::kFlipPalette).size(), tf::kFlipPaletteBytes);
    Bytes drive = entry(t.archive, t.name + tf::kDriveTables), avoid = entry(t.archive, t.name + tf::kAvoidTable);
    // These two stop the test instead of just noting a failure, because the sector loop reads both
    // entries by offset without further checks.
    ASSERT_EQ(drive.size(), tf::kDriveBytes);
    ASSERT_EQ(avoid.size(), tf::kAvoidBytes);
    for (int s = 0; s < tf::kSectors; ++s) {
      // The drive entry holds two float arrays one after the other, all speeds and then all
      // steering values, so a sector's pair lies kDriveSteerAt bytes apart.
      float speed = f32(drive, 4 * s), steer = f32(drive, tf::kDriveSteerAt + 4 * s);
      EXPECT_TRUE(std::isfinite(speed) && speed > 0.2f && speed <= 1.5f) << "sector " << s;
      EXPECT_TRUE(std::isfinite(steer) && steer >= 0.5f && steer <= 2.0f) << "sector " << s;
      int32_t target = i32(avoid, 4 * s);
      EXPECT_TRUE(target >= 0 && target <= tf::kEdgeMax) << "sector " << s;
    }

    // Shadows: counts within the tables, corners among the points.
    Bytes sha_head = entry(t.archive, t.name + tf::kShadows);
    // The stream's full length depends on two counts at its own start, so the first 8 bytes are
    // unpacked alone. The result is not checked here, since the stream normally goes on past them;
    // the full expansion below does that.
    Bytes counts(8);
    bpk_unpack(counts.data(), 8, sha_head.data(), sha_head.size());
    int a = i32(counts, 0), b = i32(counts, 4);
    ASSERT_TRUE(a >= 0 && a <= tf::kMaxShadowPoints && b >= 0 && b <= tf::kMaxShadowTriangles);
    Bytes sha = expand(t.archive, t.name + tf::kShadows, tf::shadow_stream_bytes(a, b));
    for (int k = 0; k < a; ++k) {
      // Coordinates are stored as separate arrays, every x before the first y. With a = 10, point
      // 3 has its x 12 bytes after the counts and its y 52 bytes after them.
      int x = i32(sha, tf::kShadowCountsBytes + 4 * k), y = i32(sha, tf::kShadowCountsBytes + 4 * (a + k));
      EXPECT_TRUE(x >= 0 && x < t.w && y >= 0 && y < t.h) << "shadow point " << k;
    }
    for (int k = 0; k < 3 * b; ++k) {
      // Corners start after three arrays of `a` values, of which only the first two are checked
      // here: with a = 10 that is 120 bytes past the counts. Each must be below `a` to name a
      // point, so a track without points can have no triangles either.
      int corner = i32(sha, tf::kShadowCountsBytes + 4 * (3 * a + k));
      EXPECT_TRUE(corner >= 0 && corner < a);
    }

    // Scenery: meshes and wall textures within their limits, the texture block
    // of the size the track's digit selects.
    Bytes sce_packed = entry(t.archive, t.name + tf::kScenery);
    // Room for the mesh count, a full set of meshes and the texture count after them. Even with
    // kMaxMeshes meshes the second count is still the last byte of this buffer.
    Bytes first(1 + tf::kMaxMeshes * tf::kMeshBytes + 1);
    bpk_unpack_part(static_cast<uint32_t>(first.size()), 0, first.data(), static_cast<uint32_t>(first.size()),
                    sce_packed.data(), sce_packed.size());
    int meshes = first[0];
    ASSERT_LE(meshes, tf::kMaxMeshes);
    // This count follows the last mesh in use, so its place moves with the mesh count; the limit
    // asserted above keeps the index inside the buffer.
    int textures = first[1 + meshes * tf::kMeshBytes];
    ASSERT_LE(textures, tf::kMaxWallTextures);
    size_t block = tf::texture_block_bytes(t.name.c_str());
    // Character 2 of a name such as "TR1" is the digit: tracks 1 and 2 take the large block, the
    // others the small one.
    EXPECT_EQ(block, t.name[2] == '1' || t.name[2] == '2' ? tf::kTextureBlockLarge : tf::kTextureBlockSmall);
    Bytes sce = expand(t.archive, t.name + tf::kScenery, tf::scenery_stream_bytes(meshes, textures, block));
    for (int m = 0; m < meshes; ++m) {
      size_t at = 1 + m * tf::kMeshBytes;
      int nv = i32(sce, at + tf::kMeshVertexCountAt), nf = i32(sce, at + tf::kMeshFaceCountAt);
      ASSERT_TRUE(nv > 0 && nv <= tf::kMaxVertices && nf > 0 && nf <= tf::kMaxFaces) << "mesh " << m;
      // A mesh's box is centred on its origin, which is why the vertex checks below can compare
      // absolute values with the maximum alone.
      EXPECT_EQ(i32(sce, at + tf::kMeshMinXAt), -i32(sce, at + tf::kMeshMaxXAt)) << "mesh " << m;
      EXPECT_EQ(i32(sce, at + tf::kMeshMinYAt), -i32(sce, at + tf::kMeshMaxYAt)) << "mesh " << m;
      for (int v = 0; v < nv; ++v) {
        EXPECT_GT(i32(sce, at + tf::kMeshVzAt + 4 * v), 0);
        EXPECT_LE(std::abs(i32(sce, at + tf::kMeshVxAt + 4 * v)), i32(sce, at + tf::kMeshMaxXAt));
        EXPECT_LE(std::abs(i32(sce, at + tf::kMeshVyAt + 4 * v)), i32(sce, at + tf::kMeshMaxYAt));
      }
      for (int f = 0; f < nf; ++f)
        for (size_t corner : {tf::kMeshFaceAAt, tf::kMeshFaceBAt, tf::kMeshFaceCAt}) {
          // A face's three corners sit in three parallel arrays, each indexed by the face number;
          // a corner is an index into this mesh's vertices.
          int c = i32(sce, at + corner + 4 * f);
          EXPECT_TRUE(c >= 0 && c < nv) << "mesh " << m << " face " << f;
        }
    }
    // The 2 stands for the two count bytes, one before the meshes and one after them.
    const size_t tex_at = 2 + meshes * tf::kMeshBytes;
    for (int k = 0; k < textures; ++k) {
      size_t at = tex_at + k * tf::kWallTextureBytes;
      int tw = i32(sce, at + tf::kTexWidthAt), th = i32(sce, at + tf::kTexHeightAt), off = i32(sce, at + tf::kTexOffsetAt);
      // Texels take one byte each and lie together: a 64 x 32 texture at offset 1000 needs a block
      // of at least 3048 bytes. The sign tests come first, so no negative number reaches the
      // casts.
      EXPECT_TRUE(tw > 0 && th > 0 && off >= 0 && static_cast<size_t>(off) + static_cast<size_t>(tw) * th <= block);
      EXPECT_GT(i32(sce, at + tf::kTexelSizeAt), 0);
      int mesh = i32(sce, at + tf::kTexMeshAt);
      // Must stop on failure: the mesh number is used to find the face count that bounds the face
      // number below.
      ASSERT_TRUE(mesh >= 0 && mesh < meshes);
      int face = i32(sce, at + tf::kTexFaceAt);
      EXPECT_TRUE(face >= 0 && face < i32(sce, 1 + mesh * tf::kMeshBytes + tf::kMeshFaceCountAt));
    }
  }
}

TEST(RaceDataset, ZonesAheadOfTheGridStartTheLap) {
  // The pole car stands in the last zone but one, behind the line; a little
  // way ahead along its heading the lap's first zone begins.
  for (const Track& t : tracks()) {
    SCOPED_TRACE(t.name);
    ASSERT_FALSE(t.checkpoints.empty());
    std::set<int> seen(t.checkpoints.begin(), t.checkpoints.end());
    for (int z = 1; z <= t.zones; ++z) EXPECT_TRUE(seen.count(z)) << "zone " << z;
    int x = i32(t.info, tf::kInfoGridAt), y = i32(t.info, tf::kInfoGridAt + 4);
    int step = i32(t.info, tf::kInfoGridAt + 8);
    // A step is 3.75 degrees. The half turn makes (sin, cos) point forward on a screen whose y
    // grows downward: step 0 gives 180 degrees, so sin is 0 and cos is -1, which is straight up.
    double a = (step * 3.75 + 180) * 3.14159265359 / 180;
    EXPECT_EQ(t.zone(x, y), t.zones - 1);
    // The y part is shortened by 0.833333, so a car at step 0 is probed about 42 pixels further
    // up, not 50. Only this end point is tested, so the last zone may lie in between.
    EXPECT_EQ(t.zone(static_cast<int>(x + 50 * std::sin(a)), static_cast<int>(y + 50 * 0.833333 * std::cos(a))), 1);
    // The pole car's zone must also reach back behind it: 24 units, which is 20 pixels down the
    // screen at step 0.
    EXPECT_EQ(t.zone(static_cast<int>(x - 24 * std::sin(a)), static_cast<int>(y - 24 * 0.833333 * std::cos(a))),
              t.zones - 1);
  }
}

TEST(RaceDataset, GridSlotsAndPedestriansStandClearOfWalls) {
  std::vector<Bytes> sheets;
  for (int m = 0; m < ra::kCarModels; ++m) {
    std::string name = ra::kCarSheetNames[m];
    sheets.push_back(expand(ra::kEngineArchive, name + ra::kPlainSheetSuffix, ra::kCarSheetBytes));
    // The final model has no spiked sheet to look for.
    if (m != ra::kFinalModel) sheets.push_back(expand(ra::kEngineArchive, name + ra::kSpikedSheetSuffix, ra::kCarSheetBytes));
  }
  for (const Track& t : tracks()) {
    SCOPED_TRACE(t.name);
    for (const Bytes& sheet : sheets) {
      // Holds the grid place whose car covers each pixel, -1 for none. It starts afresh for each
      // sheet, so cars are compared with others drawn from the same sheet.
      std::vector<int> cover(static_cast<size_t>(t.w) * t.h, -1);
      for (int g = 0; g < tf::kGridPlaces; ++g) {
        size_t at = tf::kInfoGridAt + g * tf::kGridPlaceBytes;
        int x = i32(t.info, at), y = i32(t.info, at + 4), step = i32(t.info, at + 8);
        ASSERT_TRUE(step >= 0 && step < tf::kHeadingSteps);
        // Frames follow one another by heading step, so the step picks the frame; its range was
        // asserted just above.
        const uint8_t* mask = sheet.data() + step * ra::kCarFrameBytes;
        for (int r = 0; r < ra::kCarSide; ++r)
          for (int c = 0; c < ra::kCarSide; ++c) {
            if (mask[r * ra::kCarSide + c] <= ra::kSolidAbove) continue;
            // A car's position is pixel (20, 20) of its frame: a car at (100, 100) has its frame's
            // top left corner at (80, 80).
            int px = x - 20 + c, py = y - 20 + r;
            ASSERT_GT(t.cls(px, py), tf::kLastWallClass) << "grid place " << g;
            int& owner = cover[static_cast<size_t>(py) * t.w + px];
            ASSERT_TRUE(owner == -1 || owner == g) << "grid places " << owner << " and " << g;
            owner = g;
          }
      }
    }
    for (int s = 0; s < tf::kInfoSlots; ++s) {
      int x = i32(t.info, tf::kInfoSlotsAt + s * tf::kSlotBytes), y = i32(t.info, tf::kInfoSlotsAt + s * tf::kSlotBytes + 4);
      // The margins need their own check, because cls() calls a point outside the picture plain
      // and the next line would then pass.
      EXPECT_TRUE(x >= 8 && y >= 8 && x + 8 <= t.w && y + 8 <= t.h) << "slot " << s;
      EXPECT_EQ(t.cls(x, y), tf::kPlainClass) << "slot " << s;
    }
    for (int p = 0; p < tf::kPedestrians; ++p) {
      // A pedestrian is four 32-bit values: x, y, type and facing. The position is the top left
      // corner of a 16 x 16 square, not its centre.
      size_t at = tf::kInfoPedestriansAt + p * tf::kPedestrianBytes;
      int x = i32(t.info, at), y = i32(t.info, at + 4);
      EXPECT_TRUE(i32(t.info, at + 8) >= 0 && i32(t.info, at + 8) < tf::kPedestrianTypes);
      EXPECT_TRUE(i32(t.info, at + 12) >= 0 && i32(t.info, at + 12) < tf::kPedestrianFacings);
      ASSERT_TRUE(x > 0 && y > 0 && x + 16 <= t.w && y + 16 <= t.h) << "pedestrian " << p;
      for (int dy = 0; dy < 16; ++dy)
        for (int dx = 0; dx < 16; ++dx) EXPECT_GT(t.cls(x + dx, y + dy), tf::kLastWallClass) << "pedestrian " << p;
    }
  }
}

TEST(RaceDataset, TracksShareTheFixedColoursAndLeaveTheCarRampsFree) {
  // The car ramps are rebuilt at race start and the panel draws in 64..127 on
  // every track, so no track picture may draw with them, and the colours the
  // sprites and panel use must be the same in every track palette.
  const Track& first = tracks().front();
  for (const Track& t : tracks()) {
    SCOPED_TRACE(t.name);
    std::vector<int> count(256, 0);
    for (uint8_t v : t.picture) ++count[v];
    // Each car's body colours are moved up by one stride per car number, so four cars use four
    // ramps in a row from kBodyFirst.
    for (int v = ra::kBodyFirst; v < ra::kBodyFirst + 4 * ra::kBodyStride; ++v) EXPECT_EQ(count[v], 0) << "colour " << v;
    for (int v = ra::kPanelFirst; v <= ra::kPanelLast; ++v) EXPECT_EQ(count[v], 0) << "colour " << v;
    Bytes flip = entry(t.archive, t.name + tf::kFlipPalette);
    // Both of a track's palettes, plain and mirrored, are held against the first track's plain
    // one, three bytes for each entry.
    for (int i : {0, 1, 4, 14, 55, 63, 64, 100, 107, 117, 127, 128, 135})
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(t.palette[3 * i + k], first.palette[3 * i + k]) << "entry " << i;
        EXPECT_EQ(flip[3 * i + k], first.palette[3 * i + k]) << "mirrored entry " << i;
      }
  }
  Bytes shadow = entry(ra::kEngineArchive, ra::kShadowTable);
  ASSERT_EQ(shadow.size(), ra::kShadowTableBytes);
  // A shadow may keep or lower a ramp colour but not leave the ramp, so the first colour has to
  // map to itself.
  for (int v = ra::kSceneryRampFirst; v <= ra::kSceneryRampLast; ++v) {
    EXPECT_GE(shadow[v], ra::kSceneryRampFirst);
    EXPECT_LE(shadow[v], v);
  }
}

TEST(RaceDataset, CarSheetsRecolourOnlyTheirBody) {
  for (int m = 0; m < ra::kCarModels; ++m) {
    std::string name = ra::kCarSheetNames[m];
    SCOPED_TRACE(name);
    Bytes plain = expand(ra::kEngineArchive, name + ra::kPlainSheetSuffix, ra::kCarSheetBytes);
    for (int f = 0; f < ra::kCarFrames; ++f) {
      const uint8_t* frame = plain.data() + f * ra::kCarFrameBytes;
      int body = 0;
      for (size_t i = 0; i < ra::kCarFrameBytes; ++i) {
        // Only the first ramp is recoloured. A pixel drawn in one of the other three would keep
        // its index and show the paint of whichever car owns that ramp.
        ASSERT_FALSE(frame[i] > ra::kBodyLast && frame[i] < ra::kBodyFirst + 4 * ra::kBodyStride) << "frame " << f;
        body += frame[i] >= ra::kBodyFirst && frame[i] <= ra::kBodyLast;
      }
      // The frame's centre, where the car's position lies, must be solid at every heading.
      EXPECT_GT(frame[20 * ra::kCarSide + 20], ra::kSolidAbove) << "frame " << f;
      // The final opponent's car keeps the colours it was drawn in.
      if (m != ra::kFinalModel) {
        EXPECT_GT(body, 100) << "frame " << f;
      } else {
        EXPECT_EQ(body, 0) << "frame " << f;
      }
    }
    if (m == ra::kFinalModel) continue;
    // Heading step 0 drives up the screen: the spikes stand above the plain car's nose.
    Bytes spiked = expand(ra::kEngineArchive, name + ra::kSpikedSheetSuffix, ra::kCarSheetBytes);
    // Searches only the first frame, since the index counts from the start of the sheet. A frame
    // without a solid pixel gives kCarSide, one past the last row.
    auto top_row = [](const Bytes& s) {
      for (int r = 0; r < ra::kCarSide; ++r)
        for (int c = 0; c < ra::kCarSide; ++c)
          if (s[r * ra::kCarSide + c] > ra::kSolidAbove) return r;
      return ra::kCarSide;
    };
    // The spikes must reach at least two rows higher: tops at rows 3 and 5 pass, 4 and 5 do not.
    EXPECT_LE(top_row(spiked) + 2, top_row(plain));
  }
}

TEST(RaceDataset, EffectScreenAndPanelPicturesExpandToTheirSizes) {
  const ra::Sprite engine[] = {ra::kMine,     ra::kExplosion,  ra::kShots,      ra::kObstacle,    ra::kObstacleTurned,
                               ra::kPedestrians, ra::kSplatEven, ra::kSplatOdd,  ra::kRocket1,     ra::kRocket2,
                               ra::kBurn,     ra::kSmoke,      ra::kFinishAnim, ra::kStartLights, ra::kMessageBox,
                               ra::kKeysScreen, ra::kInfoScreen};
  // The expanded bytes are not needed; the checks are the expectations inside expand().
  for (const ra::Sprite& s : engine) expand(ra::kEngineArchive, s.name, s.bytes);
  for (const char* flame : ra::kFlameNames) expand(ra::kEngineArchive, flame, ra::kFlame.bytes);
  for (const char* pal : {ra::kKeysPalette, ra::kInfoPalette})
    EXPECT_EQ(entry(ra::kEngineArchive, pal).size(), ra::kScreenPaletteBytes) << pal;

  expand(ra::kPanelArchive, ra::kBoards, ra::kBoardsBytes);
  expand(ra::kPanelArchive, ra::kStatusBar, ra::kStatusBarBytes);
  for (const char* damage : ra::kDamageNames) expand(ra::kPanelArchive, damage, ra::kDamageBytes);
  const ra::Sprite panel[] = {ra::kWreckOverlay, ra::kBigDigits,   ra::kTinyFont,  ra::kPlaceNumbers, ra::kOwnPosition,
                              ra::kOtherPosition, ra::kFinishFlag, ra::kMineIcon, ra::kDamageStrip};
  for (const ra::Sprite& s : panel) expand(ra::kPanelArchive, s.name, s.bytes);

  // Every character the boards and the info screen print has ink.
  Bytes font = expand(ra::kPanelArchive, ra::kTinyFont.name, ra::kTinyFont.bytes);
  for (char ch : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!-./:%$")) {
    // Glyphs are 36 bytes each and start at the space, character 32: 'A' is 65, so its glyph
    // begins at 33 x 36 = 1188.
    const uint8_t* glyph = font.data() + (ch - 32) * 36;
    int ink = 0;
    for (int i = 0; i < 36; ++i) ink += glyph[i] == 14;  // white in every race palette
    // A letter or digit needs at least five white pixels, while a mark such as the full stop may
    // have just one. The cast is there because isalnum() is undefined for negative values.
    EXPECT_GE(ink, std::isalnum(static_cast<unsigned char>(ch)) ? 5 : 1) << ch;
  }
}

}  // namespace
