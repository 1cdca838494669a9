// The race's loaders on small archives built in the test: every part of a
// track, the shared sprites and panel pictures, and the fatal end of a track
// whose fields the race cannot use.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "core/bpa.h"
#include "format/bytes.h"
#include "race/car_params.h"
#include "race/race_buffers.h"
#include "race/race_world.h"
#include "race/track_load.h"
#include "race_images.h"
#include "test_support.h"

namespace {

namespace ri = race_images;
namespace tf = track_format;
namespace art = race_art;

// Fixture for the loader tests. It runs in a fresh temporary directory holding the two shared
// archives; a test adds its own track archive there, sets the RaceEntries it cares about and calls
// load(), then reads the result out of the global Race.
class RaceLoad : public ::testing::Test {
 protected:
  // Race and RaceEntries are globals, so both are wiped first. The zeroed entries are the defaults
  // the tests rely on: no gun, no spikes, not mirrored.
  void SetUp() override {
    race_world_clear();
    std::memset(RaceEntries, 0, sizeof RaceEntries);
    ri::engine_archive().write(dir_.path() / art::kEngineArchive);
    ri::panel_archive().write(dir_.path() / art::kPanelArchive);
    // Model equals car number, so each car's pictures carry a different mark and a mix-up between
    // cars shows in the checks.
    for (int i = 0; i < kRaceCars; ++i) RaceEntries[i].model = i;
  }
  void TearDown() override { race_world_clear(); }

  // Loads `track` as the race set-up does, for `cars` cars with car 2 local.
  void load(const std::string& track, int cars = 4) {
    // The order matters: the name, car count and local car are inputs of the later calls, and the
    // buffers must exist before race_load_resources fills them. Entries changed after this call
    // would come too late.
    std::snprintf(RaceSetupIn.track_name, sizeof RaceSetupIn.track_name, "%s", track.c_str());
    Race.state.car_count = cars;
    Race.state.local_car = 2;
    race_build_car_params();
    track_load_info();
    race_alloc_buffers();
    race_build_trig_tables();
    race_load_resources();
  }

  // Must stay declared before cwd_, which is initialised from its path. Members are destroyed in
  // reverse order, so the working directory object goes first and the directory after it.
  TempDir dir_;
  ScopedCwd cwd_{dir_.path()};
};

// Most checks read a late or last element of a table, because a wrong stride or a short read would
// leave the first elements right and the last ones wrong.
TEST_F(RaceLoad, EveryPartOfATrack) {
  ri::track_archive("TR5").write(dir_.path() / "TR5.BPA");
  // A gun for the local car selects the other set of panel pictures: large board 12 and status bar
  // 92 here, against 22 and 97 in the gunless test.
  RaceEntries[2].weapons = 1;
  load("TR5");

  const TrackHeader& t = Race.track;
  EXPECT_EQ(t.width, 324);
  EXPECT_EQ(t.height, 200);
  EXPECT_EQ(t.checkpoints, 3);
  // The checkpoint and edge maps have one cell for 4 x 4 pixels: 324 / 4 = 81 and 200 / 4 = 50.
  EXPECT_EQ(t.map_width, 81);
  EXPECT_EQ(t.map_height, 50);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Race.cars[i].x, 40.0f + 20 * i);
    EXPECT_EQ(Race.cars[i].y, 100.0f + i);
    EXPECT_EQ(Race.cars[i].heading_step, 24 + i);
  }
  // Slot 14 is filled and slot 15 still reads zero, so the loader must not run past the slots the
  // track gives.
  EXPECT_EQ(Race.slots[14].x, 244);
  EXPECT_EQ(Race.slots[14].y, 106);
  EXPECT_EQ(Race.slots[15].x, 0);
  EXPECT_EQ(Race.peds[19].x, 200);
  EXPECT_EQ(Race.peds[19].y, 150);
  EXPECT_EQ(Race.peds[19].type, 1);
  EXPECT_EQ(Race.peds[19].facing, 3);

  EXPECT_EQ(std::memcmp(Race.palette, ri::palette(1).data(), 768), 0);
  // First, middle and last rows and columns: a picture stored with a wrong row length would agree
  // at (0, 0) but not at (323, 199).
  for (int y : {0, 77, 199})
    for (int x : {0, 200, 323}) {
      EXPECT_EQ(Race.buffers.track_picture[y * 324 + x], ri::picture_pixel(x, y));
      EXPECT_EQ(Race.buffers.terrain_map[y * 324 + x], ri::terrain_cell(x, y));
    }
  // The very last cell of the 81 x 50 map, index 49 * 81 + 80 = 4049.
  EXPECT_EQ(Race.buffers.checkpoint_map[49 * 81 + 80], ri::checkpoint_cell(80, 49));
  EXPECT_EQ(Race.buffers.edge_map[10 * 81 + 33], ri::edge_cell(33, 10));

  EXPECT_EQ(Race.remaps.skid[10], 11);
  EXPECT_EQ(Race.remaps.blood[255], 1);
  EXPECT_EQ(Race.remaps.light[0], 3);
  EXPECT_EQ(Race.remaps.shadow[0], 4);
  // 255 / 1024 is exact in binary, so comparing the floats with plain equality is sound here.
  EXPECT_EQ(Race.drive.speed[255], 0.5f + 255 / 1024.0f);
  EXPECT_EQ(Race.drive.steer[128], 1.25f);
  // The working copy starts out equal to the table just loaded.
  EXPECT_EQ(Race.drive.steer_work[128], 1.25f);
  EXPECT_EQ(Race.drive.avoid[20], 0);

  const TrackShadows& s = Race.shadows;
  EXPECT_EQ(s.point_count, 4);
  EXPECT_EQ(s.triangle_count, 2);
  EXPECT_EQ(s.shadow_x[3], 70);
  EXPECT_EQ(s.shadow_y[3], 80);
  EXPECT_EQ(s.tri_a[1], 3);
  EXPECT_EQ(s.tri_c[1], 1);

  ASSERT_EQ(Race.mesh_count, 2);
  // The second mesh, not the first: its fields come out right only if the loader steps over one
  // whole mesh record.
  const SceneryMesh& m = Race.meshes[1];
  EXPECT_EQ(m.vertex_count, 3);
  EXPECT_EQ(m.face_count, 2);
  EXPECT_EQ(m.vx[1], 512);
  EXPECT_EQ(m.vz[2], 256);
  EXPECT_EQ(m.face_a[1], 2);
  EXPECT_EQ(m.face_type[1], 40);
  EXPECT_EQ(m.max_y, 512);
  EXPECT_EQ(m.pos_x, 160);
  ASSERT_EQ(Race.texture_count, 2);
  EXPECT_EQ(Race.textures[0].tex_offset, 100);
  EXPECT_EQ(Race.textures[0].tex_y, 2000);
  EXPECT_EQ(Race.textures[0].tex_face, 1);
  EXPECT_EQ(Race.textures[1].texel_size, 128);
  // "TR5" carries the smaller texture block; the buffer's tail stays untouched.
  EXPECT_EQ(Race.buffers.scenery_textures[299999], 0xEE);
  // The texels follow a pattern of index modulo 251, which gives 247 here. As 251 is prime, the
  // pattern does not line up with power-of-two block sizes.
  EXPECT_EQ(Race.buffers.scenery_textures[1000], 1000 % 251);

  // Sprites: each buffer holds its own entry.
  EXPECT_EQ(Race.buffers.mine_sprite[0], 113);
  EXPECT_EQ(Race.buffers.obstacle[0], 116);
  EXPECT_EQ(Race.buffers.smoke[0], 124);
  EXPECT_EQ(Race.buffers.winner_anim[0], 125);
  EXPECT_EQ(Race.buffers.start_lights[0], 126);
  EXPECT_EQ(Race.buffers.message_box[0], 127);
  EXPECT_EQ(Race.buffers.flames[5][0], 133);
  EXPECT_EQ(Race.buffers.damage_slider[0], 208);

  // Panel of local car 2 (a Sentinel with a gun): its large board, the small
  // boards of cars 0, 1 and 3, its damage slice and status bar.
  EXPECT_EQ(Race.buffers.board_large[0], 12);
  // The small boards are packed without the local car's, so index 2 holds the board of car 3 and
  // mark 32 appears nowhere.
  EXPECT_EQ(Race.buffers.board_small[0][0], 30);
  EXPECT_EQ(Race.buffers.board_small[1][0], 31);
  EXPECT_EQ(Race.buffers.board_small[2][0], 33);
  EXPECT_EQ(Race.buffers.damage_picture[0], 40 + 10 * 2 + 2);
  EXPECT_EQ(Race.buffers.status_bar[0], 92);
  EXPECT_EQ(Race.buffers.panel_raster[0], 200);
  EXPECT_EQ(Race.buffers.mine_icon[0], 207);
}

TEST_F(RaceLoad, CarSheetsByModelAndSpikesRecolouredPerCar) {
  ri::track_archive("TR3").write(dir_.path() / "TR3.BPA");
  // Sheet marks: model m plain is 100 + 2m, spiked 101 + 2m; "SPECIAL" is 112.
  RaceEntries[0].model = 6;
  // Asking for spikes must not change the choice: the expected mark is still 112.
  RaceEntries[0].spikes = 1;  // the special car has no spiked sheet
  RaceEntries[1].model = 2;
  RaceEntries[1].spikes = 1;
  RaceEntries[2].model = 4;
  RaceEntries[3].model = 0;
  // Only three cars, though entry 3 is filled in, to show that the car count and not the entries
  // decides how many sheets are loaded.
  load("TR3", 3);
  const uint8_t* sheets = Race.buffers.car_sheets;
  EXPECT_EQ(sheets[0], 112);
  // Model 2 with spikes: 101 + 2 * 2 = 105. Car 2 below is model 4 without them: 100 + 2 * 4 =
  // 108.
  EXPECT_EQ(sheets[art::kCarSheetBytes], 105);
  EXPECT_EQ(sheets[2 * art::kCarSheetBytes], 108);
  // Car 3 is not in the race: its sheet is not loaded.
  EXPECT_NE(sheets[3 * art::kCarSheetBytes], 100);
  // Body values 15..24 move by 10 per car; 14 and 25 stay.
  for (int car = 0; car < 3; ++car) {
    // Each car has its own sheet copy, so recolouring one leaves the others alone. For car 2 the
    // values 15 and 24 become 35 and 44, while the neighbours 14 and 25 check both ends of the
    // range.
    const uint8_t* s = sheets + car * art::kCarSheetBytes;
    EXPECT_EQ(s[14], 14);
    EXPECT_EQ(s[15], 15 + 10 * car);
    EXPECT_EQ(s[24], 24 + 10 * car);
    EXPECT_EQ(s[25], 25);
    // The last byte shows that the sheet was loaded to its end. It is expected without the car's
    // shift, so its value has to lie outside 15..24.
    EXPECT_EQ(s[art::kCarSheetBytes - 1], (art::kCarSheetBytes - 1) % 40);
  }
}

TEST_F(RaceLoad, GunlessPanelAndMirroredTrack) {
  ri::track_archive("TR4").write(dir_.path() / "TR4.BPA");
  // The mirrored flag is read from entry 0, although the local car is 2. It switches both the
  // palette (9 instead of 1) and the pickup sheet (117 instead of 116).
  RaceEntries[0].mirrored = 1;
  load("TR4");
  EXPECT_EQ(Race.buffers.board_large[0], 22);
  EXPECT_EQ(Race.buffers.status_bar[0], 97);
  EXPECT_EQ(Race.buffers.obstacle[0], 117);  // the turned pickups
  EXPECT_EQ(std::memcmp(Race.palette, ri::palette(9).data(), 768), 0);
}

TEST_F(RaceLoad, LooseFlipPaletteOverridesTheMirroredPalette) {
  ri::track_archive("TR4").write(dir_.path() / "TR4.BPA");
  // Ten filler bytes come before the 768 of the palette, 778 in all. A loader that took the
  // colours from the start of the file would read 0xAB first and fail the comparison.
  ri::Bytes scx(10, 0xAB);
  const ri::Bytes loose = ri::palette(33);
  scx.insert(scx.end(), loose.begin(), loose.end());
  {
    // The inner block closes the stream, which writes the file out before load() reads it.
    std::ofstream out(dir_.path() / "TR4-FLIP.SCX", std::ios::binary);
    out.write(reinterpret_cast<const char*>(scx.data()), static_cast<std::streamsize>(scx.size()));
  }
  RaceEntries[0].mirrored = 1;
  load("TR4");
  EXPECT_EQ(std::memcmp(Race.palette, loose.data(), 768), 0);

  // On the plain track the loose file is not read.
  race_world_clear();
  // The loose file is still in the directory; only the flag differs from the first load.
  RaceEntries[0].mirrored = 0;
  load("TR4");
  EXPECT_EQ(std::memcmp(Race.palette, ri::palette(1).data(), 768), 0);

  // A loose file too short for a palette leaves the archive's.
  race_world_clear();
  // 500 bytes leave 490 after the filler, less than the 768 a palette needs.
  scx.resize(500);
  {
    std::ofstream out(dir_.path() / "TR4-FLIP.SCX", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(scx.data()), static_cast<std::streamsize>(scx.size()));
  }
  RaceEntries[0].mirrored = 1;
  load("TR4");
  EXPECT_EQ(std::memcmp(Race.palette, ri::palette(9).data(), 768), 0);
}

TEST_F(RaceLoad, TextureBlockByTheTrackDigit) {
  // "TR1" and "TR2" carry 390000 bytes of texels; a name without a digit none.
  ri::track_archive("TR1").write(dir_.path() / "TR1.BPA");
  load("TR1");
  // Index 389999 is the last byte of the larger block, so the check covers its whole length.
  EXPECT_EQ(Race.buffers.scenery_textures[389999], 0xEE);

  race_world_clear();
  ri::track_archive("TRX").write(dir_.path() / "TRX.BPA");
  load("TRX");
  // Without a texture block the wall textures are dropped too, while the meshes of the same
  // scenery entry still load.
  EXPECT_EQ(Race.texture_count, 0);
  EXPECT_EQ(Race.mesh_count, 2);
}

// One or two fields of one entry of a valid track, replaced before packing.
struct Damage {
  const char* what;
  // Appended to the track name, this gives the entry's name in the archive.
  const char* suffix;
  // Byte offset into the unpacked entry. The value is written there as 32 bits, little-endian;
  // negative numbers and floats are given by their bit patterns.
  size_t at;
  uint32_t value;
  // 0 means there is no second field, so a second field cannot be placed at offset 0.
  size_t at2 = 0;
  uint32_t value2 = 0;
};

// Changes the archive in memory only; the caller writes it afterwards. A failed ASSERT here leaves
// just this function, and the calling test goes on.
void damage(ri::Archive& a, const std::string& track, const Damage& d) {
  ri::Entry* e = a.find(track + d.suffix);
  ASSERT_NE(e, nullptr) << d.suffix;
  ASSERT_LE(d.at + 4, e->plain.size()) << d.what;
  bytes::put_u32le(e->plain.data() + d.at, d.value);
  if (d.at2 != 0) bytes::put_u32le(e->plain.data() + d.at2, d.value2);
}

// Offsets of the parts of the info entry. As the table below uses them, a grid place takes 12
// bytes (x, y, heading step) and a pedestrian 16 (x, y, type, facing), so kPeds + 16 + 4 is the
// second pedestrian's y.
constexpr size_t kGrid = tf::kInfoGridAt, kSlots = tf::kInfoSlotsAt, kPeds = tf::kInfoPedestriansAt;
// A scenery entry starts with a one-byte mesh count, and the mesh records follow directly.
constexpr size_t kMesh0 = 1, kMesh1 = 1 + tf::kMeshBytes;
// Two count bytes and two meshes come before the first texture, so kTex0 - 1 is the texture count.
// Writing 32 bits over a one-byte count also clears the three bytes after it.
constexpr size_t kTex0 = 2 + 2 * tf::kMeshBytes;
constexpr size_t kShaTriA = 8 + 4 * 3 * 4;  // after x, y and the spare values of 4 points

// Each row breaks one rule, many by the smallest step. On the 324 x 200 track x = 324 is one past
// the last column, and a pedestrian at x 308 or y 184 has only 16 pixels left to the edge. The row
// with 4096 x 1028 needs two fields because the area is at fault, not a side. With 3 corners,
// index 3 is the first bad one. The float patterns are a NaN (0x7FC00000), -1.0 (0xBF800000) and
// 8388608.0 (0x4B000000).
const Damage kDamages[] = {
    {"width not a multiple of 4", tf::kInfo, tf::kInfoWidthAt, 326},
    {"width below the view", tf::kInfo, tf::kInfoWidthAt, 320},
    {"height below the view", tf::kInfo, tf::kInfoHeightAt, 196},
    {"width far too large", tf::kInfo, tf::kInfoWidthAt, 0x80000000u},
    {"height past the largest side", tf::kInfo, tf::kInfoHeightAt, 4100},
    {"picture too large", tf::kInfo, tf::kInfoWidthAt, 4096, tf::kInfoHeightAt, 1028},
    {"no checkpoints", tf::kInfo, tf::kInfoCheckpointsAt, 0},
    {"256 checkpoints", tf::kInfo, tf::kInfoCheckpointsAt, 256},
    {"grid x outside", tf::kInfo, kGrid + 12, 324},
    {"grid heading step 96", tf::kInfo, kGrid + 8, 96},
    {"slot too near the left edge", tf::kInfo, kSlots, 7},
    {"slot too near the bottom", tf::kInfo, kSlots + 4, 193},
    {"pedestrian past the right edge", tf::kInfo, kPeds, 308},
    {"pedestrian below the picture", tf::kInfo, kPeds + 16 + 4, 184},
    {"pedestrian type 3", tf::kInfo, kPeds + 8, 3},
    {"pedestrian facing 4", tf::kInfo, kPeds + 16 + 12, 4},
    {"101 meshes", tf::kScenery, 0, 101},
    {"76 corners", tf::kScenery, kMesh0 + tf::kMeshVertexCountAt, 76},
    {"negative corner count", tf::kScenery, kMesh1 + tf::kMeshVertexCountAt, 0xFFFFFFFFu},
    {"101 faces", tf::kScenery, kMesh1 + tf::kMeshFaceCountAt, 101},
    {"corner index past the corners", tf::kScenery, kMesh1 + tf::kMeshFaceCAt + 4, 3},
    {"negative corner index", tf::kScenery, kMesh0 + tf::kMeshFaceAAt, 0xFFFFFFFFu},
    {"zero depth", tf::kScenery, kMesh0 + tf::kMeshVzAt + 4, 0},
    {"negative depth", tf::kScenery, kMesh1 + tf::kMeshVzAt, 0xFFFFFF00u},
    {"101 wall textures", tf::kScenery, kTex0 - 1, 101},
    {"texels past the block", tf::kScenery, kTex0 + tf::kTexOffsetAt, 300000 - 31},
    {"texture too wide for the block", tf::kScenery, kTex0 + tf::kTexWidthAt, 0x40000000u},
    {"negative texture offset", tf::kScenery, kTex0 + tf::kTexOffsetAt, 0xFFFFFFF0u},
    {"zero texel size", tf::kScenery, kTex0 + tf::kTexelSizeAt, 0},
    {"257 shadow points", tf::kShadows, 0, 257},
    {"257 shadow triangles", tf::kShadows, 4, 257},
    {"shadow corner past the points", tf::kShadows, kShaTriA + 4, 4},
    {"shadow point outside the picture", tf::kShadows, 8, 324},
    {"speed fraction not finite", tf::kDriveTables, 4 * 3, 0x7FC00000u},
    {"speed fraction negative", tf::kDriveTables, 0, 0xBF800000u},
    {"steering factor huge", tf::kDriveTables, tf::kDriveSteerAt + 4 * 200, 0x4B000000u},
};

TEST_F(RaceLoad, DamagedTracksEndWithTheArchiveMessage) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.what);
    // The load before this one was cut off by its fatal exit, so a half-filled world has to be
    // cleared.
    race_world_clear();
    // A new valid track each time, so that damages do not pile up and the message can only come
    // from this row.
    ri::Archive a = ri::track_archive("TR7");
    damage(a, "TR7", d);
    a.write(dir_.path() / "TR7.BPA");
    ExitTrap trap;
    // The trap lets the loader's fatal exit come back here as a status instead of ending the test
    // program.
    const int status = expect_exit([&] { load("TR7"); });
    EXPECT_EQ(status, 112);
    // The message must name the damaged entry itself, which shows that the intended check stopped
    // the load and not a later one.
    EXPECT_NE(trap.output().find(std::string("Problems with [TR7.BPA] TR7") + d.suffix + " file!"),
              std::string::npos)
        << trap.output();
  }
}

TEST_F(RaceLoad, EntriesOfTheWrongSizeEndTheSameWay) {
  // The sizes cut at telling places: the picture is one row of 324 short after its 778 leading
  // bytes, and the edge map one byte short. The shadows keep 8 bytes of counts, 48 of points and 8
  // for the first corners of two triangles, but no other corners. The scenery ends 100 bytes into
  // its second mesh.
  struct Cut {
    const char* suffix;
    size_t size;
  } cuts[] = {{tf::kInfo, tf::kInfoBytes - 4},  {tf::kPicture, 778 + 324 * 199},
              {tf::kTerrain, 5000},             {tf::kEdges, 778 + 81 * 50 - 1},
              {tf::kSkidTable, 255},            {tf::kDriveTables, 2044},
              {tf::kShadows, 8 + 4 * 4 * 3 + 8}, {tf::kScenery, 1 + tf::kMeshBytes + 100}};
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.suffix);
    race_world_clear();
    ri::Archive a = ri::track_archive("TR7");
    a.find(std::string("TR7") + c.suffix)->plain.resize(c.size);
    a.write(dir_.path() / "TR7.BPA");
    ExitTrap trap;
    EXPECT_EQ(expect_exit([&] { load("TR7"); }), 112);
    EXPECT_NE(trap.output().find(std::string("Problems with [TR7.BPA] TR7") + c.suffix + " file!"),
              std::string::npos)
        << trap.output();
  }
}

TEST_F(RaceLoad, SharedPicturesOfTheWrongSizeEndWithTheirArchive) {
  ri::track_archive("TR2").write(dir_.path() / "TR2.BPA");
  // Both directions count as wrong: the explosion is one byte too long, the others too short. The
  // boards end right after two gunless large boards, just where the one for the local car, model 2
  // without a gun, would begin.
  struct Cut {
    bool engine;
    const char* entry;
    size_t size;
  } cuts[] = {{true, "SEDAN.BPK", art::kCarSheetBytes - 1},
              {true, "BLOWI.BPK", art::kExplosion.bytes + 1},
              {true, "VARJO.TAB", 255},
              {false, "BOARDS.BPK", art::kGunlessBoardsAt + 2 * art::kLargeBoardBytes},
              {false, "DAM-SED.BPK", 3 * art::kDamageSliceBytes - 1}};
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.entry);
    race_world_clear();
    // Only one of the two shared archives is damaged at a time. The valid one is written back at
    // the end of each round, or the next round could stop at the old damage.
    ri::Archive a = c.engine ? ri::engine_archive() : ri::panel_archive();
    a.find(c.entry)->plain.resize(c.size);
    const char* name = c.engine ? art::kEngineArchive : art::kPanelArchive;
    a.write(dir_.path() / name);
    ExitTrap trap;
    EXPECT_EQ(expect_exit([&] { load("TR2"); }), 112);
    EXPECT_NE(trap.output().find(std::string("Problems with [") + name + "] " + c.entry + " file!"),
              std::string::npos)
        << trap.output();
    (c.engine ? ri::engine_archive() : ri::panel_archive()).write(dir_.path() / name);
  }
}

TEST_F(RaceLoad, ATrackWithoutShadowsOrSceneryLoadsNothingForThem) {
  ri::Archive a = ri::track_archive("TR6");
  // The entries stay in the archive with counts of zero; a missing entry would be another case.
  a.find("TR6-SHA.BPK")->plain = tf::encode_shadows({}, {});
  a.find("TR6-SCE.BPK")->plain = tf::encode_scenery({}, {}, ri::texture_block("TR6"));
  a.write(dir_.path() / "TR6.BPA");
  Race.shadows.shadow_x[0] = 1234;  // a part of no bytes must not be read as "everything"
  // Like the shadow value above, a mark that must survive the load: with no meshes to read, the
  // loader may not touch this record.
  Race.meshes[0].vertex_count = 99;
  load("TR6");
  EXPECT_EQ(Race.shadows.point_count, 0);
  EXPECT_EQ(Race.shadows.shadow_x[0], 1234);
  EXPECT_EQ(Race.mesh_count, 0);
  EXPECT_EQ(Race.meshes[0].vertex_count, 99);
  // The texel block is still read to its last byte, although no mesh or wall texture uses it.
  EXPECT_EQ(Race.buffers.scenery_textures[299999], 0xEE);
}

}  // namespace
