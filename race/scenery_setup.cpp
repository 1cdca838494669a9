// The scenery's per-race set-up: corner light levels from averaged face
// normals, and the index from mesh faces to their wall textures.
#include <algorithm>
#include <cmath>

#include "race/race_world.h"
#include "race/scenery.h"

namespace {

// Light comes from the left, the top of the screen and above.
constexpr double kLightX = -10, kLightY = -10, kLightZ = -15;
// The lit side divides by sqrt(350), not by the light vector's length sqrt(425):
// lit faces come out brighter than a plain cosine would make them.
const double kLitScale = std::sqrt(350.0);
const double kShadeScale = std::sqrt(425.0);
constexpr double kNormalLength2 = 10000;  // normals are scaled to length 100

struct Vec {
  double x, y, z;
  double len2() const { return x * x + y * y + z * z; }
};

// The corner's face normals, each of length 100, summed in single precision.
struct CornerSum {
  float x = 0, y = 0, z = 0;
  int count = 0;
};

Vec face_normal(const SceneryMesh& m, int a, int b, int c) {
  const Vec e1{(m.vx[b] - static_cast<double>(m.vx[a])) / 256, (m.vy[b] - static_cast<double>(m.vy[a])) / 256,
               m.vz[b] - static_cast<double>(m.vz[a])};
  const Vec e2{(m.vx[c] - static_cast<double>(m.vx[a])) / 256, (m.vy[c] - static_cast<double>(m.vy[a])) / 256,
               m.vz[c] - static_cast<double>(m.vz[a])};
  Vec n{e1.y * e2.z - e2.y * e1.z, e1.z * e2.x - e2.z * e1.x, e1.x * e2.y - e2.x * e1.y};
  const double l2 = n.len2();
  if (l2 <= 1) return Vec{100, 100, 100};
  const double k = std::sqrt(kNormalLength2 / l2);
  return Vec{n.x * k, n.y * k, n.z * k};
}

int32_t corner_level(const CornerSum& s) {
  Vec n{s.x, s.y, s.z};
  if (s.count >= 1) n = Vec{n.x / s.count, n.y / s.count, n.z / s.count};
  double l2 = n.len2();
  if (l2 < 1) l2 = 1;
  const double k = std::sqrt(kNormalLength2 / l2);
  n = Vec{n.x * k, n.y * k, n.z * k};
  if (n.len2() < 1) n.x += 1;
  const double d = kLightX * n.x + kLightY * n.y + kLightZ * n.z;
  const double m = std::sqrt(n.len2());
  const double c = d / (m * kLitScale);
  if (c > 0) return static_cast<int32_t>(5 * c + 3);
  return static_cast<int32_t>(3 + 3 * d / (m * kShadeScale));
}

bool corner_ok(const SceneryMesh& m, int32_t v) { return v >= 0 && v < m.vertex_count; }

}  // namespace

void scenery_compute_vertex_light() {
  const int meshes = std::clamp(Race.mesh_count, 0, kMaxMeshes);
  for (int i = 0; i < meshes; ++i) {
    const SceneryMesh& m = Race.meshes[i];
    const int vertices = std::clamp(m.vertex_count, 0, kMaxMeshVertices);
    const int faces = std::clamp(m.face_count, 0, kMaxMeshFaces);
    CornerSum sum[kMaxMeshVertices];
    for (int f = 0; f < faces; ++f) {
      const int32_t a = m.face_a[f], b = m.face_b[f], c = m.face_c[f];
      if (!corner_ok(m, a) || !corner_ok(m, b) || !corner_ok(m, c)) continue;
      const Vec n = face_normal(m, a, b, c);
      for (int32_t v : {a, b, c}) {
        CornerSum& s = sum[v];
        ++s.count;
        s.x = static_cast<float>(s.x + n.x);
        s.y = static_cast<float>(s.y + n.y);
        s.z = static_cast<float>(s.z + n.z);
      }
    }
    for (int v = 0; v < kMaxMeshVertices; ++v) Race.vertex_light[i][v] = v < vertices ? corner_level(sum[v]) : 0;
  }
}

void race_build_scene_index() {
  const int meshes = std::clamp(Race.mesh_count, 0, kMaxMeshes);
  const int textures = std::clamp(Race.texture_count, 0, kMaxWallTextures);
  for (int i = 0; i < meshes; ++i) {
    const int faces = std::clamp(Race.meshes[i].face_count, 0, kMaxMeshFaces);
    int32_t* index = Race.scene_texture_index[i];
    for (int j = 0; j < faces; ++j) {
      index[j] = -1;
      // A face's first texture takes its own entry; each later one lands on
      // the face before it (and on face 0 has nowhere to go).
      for (int k = 0; k < textures; ++k) {
        const WallTexture& t = Race.textures[k];
        if (t.tex_mesh != i || t.tex_face != j) continue;
        if (index[j] == -1)
          index[j] = k;
        else if (j > 0)
          index[j - 1] = k;
      }
    }
  }
}
