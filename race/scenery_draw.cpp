// The scenery of one frame: the meshes' places relative to the view, their
// distance order, projection, back-face and view tests, the four face fills
// and the wall textures.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "format/track.h"
#include "race/fillers.h"
#include "race/race_buffers.h"
#include "race/race_world.h"
#include "race/scenery.h"

namespace tf = track_format;

namespace {

constexpr int32_t kSpeckleFirst = 109;
constexpr int32_t kLitFirst = 108;

int mesh_count() { return std::clamp(Race.mesh_count, 0, kMaxMeshes); }

// The 32-bit product the projection relies on, wrapped rather than overflowed.
int32_t wrap_mul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// a - b - c on 32-bit patterns (a track's positions are outside input).
int32_t wrap_sub3(int32_t a, int32_t b, int32_t c) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b) - static_cast<uint32_t>(c));
}

// A point 8-fraction-bit units from the view centre, scaled by 256 / depth
// and rounded to a whole pixel from the view centre.
int32_t project(int32_t from_centre, int32_t depth) {
  const int32_t scaled = wrap_mul(from_centre, 256) / std::max(depth, 1);
  return static_cast<int32_t>((int64_t{scaled} + 128) >> 8);
}

// True when all three coordinates lie at or beyond the half-extent from the centre.
bool all_outside(int32_t a, int32_t b, int32_t c, int32_t centre) {
  auto out = [centre](int32_t v) { return std::abs(int64_t{v} - centre) >= centre; };
  return out(a) && out(b) && out(c);
}

// The speckle shade of a corner: a scramble of its own coordinates, so it does
// not change as the view scrolls.
int32_t speckle_shade(int32_t vx, int32_t vy) {
  const int32_t from = static_cast<int32_t>(100u - static_cast<uint32_t>(vx)) >> 8;
  const int k = static_cast<int>((static_cast<uint32_t>(from) * 54u + 8u) & 31u);
  const int64_t v = wrap_mul(75, vy) >> k;
  return kSpeckleFirst + static_cast<int32_t>(std::abs(v) & 7);
}

void draw_face(int mesh, const SceneryMesh& m, int f) {
  const RaceView& view = Race.view;
  const int32_t a = m.face_a[f], b = m.face_b[f], c = m.face_c[f];
  const int32_t xa = m.proj_x[a], ya = m.proj_y[a], xb = m.proj_x[b], yb = m.proj_y[b];
  const int32_t xc = m.proj_x[c], yc = m.proj_y[c];
  const int64_t cross = (int64_t{xb} - xa) * (int64_t{yc} - ya) - (int64_t{yb} - ya) * (int64_t{xc} - xa);
  if (cross > 0) return;
  if (all_outside(xa, xb, xc, view.half_width) || all_outside(ya, yb, yc, view.half_height)) return;
  const int32_t p = view.panel_width;
  const int32_t type = m.face_type[f];
  switch (type) {
    case tf::kFaceSpeckled:
      tri_fill_gouraud(speckle_shade(m.vx[c], m.vy[c]), yc, xc + p, speckle_shade(m.vx[b], m.vy[b]), yb, xb + p,
                       speckle_shade(m.vx[a], m.vy[a]), ya, xa + p);
      break;
    case tf::kFaceShade1:
    case tf::kFaceShade2:
    case tf::kFaceShade3:
      tri_fill_remap(Race.shade_tables[type - tf::kFaceShade1], yc, xc + p, yb, xb + p, ya, xa + p);
      break;
    case tf::kFaceLit: {
      const int32_t* light = Race.vertex_light[mesh];
      tri_fill_gouraud(light[c] + kLitFirst, yc, xc + p, light[b] + kLitFirst, yb, xb + p, light[a] + kLitFirst, ya,
                       xa + p);
      break;
    }
    default:
      tri_fill_flat(type & 255, yc, xc + p, yb, xb + p, ya, xa + p);
  }
}

// One screen axis of a wall texture's top-left corner.
int32_t texture_screen(int32_t tex, int32_t scroll, int32_t half, int32_t texel_size) {
  return project(wrap_sub3(tex, wrap_mul(scroll, 256), wrap_mul(half, 256)), texel_size) + half;
}

// Texels 1:1 into the back buffer, 0 see-through; rows outside 0..199 and
// columns outside the 512-byte row are left alone.
void draw_wall_texture(WallTexture& t) {
  const RaceView& view = Race.view;
  t.tex_screen_x = texture_screen(t.tex_x, view.scroll_x, view.half_width, t.texel_size);
  t.tex_screen_y = texture_screen(t.tex_y, view.scroll_y, view.half_height, t.texel_size);
  const int32_t sx = t.tex_screen_x, sy = t.tex_screen_y, w = t.tex_width, h = t.tex_height;
  if (!(-w < sx && -h < sy && sx < view.view_width && sy < view.view_height)) return;
  if (w <= 0 || h <= 0 || t.tex_offset < 0 || uint64_t(t.tex_offset) + uint64_t(w) * uint64_t(h) > tf::kTextureBlockMax)
    return;
  const uint8_t* texels = Race.buffers.scenery_textures + t.tex_offset;
  const int32_t left = sx + view.panel_width + kBackBufferScreenColumn;
  const int32_t c0 = std::max(0, -left), c1 = std::min(w, kBackBufferPitch - left);
  for (int32_t r = std::max(0, -sy); r < h && sy + r < kBackBufferRows; ++r) {
    const uint8_t* src = texels + int64_t{r} * w;
    uint8_t* dst = race_back_row(sy + r) + left;
    for (int32_t c = c0; c < c1; ++c)
      if (src[c]) dst[c] = src[c];
  }
}

}  // namespace

void scene_update_screen_pos() {
  const RaceView& view = Race.view;
  const bool every_mesh = RaceSetupIn.track_name[0] && RaceSetupIn.track_name[1] && RaceSetupIn.track_name[2] == '0';
  for (int i = 0; i < mesh_count(); ++i) {
    SceneryMesh& m = Race.meshes[i];
    m.rel_x = wrap_sub3(m.pos_x, view.scroll_x, view.half_width);
    m.rel_y = wrap_sub3(m.pos_y, view.scroll_y, view.half_height);
    m.off_screen = 0;
    if (every_mesh) continue;
    const int64_t x = int64_t{m.rel_x} * 256, y = int64_t{m.rel_y} * 256;
    const int64_t hw = int64_t{view.half_width} * 256, hh = int64_t{view.half_height} * 256;
    if (x > hw + m.max_x || x < m.min_x - hw || y > hh + m.max_y || y < m.min_y - hh) m.off_screen = 1;
  }
}

void scene_sort_by_distance() {
  const int n = mesh_count();
  for (int i = 0; i < n; ++i) {
    SceneryMesh& m = Race.meshes[i];
    m.sort_key = static_cast<int32_t>(static_cast<uint32_t>(wrap_mul(m.rel_x, m.rel_x)) +
                                      static_cast<uint32_t>(wrap_mul(m.rel_y, m.rel_y)));
    m.sort_mesh = i;
  }
  if (n >= 1) race_sort_objects(0, n - 1);
}

void race_sort_objects(int first, int last) {
  auto key = [](int r) { return Race.meshes[r].sort_key; };
  auto exchange = [](int a, int b) {
    std::swap(Race.meshes[a].sort_key, Race.meshes[b].sort_key);
    std::swap(Race.meshes[a].sort_mesh, Race.meshes[b].sort_mesh);
  };
  int i = first;
  do {
    int j = last;
    const int left = i;
    const int32_t pivot = key((left + last) / 2);
    do {
      while (key(i) < pivot) ++i;
      while (key(j) > pivot) --j;
      if (i <= j) {
        exchange(i, j);
        ++i;
        --j;
      }
    } while (i < j);
    if (left < j) race_sort_objects(left, j);
  } while (i < last);
}

void race_project_shape_points(int mesh) {
  SceneryMesh& m = Race.meshes[mesh];
  const RaceView& view = Race.view;
  const int vertices = std::clamp(m.vertex_count, 0, kMaxMeshVertices);
  const int32_t px = wrap_mul(m.rel_x, 256), py = wrap_mul(m.rel_y, 256);
  for (int v = 0; v < vertices; ++v) {
    m.proj_x[v] = project(static_cast<int32_t>(static_cast<uint32_t>(px) + static_cast<uint32_t>(m.vx[v])), m.vz[v]) +
                  view.half_width;
    m.proj_y[v] = project(static_cast<int32_t>(static_cast<uint32_t>(py) + static_cast<uint32_t>(m.vy[v])), m.vz[v]) +
                  view.half_height;
  }
}

void scene_draw_objects() {
  const bool textures = raceopt_get(raceopt::kTextures) != 0;
  const int texture_count = std::clamp(Race.texture_count, 0, kMaxWallTextures);
  for (int r = mesh_count() - 1; r >= 0; --r) {
    const int mesh = Race.meshes[r].sort_mesh;
    if (mesh < 0 || mesh >= mesh_count()) continue;
    SceneryMesh& m = Race.meshes[mesh];
    if (m.off_screen == 1) continue;
    race_project_shape_points(mesh);
    const int faces = std::clamp(m.face_count, 0, kMaxMeshFaces);
    for (int f = 0; f < faces; ++f) {
      auto corner_ok = [&m](int32_t v) { return v >= 0 && v < m.vertex_count; };
      if (corner_ok(m.face_a[f]) && corner_ok(m.face_b[f]) && corner_ok(m.face_c[f])) draw_face(mesh, m, f);
      // A face's texture is drawn whether or not the face itself was.
      const int32_t k = Race.scene_texture_index[mesh][f];
      if (textures && k >= 0 && k < texture_count) draw_wall_texture(Race.textures[k]);
    }
  }
}
