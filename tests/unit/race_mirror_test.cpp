// Mirrored tracks: everything a race turns by 180 degrees, turned once and
// turned back; the car sheets' frames; the grid; the places that stay at 0; and
// a two-car race on a generated track, whose absent cars' sheets are blank.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/clib.h"
#include "race/car_params.h"
#include "race/race_buffers.h"
#include "race/track_load.h"
#include "race/track_mirror.h"
#include "race_rig.h"
#include "test_support.h"

namespace {

namespace art = race_art;

// Each case's `half` is the return value, the number of exchanges made: five bytes give 2 because
// the middle 3 has no partner. The empty vector checks a length of 0, where `data()` may be null.
TEST(ReverseBytes, ExchangesEndForEndAndKeepsTheMiddle) {
  struct Case {
    std::vector<uint8_t> in, out;
    int32_t half;
  } cases[] = {
      {{}, {}, 0},
      {{7}, {7}, 0},
      {{1, 2}, {2, 1}, 1},
      {{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, 2},
      {{1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}, 3},
  };
  for (Case& c : cases) {
    EXPECT_EQ(util_reverse_bytes(c.in.data(), static_cast<int32_t>(c.in.size())), c.half);
    EXPECT_EQ(c.in, c.out);
  }
}

// Fills a two-car world with noise and with places off the centre, so that a turn changes every
// kind of data the tests look at. Data is filled in for all `kRaceCars` cars, because the turn
// covers absent cars too.
class Mirror : public race_rig::RaceWorldTest {
 protected:
  // Both sides divide by four, so the checkpoint and edge maps are exactly 81 by 50 bytes.
  static constexpr int kW = 324, kH = 200;
  void SetUp() override {
    RaceWorldTest::SetUp();
    make_world(kW, kH, 2);
    // A fixed seed gives each test the same bytes, so a failure can be repeated.
    clib_srand(11);
    auto noise = [](uint8_t* p, size_t n) {
      for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(clib_rand());
    };
    RaceBuffers& b = Race.buffers;
    noise(b.track_picture, kW * kH);
    noise(b.terrain_map, kW * kH);
    noise(b.checkpoint_map, (kW >> 2) * (kH >> 2));
    noise(b.edge_map, (kW >> 2) * (kH >> 2));
    noise(b.car_sheets, kRaceCars * art::kCarSheetBytes);
    noise(b.pedestrians, art::kPedestrians.bytes);
    noise(b.scenery_textures, 4000);
    // Positions are whole numbers because a turn drops fractions, and turning twice must give
    // exactly the same values. Heading steps are 10, 30, 50 and 70, so cars 2 and 3 pass the end
    // of the 96 steps when 48 is added.
    for (int i = 0; i < kRaceCars; ++i) {
      RaceCar& c = Race.cars[i];
      c.x = 30.0f + 50 * i;
      c.y = 120.0f - i;
      c.heading_step = 10 + 20 * i;
      // One step is 3.75 degrees and 96 steps make 360.
      c.heading = c.prev_heading = 3.75f * c.heading_step;
      c.sprite_offset = race_sprite_offset(i, c.heading_step);
    }
    for (int i = 0; i < kTrackBonusSlots; ++i) {
      // Slot 3 gets x 0, the mark of an absent slot, but keeps a y of 61, so the two coordinates
      // can be checked separately.
      Race.slots[i].x = i == 3 ? 0 : 20 + 10 * i;
      Race.slots[i].y = 40 + 7 * i;
    }
    for (int i = 0; i < kPedestrians; ++i) {
      Race.peds[i].x = 5 + 9 * i;
      // Pedestrian 4 gets y 0, the value that a turn must leave alone.
      Race.peds[i].y = i == 4 ? 0 : 30 + 5 * i;
    }
    TrackShadows& s = Race.shadows;
    s.point_count = 3;
    for (int p = 0; p < 3; ++p) {
      s.shadow_x[p] = 10 + 100 * p;
      s.shadow_y[p] = 190 - 60 * p;
    }
    Race.mesh_count = 2;
    for (int m = 0; m < 2; ++m) {
      SceneryMesh& mesh = Race.meshes[m];
      mesh.vertex_count = 4;
      for (int v = 0; v < 4; ++v) {
        // Mesh 0 has corners at -300, -50, 200 and 450, not symmetric about 0, so negating them
        // and exchanging the bounds both show.
        mesh.vx[v] = -300 + 250 * v + m;
        mesh.vy[v] = 500 - 170 * v;
        mesh.vz[v] = 256 - 20 * v;
      }
      mesh.min_x = -300;
      mesh.max_x = 450 + m;
      mesh.min_y = -10;
      mesh.max_y = 500;
      mesh.pos_x = 100 + 70 * m;
      mesh.pos_y = 60;
    }
    Race.texture_count = 2;
    // Texture 0 takes 15 bytes from offset 100, leaving untouched neighbours at 99 and 115. Its
    // place is in 1/256 of a pixel, and a texel size of 384 is one and a half pixels.
    texture(0, 5, 3, 100, 30 * 256 + 17, 40 * 256, 384);
    texture(1, 4, 4, 2000, 300 * 256, 2 * 256 + 255, 256);
  }
  static void texture(int i, int32_t w, int32_t h, int32_t offset, int32_t x, int32_t y, int32_t size) {
    WallTexture& t = Race.textures[i];
    t.tex_width = w;
    t.tex_height = h;
    t.tex_offset = offset;
    t.tex_x = x;
    t.tex_y = y;
    t.texel_size = size;
  }
};

TEST_F(Mirror, TurningTwiceRestoresEveryBufferAndPlace) {
  // The copy keeps the buffers' pointers, not the bytes they point to, so the bytes need the
  // separate snapshots below.
  const auto saved = std::make_unique<RaceWorld>(Race);
  const RaceWorld& before = *saved;
  const RaceBuffers& b = Race.buffers;
  auto snapshot = [&] {
    return std::vector<std::vector<uint8_t>>{
        {b.track_picture, b.track_picture + kW * kH},
        {b.terrain_map, b.terrain_map + kW * kH},
        {b.checkpoint_map, b.checkpoint_map + (kW >> 2) * (kH >> 2)},
        {b.edge_map, b.edge_map + (kW >> 2) * (kH >> 2)},
        {b.car_sheets, b.car_sheets + kRaceCars * art::kCarSheetBytes},
        {b.pedestrians, b.pedestrians + art::kPedestrians.bytes},
        {b.scenery_textures, b.scenery_textures + 4000},
    };
  };
  const auto start = snapshot();
  track_rotate_180();
  const auto turned = snapshot();
  // Without this check a turn that did nothing would pass the test, since the buffers would match
  // their start anyway.
  for (size_t k = 0; k < start.size(); ++k) EXPECT_NE(turned[k], start[k]) << "buffer " << k << " was turned";
  track_rotate_180();
  const auto back = snapshot();
  for (size_t k = 0; k < start.size(); ++k) EXPECT_EQ(back[k], start[k]) << "buffer " << k;
  for (int i = 0; i < kRaceCars; ++i) {
    EXPECT_EQ(Race.cars[i].x, before.cars[i].x);
    EXPECT_EQ(Race.cars[i].y, before.cars[i].y);
    EXPECT_EQ(Race.cars[i].heading_step, before.cars[i].heading_step);
    EXPECT_EQ(Race.cars[i].heading, before.cars[i].heading);
    EXPECT_EQ(Race.cars[i].sprite_offset, before.cars[i].sprite_offset);
  }
  // Comparing whole arrays also covers the entries with a coordinate of 0. Slot 3's y, for
  // example, goes from 61 to 138 and back to 61 while its x stays 0.
  EXPECT_EQ(std::memcmp(Race.slots, before.slots, sizeof Race.slots), 0);
  EXPECT_EQ(std::memcmp(Race.peds, before.peds, sizeof Race.peds), 0);
  EXPECT_EQ(std::memcmp(&Race.shadows, &before.shadows, sizeof Race.shadows), 0);
  EXPECT_EQ(std::memcmp(Race.meshes, before.meshes, sizeof Race.meshes), 0);
  EXPECT_EQ(std::memcmp(Race.textures, before.textures, sizeof Race.textures), 0);
}

TEST_F(Mirror, OnceTurnedEverythingLiesOppositeAndFacesTheOtherWay) {
  const auto saved = std::make_unique<RaceWorld>(Race);
  const RaceWorld& before = *saved;
  // These copies are taken before the turn because `before.buffers` points to the same memory that
  // the turn rewrites.
  std::vector<uint8_t> sheets(Race.buffers.car_sheets, Race.buffers.car_sheets + kRaceCars * art::kCarSheetBytes);
  std::vector<uint8_t> walkers(Race.buffers.pedestrians, Race.buffers.pedestrians + art::kPedestrians.bytes);
  std::vector<uint8_t> texels(Race.buffers.scenery_textures, Race.buffers.scenery_textures + 4000);
  Race.cars[0].x = 30.75f;  // the fraction is lost
  track_rotate_180();

  const RaceCar& c = Race.cars[0];
  // Half a circle is 48 steps: 10 + 48 = 58, and 58 x 3.75 = 217.5 degrees. The previous heading
  // must turn as well, so that it still agrees with the present one.
  EXPECT_EQ(c.heading_step, 58);
  EXPECT_EQ(c.heading, 217.5f);
  EXPECT_EQ(c.prev_heading, 217.5f);
  EXPECT_EQ(c.sprite_offset, 58 * 1600);
  // The fraction goes before the mirroring: 30.75 becomes 30, and 324 - 30 - 1 = 293. Mirroring
  // first and then truncating would give 292.
  EXPECT_EQ(c.x, kW - 30 - 1);
  EXPECT_EQ(c.y, kH - 120 - 1);
  // 70 + 48 = 118 wraps to 22. The sprite offset must follow the wrapped step, or it would point
  // past car 3's 96 frames of 1600 bytes.
  EXPECT_EQ(Race.cars[3].heading_step, (70 + 48) % 96);
  EXPECT_EQ(Race.cars[3].sprite_offset, 3 * 153600 + 22 * 1600);

  // A sheet's frame f is the old frame f + 48 (mod 96) turned around, for
  // every car of the four, present or not.
  for (int car : {0, 3})
    for (int f : {0, 10, 47, 48, 95}) {
      // Renumbering the frames and turning the headings belong together. A car at step 10 now
      // draws frame 58, which holds old frame 10 turned around, so the picture is the old one seen
      // upside down. The frames chosen include 47, 48 and 95, on both sides of the wrap.
      const uint8_t* now = Race.buffers.car_sheets + car * art::kCarSheetBytes + f * art::kCarFrameBytes;
      const uint8_t* old = sheets.data() + car * art::kCarSheetBytes + ((f + 48) % 96) * art::kCarFrameBytes;
      for (size_t p = 0; p < art::kCarFrameBytes; ++p)
        ASSERT_EQ(now[p], old[art::kCarFrameBytes - 1 - p]) << "car " << car << " frame " << f;
    }
  for (int f : {0, 35}) {
    // Pedestrian frames are turned in place: frame f stays frame f, unlike the cars' frames, which
    // also move by 48.
    const uint8_t* now = Race.buffers.pedestrians + f * 256;
    for (int p = 0; p < 256; ++p) ASSERT_EQ(now[p], walkers[f * 256 + 255 - p]) << "walker frame " << f;
  }

  EXPECT_EQ(Race.slots[5].x, kW - 1 - 70);
  EXPECT_EQ(Race.slots[5].y, kH - 1 - 75);
  EXPECT_EQ(Race.slots[3].x, 0) << "an absent slot stays";
  // The 0 test is made for each coordinate by itself, so an absent slot's y is still mirrored,
  // from 61 to 138.
  EXPECT_EQ(Race.slots[3].y, kH - 1 - 61);
  // Pedestrians take off 17 where slots take off 1, so this is not the mirror of a single point:
  // 324 - 23 - 17 = 284, where a slot would land at 300.
  EXPECT_EQ(Race.peds[2].x, kW - 23 - 17);
  EXPECT_EQ(Race.peds[4].y, 0);
  EXPECT_EQ(Race.shadows.shadow_x[1], kW - 1 - 110);
  EXPECT_EQ(Race.shadows.shadow_y[2], kH - 1 - 70);

  // A mesh's corners lie where the turned track puts them.
  for (int m = 0; m < 2; ++m) {
    const SceneryMesh& now = Race.meshes[m];
    const SceneryMesh& old = before.meshes[m];
    for (int v = 0; v < 4; ++v) {
      // Place and corner are added in 1/256 of a pixel before comparing. Mesh 0's first corner
      // lies at 100 x 256 - 300 = 25300 and moves to 323 x 256 - 25300 = 57388.
      EXPECT_EQ(now.pos_x * 256 + now.vx[v], (kW - 1) * 256 - (old.pos_x * 256 + old.vx[v]));
      EXPECT_EQ(now.pos_y * 256 + now.vy[v], (kH - 1) * 256 - (old.pos_y * 256 + old.vy[v]));
      EXPECT_EQ(now.vz[v], old.vz[v]);
    }
    // Negating a range exchanges its ends: mesh 1 goes from -300..451 to -451..300. Negating
    // without the exchange would leave the minimum above the maximum.
    EXPECT_EQ(now.min_x, -old.max_x);
    EXPECT_EQ(now.max_x, -old.min_x);
    EXPECT_EQ(now.min_y, -old.max_y);
    EXPECT_EQ(now.max_y, -old.min_y);
  }
  // A wall texture's far corner becomes its top-left one, its texels turned.
  const WallTexture& t = Race.textures[0];
  // The texture's full extent is taken off as well, because its other corner is now the first:
  // 82688 - 7697 - 5 x 384 = 73071.
  EXPECT_EQ(t.tex_x, (kW - 1) * 256 - (30 * 256 + 17) - 5 * 384);
  EXPECT_EQ(t.tex_y, (kH - 1) * 256 - 40 * 256 - 3 * 384);
  for (int p = 0; p < 15; ++p) EXPECT_EQ(Race.buffers.scenery_textures[100 + p], texels[100 + 14 - p]);
  // The bytes on both sides of the texture must stay as they were, which shows that exactly width
  // x height bytes are reversed.
  EXPECT_EQ(Race.buffers.scenery_textures[99], texels[99]);
  EXPECT_EQ(Race.buffers.scenery_textures[115], texels[115]);
}

// A two-car race on a generated track: the sheets of the two absent cars hold
// nothing, before and after the turn, so nothing of an earlier race shows.
TEST(MirrorOnData, AbsentCarsSheetsAreBlankAndPresentOnesTurned) {
  ScopedCwd cwd(data_set_dir());
  race_world_clear();
  std::memset(RaceEntries, 0, sizeof RaceEntries);
  // The absent cars have valid models too, so their sheets can only stay blank because of the car
  // count.
  for (int i = 0; i < kRaceCars; ++i) RaceEntries[i].model = i;
  std::snprintf(RaceSetupIn.track_name, sizeof RaceSetupIn.track_name, "TR2");
  // The order matters. The flag is set before the parameters are built from the entries, the
  // track's size is loaded before the buffers that depend on it, and the turn comes last because
  // it works on loaded bytes. The result is a copy, since the next call frees the buffers.
  auto load = [](bool mirrored) {
    race_world_clear();
    RaceEntries[0].mirrored = mirrored;
    Race.state.car_count = 2;
    race_build_car_params();
    track_load_info();
    race_alloc_buffers();
    race_load_resources();
    if (mirrored) track_rotate_180();
    return std::vector<uint8_t>(Race.buffers.car_sheets, Race.buffers.car_sheets + 4 * art::kCarSheetBytes);
  };
  // Earlier races leave their sheets behind in the heap's blocks.
  load(false);
  // The pattern is not 0, so a sheet block that is reused without being cleared fails the zero
  // check below.
  std::memset(Race.buffers.car_sheets, 0x5A, 4 * art::kCarSheetBytes);
  race_free_buffers();
  const std::vector<uint8_t> turned = load(true);
  const std::vector<uint8_t> plain = load(false);
  for (size_t k = 2 * art::kCarSheetBytes; k < turned.size(); ++k) ASSERT_EQ(turned[k], 0) << k;
  // Car 0's turned frame 0 must be the plain frame 48 read backwards, which shows that the blank
  // sheets do not come from a load that filled nothing.
  const size_t f0 = 0, f48 = 48 * art::kCarFrameBytes;
  for (size_t p = 0; p < art::kCarFrameBytes; ++p) ASSERT_EQ(turned[f0 + p], plain[f48 + art::kCarFrameBytes - 1 - p]);
  race_world_clear();
}

}  // namespace
