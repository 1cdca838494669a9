// Scenery: corner light levels, the face-to-texture index, culling, the
// distance sort and its tie order, projection, face tests and fills, wall
// textures and the track shadows.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "format/track.h"
#include "race/scenery.h"
#include "race_draw_rig.h"

namespace {

using race_rig::lines;
using race_rig::picture;
using race_rig::px;
using race_rig::RaceDraw;

struct V {
  int32_t x, y, z;  // 8 fraction bits
};
struct F {
  int32_t a, b, c, type;
};

// Mesh i at track position (px, py) with corners and faces; bounds from the corners.
SceneryMesh& make_mesh(int i, int32_t pos_x, int32_t pos_y, std::vector<V> vs, std::vector<F> fs) {
  SceneryMesh& m = Race.meshes[i];
  m = SceneryMesh{};
  m.vertex_count = static_cast<int32_t>(vs.size());
  m.face_count = static_cast<int32_t>(fs.size());
  for (size_t v = 0; v < vs.size(); ++v) {
    m.vx[v] = vs[v].x;
    m.vy[v] = vs[v].y;
    m.vz[v] = vs[v].z;
    m.min_x = std::min(m.min_x, vs[v].x);
    m.max_x = std::max(m.max_x, vs[v].x);
    m.min_y = std::min(m.min_y, vs[v].y);
    m.max_y = std::max(m.max_y, vs[v].y);
  }
  for (size_t f = 0; f < fs.size(); ++f) {
    m.face_a[f] = fs[f].a;
    m.face_b[f] = fs[f].b;
    m.face_c[f] = fs[f].c;
    m.face_type[f] = fs[f].type;
  }
  m.pos_x = pos_x;
  m.pos_y = pos_y;
  Race.mesh_count = std::max(Race.mesh_count, i + 1);
  return m;
}

// A square of side 8 pixels on the track plane at (x, y), its two faces
// wound so that they face the viewer.
void flat_square(int i, int32_t x, int32_t y, int32_t type) {
  make_mesh(i, x, y, {{0, 0, 256}, {8 * 256, 0, 256}, {8 * 256, 8 * 256, 256}, {0, 8 * 256, 256}},
            {{0, 2, 1, type}, {0, 3, 2, type}});
}

void draw_scene() {
  scene_update_screen_pos();
  scene_sort_by_distance();
  scene_draw_objects();
}

class Scenery : public RaceDraw {};

TEST_F(Scenery, LightLevelsOfTheWorkedExample) {
  make_mesh(0, 0, 0, {{0, 0, 500}, {2560, 0, 500}, {0, 2560, 500}, {100, 100, 256}}, {{0, 1, 2, 138}});
  make_mesh(1, 0, 0, {{0, 0, 500}, {2560, 0, 500}, {0, 2560, 500}}, {{0, 2, 1, 138}});
  // A face turned towards the light.
  make_mesh(2, 0, 0, {{0, 0, 0}, {2560, 0, -10}, {0, 2560, -10}}, {{0, 2, 1, 138}});
  scenery_compute_vertex_light();
  for (int v = 0; v < 3; ++v) {
    EXPECT_EQ(Race.vertex_light[0][v], 0) << v;
    EXPECT_EQ(Race.vertex_light[1][v], 7) << v;
  }
  EXPECT_EQ(Race.vertex_light[0][3], 1);  // a corner no face uses
  // n = -(57.7, 57.7, 57.7): d = 2020.7, c = 2020.7 / (100 sqrt 350) = 1.08, level trunc(8.4).
  EXPECT_EQ(Race.vertex_light[2][0], 8);
}

TEST_F(Scenery, EachFacesFirstTextureAndLaterOnesOnTheFaceBefore) {
  make_mesh(0, 0, 0, {{0, 0, 256}, {256, 0, 256}, {0, 256, 256}}, {{0, 1, 2, 5}, {0, 1, 2, 5}, {0, 1, 2, 5}});
  make_mesh(1, 0, 0, {{0, 0, 256}, {256, 0, 256}, {0, 256, 256}}, {{0, 1, 2, 5}});
  const int32_t owner[][2] = {{0, 2}, {0, 2}, {0, 0}, {0, 0}, {1, 0}, {0, 1}, {7, 0}};
  Race.texture_count = 7;
  for (int k = 0; k < 7; ++k) {
    Race.textures[k].tex_mesh = owner[k][0];
    Race.textures[k].tex_face = owner[k][1];
  }
  race_build_scene_index();
  // Faces go in ascending order: face 2's second texture (1) overwrites face 1's own (5).
  EXPECT_EQ(Race.scene_texture_index[0][0], 2);  // face 0's second (3) has nowhere to go
  EXPECT_EQ(Race.scene_texture_index[0][1], 1);
  EXPECT_EQ(Race.scene_texture_index[0][2], 0);
  EXPECT_EQ(Race.scene_texture_index[1][0], 4);
}

TEST_F(Scenery, MeshesOutsideTheViewAreMarkedExceptOnTheFinalTrack) {
  // View 256 x 200 at scroll (1000, 1000): centre (1128, 1100).
  Race.view.scroll_x = Race.view.scroll_y = 1000;
  struct Case {
    int32_t x, y;
    int off;
  } cases[] = {
      // The bounds reach 8 pixels right and down of the position.
      {1128, 1100, 0}, {1264, 1100, 0}, {1265, 1100, 1}, {1000, 1100, 0}, {999, 1100, 1},
      {1128, 1000, 0}, {1128, 999, 1},  {1128, 1208, 0}, {1128, 1209, 1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) flat_square(static_cast<int>(i), cases[i].x, cases[i].y, 5);
  std::strcpy(RaceSetupIn.track_name, "TR3");
  scene_update_screen_pos();
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(Race.meshes[i].off_screen, cases[i].off) << cases[i].x << "," << cases[i].y;
    EXPECT_EQ(Race.meshes[i].rel_x, cases[i].x - 1128);
  }
  std::strcpy(RaceSetupIn.track_name, "TR0");
  scene_update_screen_pos();
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Race.meshes[i].off_screen, 0);
}

TEST_F(Scenery, QuicksortLeavesEqualKeysInItsOwnOrder) {
  // Traced by hand through the exchange sort: equal keys are not kept in
  // mesh order, and the draw (from the last record down) follows this order.
  struct Case {
    std::vector<int32_t> keys;
    std::vector<int32_t> order;
  } cases[] = {
      {{5, 5, 5}, {1, 0, 2}},
      {{2, 1, 2, 1}, {3, 1, 0, 2}},
      {{9}, {0}},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < c.keys.size(); ++i) {
      Race.meshes[i].sort_key = c.keys[i];
      Race.meshes[i].sort_mesh = static_cast<int32_t>(i);
    }
    race_sort_objects(0, static_cast<int>(c.keys.size()) - 1);
    for (size_t i = 0; i < c.keys.size(); ++i) EXPECT_EQ(Race.meshes[i].sort_mesh, c.order[i]) << i;
  }
}

TEST_F(Scenery, QuicksortSortsAndKeepsEveryMesh) {
  std::mt19937 rng(14);
  for (int round = 0; round < 200; ++round) {
    const int n = 1 + static_cast<int>(rng() % kMaxMeshes);
    std::vector<int32_t> keys(n);
    for (int i = 0; i < n; ++i) {
      keys[i] = static_cast<int32_t>(rng() % (round % 2 ? 5 : 100000));
      Race.meshes[i].sort_key = keys[i];
      Race.meshes[i].sort_mesh = i;
    }
    race_sort_objects(0, n - 1);
    std::vector<int> seen(n, 0);
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(Race.meshes[i].sort_key, keys[Race.meshes[i].sort_mesh]);
      ++seen[Race.meshes[i].sort_mesh];
      if (i > 0) {
        ASSERT_LE(Race.meshes[i - 1].sort_key, Race.meshes[i].sort_key);
      }
    }
    ASSERT_EQ(std::count(seen.begin(), seen.end(), 1), n);
  }
}

TEST_F(Scenery, ProjectionScalesTheOffsetFromTheViewCentre) {
  // View centre (128, 100) at scroll 0; mesh at (200, 150): 72 and 50 pixels off centre.
  make_mesh(0, 200, 150, {{10 * 256, -5 * 256, 256}, {10 * 256, -5 * 256, 128}, {-300, 0, 256}, {0, 0, 512}},
            {{0, 1, 2, 5}});
  scene_update_screen_pos();
  race_project_shape_points(0);
  const SceneryMesh& m = Race.meshes[0];
  EXPECT_EQ(m.proj_x[0], 210);  // on the track plane: its own track position
  EXPECT_EQ(m.proj_y[0], 145);
  EXPECT_EQ(m.proj_x[1], 128 + 2 * 82);  // depth 128: twice as far from the centre
  EXPECT_EQ(m.proj_y[1], 100 + 2 * 45);
  EXPECT_EQ(m.proj_x[2], 199);       // 198.8 rounds to the nearest pixel
  EXPECT_EQ(m.proj_x[3], 128 + 36);  // depth 512: half as far
}

TEST_F(Scenery, FacesTurnedAwayOrWhollyOutsideAreNotDrawn) {
  full_view();
  // Facing the viewer, then the same triangle wound the other way.
  make_mesh(0, 20, 20, {{0, 0, 256}, {8 * 256, 0, 256}, {0, 8 * 256, 256}}, {{0, 2, 1, 40}});
  make_mesh(1, 60, 20, {{0, 0, 256}, {8 * 256, 0, 256}, {0, 8 * 256, 256}}, {{0, 1, 2, 41}});
  // Corners left, right and left of the view (centre 160, 100), covering its middle.
  make_mesh(2, 160, 100, {{-400 * 256, -10 * 256, 256}, {400 * 256, -10 * 256, 256}, {-400 * 256, 10 * 256, 256}},
            {{0, 2, 1, 42}});
  draw_scene();
  EXPECT_EQ(px(22, 21), 40);
  EXPECT_EQ(px(62, 21), race_rig::kBlank);
  EXPECT_EQ(px(100, 95), race_rig::kBlank);
  // The same triangle with one corner inside the view is drawn.
  Race.meshes[2].vx[0] = -100 * 256;
  draw_scene();
  EXPECT_EQ(px(100, 95), 42);
}

TEST_F(Scenery, FaceTypesChooseTheFill) {
  Race.vertex_light[1][0] = Race.vertex_light[1][1] = Race.vertex_light[1][2] = Race.vertex_light[1][3] = 5;
  flat_square(0, 100, 20, 0x1F5);  // flat: the low byte
  flat_square(1, 120, 20, 138);    // lit: 108 + level
  flat_square(2, 140, 20, 130);    // the shade tables are zeros
  draw_scene();
  // x on screen = track x + panel width 64
  EXPECT_EQ(px(64 + 103, 23), 0xF5);
  EXPECT_EQ(px(64 + 123, 23), 113);
  EXPECT_EQ(px(64 + 143, 23), 0);
}

TEST_F(Scenery, SpeckleShadesComeFromTheCornerCoordinates) {
  // Corners x 0 and +-16 pixels give shift 8 alike; rows 1 and 9 give 75 and
  // 675 after it, both 3 in the low bits: every corner has shade 112.
  make_mesh(0, 40, 40, {{0, 256, 256}, {16 * 256, 9 * 256, 256}, {-16 * 256, 9 * 256, 256}}, {{0, 2, 1, 128}});
  draw_scene();
  for (int x = -8; x <= 8; ++x) EXPECT_EQ(px(64 + 40 + x, 48), 112) << x;
}

TEST_F(Scenery, SpeckleBelongsToTheMeshNotToTheView) {
  // Speckled faces on the track plane: scrolling moves the pixels and changes none.
  make_mesh(0, 100, 60, {{0, 0, 256}, {30 * 256, 0, 256}, {30 * 256, 20 * 256, 256}, {0, 20 * 256, 256}},
            {{0, 2, 1, 128}, {0, 3, 2, 128}});
  draw_scene();
  std::vector<uint8_t> shades;
  for (int y = 60; y < 80; ++y)
    for (int x = 64 + 100; x < 64 + 130; ++x) shades.push_back(px(x, y));
  EXPECT_TRUE(std::all_of(shades.begin(), shades.end(), [](uint8_t s) { return s >= 109 && s <= 116; }));
  EXPECT_GT(std::set<uint8_t>(shades.begin(), shades.end()).size(), 1u);

  std::memset(race_rig::whole_buffer(), race_rig::kBlank, kBackBufferBytes);
  Race.view.scroll_x = 7;
  Race.view.scroll_y = 3;
  draw_scene();
  std::vector<uint8_t> moved;
  for (int y = 57; y < 77; ++y)
    for (int x = 64 + 93; x < 64 + 123; ++x) moved.push_back(px(x, y));
  EXPECT_EQ(moved, shades);
}

TEST_F(Scenery, NearerMeshesCoverFartherOnes) {
  // Two overlapping squares; the one nearer the view centre (128, 100) is drawn last.
  flat_square(0, 120, 96, 30);
  flat_square(1, 124, 98, 31);
  flat_square(2, 20, 20, 32);
  draw_scene();
  EXPECT_EQ(px(64 + 121, 97), 30);
  EXPECT_EQ(px(64 + 126, 100), 31);  // both cover it
  EXPECT_EQ(px(64 + 130, 104), 31);
  EXPECT_EQ(px(64 + 22, 22), 32);
}

class WallTextures : public Scenery {
 protected:
  void SetUp() override {
    Scenery::SetUp();
    // A 4 x 3 texture whose texel 0 is see-through, on the back face of mesh 0,
    // whose bounds keep it in view.
    SceneryMesh& m = make_mesh(0, 40, 40, {{0, 0, 256}, {8 * 256, 0, 256}, {0, 8 * 256, 256}}, {{0, 1, 2, 5}});
    m.min_x = m.min_y = -100000;
    m.max_x = m.max_y = 100000;
    const uint8_t texels[12] = {20, 21, 22, 23, 24, 0, 26, 27, 28, 29, 30, 31};
    std::memcpy(Race.buffers.scenery_textures + 1000, texels, sizeof texels);
    Race.texture_count = 1;
    Race.textures[0] = WallTexture{4, 3, 1000, 50 * 256, 60 * 256, 256, 0, 0, 0, 0, 0};
    race_build_scene_index();
  }
};

TEST_F(WallTextures, LaidOneToOneEvenOnAFaceTurnedAway) {
  draw_scene();
  EXPECT_EQ(picture(64 + 49, 59, 64 + 54, 63), lines({"......", ".####.", ".#.##.", ".####.", "......"}));
  EXPECT_EQ(px(64 + 50, 60), 20);
  EXPECT_EQ(px(64 + 53, 62), 31);
  EXPECT_EQ(Race.textures[0].tex_screen_x, 50);
  raceopt_off(raceopt::kTextures);
  std::memset(race_rig::whole_buffer(), race_rig::kBlank, kBackBufferBytes);
  draw_scene();
  EXPECT_EQ(px(64 + 50, 60), race_rig::kBlank);
}

TEST_F(WallTextures, RowsAboveTheTopAreSkippedAndOffViewTexturesNotDrawn) {
  Race.view.scroll_y = 61;  // the texture's first row at screen row -1
  draw_scene();
  EXPECT_EQ(px(64 + 50, 0), 24);
  EXPECT_EQ(race_back_row(-1)[96 + 64 + 50], race_rig::kBlank);
  // Past the view's bottom: sy = 200.
  std::memset(race_rig::whole_buffer(), race_rig::kBlank, kBackBufferBytes);
  Race.view.scroll_y = 60 - 200;
  draw_scene();
  EXPECT_EQ(Race.textures[0].tex_screen_y, 200);
  for (uint32_t i = 0; i < kBackBufferBytes; ++i) ASSERT_EQ(race_rig::whole_buffer()[i], race_rig::kBlank);
}

TEST_F(Scenery, ShadowsDarkenWhatLiesUnderThem) {
  for (int i = 0; i < 256; ++i) Race.remaps.shadow[i] = static_cast<uint8_t>(i + 100);
  TrackShadows& s = Race.shadows;
  s.point_count = 6;
  s.triangle_count = 2;
  const int32_t xs[] = {10, 30, 10, -400, 900, -400}, ys[] = {10, 10, 30, 50, 50, 150};
  std::copy(std::begin(xs), std::end(xs), s.shadow_x);
  std::copy(std::begin(ys), std::end(ys), s.shadow_y);
  s.tri_a[0] = 0, s.tri_b[0] = 1, s.tri_c[0] = 2;
  s.tri_a[1] = 3, s.tri_b[1] = 4, s.tri_c[1] = 5;  // corners left, right and left: skipped
  fx_draw_track_shadows();
  EXPECT_EQ(px(64 + 12, 12), race_rig::kBlank + 100);
  EXPECT_EQ(px(64 + 28, 28), race_rig::kBlank);
  EXPECT_EQ(px(64 + 200, 70), race_rig::kBlank);
}

}  // namespace
