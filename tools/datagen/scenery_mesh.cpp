#include "tools/datagen/scenery_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace track {

int MeshBuilder::vertex(P3 p) {
  if (mesh_.vertices.size() >= track_format::kMaxVertices) throw std::runtime_error("mesh: more than 75 corners");
  mesh_.vertices.push_back({static_cast<int32_t>(std::lround(p.x * track_format::kFixOne)),
                            static_cast<int32_t>(std::lround(p.y * track_format::kFixOne)),
                            static_cast<int32_t>(std::lround(p.z))});
  return static_cast<int>(mesh_.vertices.size()) - 1;
}

void MeshBuilder::face(int a, int b, int c, int type, P3 out) {
  if (mesh_.faces.size() >= track_format::kMaxFaces) throw std::runtime_error("mesh: more than 100 faces");
  // The race works a face's normal out as (B - A) x (C - A) with x and y in
  // pixels and the depth as stored, and shows the face when its corners turn
  // anticlockwise on the screen; that normal then points toward the viewer's
  // side of the face. Order the corners so it points along `out`.
  const auto& v = mesh_.vertices;
  auto get = [&](int i) { return P3{v[i].x / 256.0, v[i].y / 256.0, static_cast<double>(v[i].z)}; };
  P3 A = get(a), B = get(b), C = get(c);
  double e1x = B.x - A.x, e1y = B.y - A.y, e1z = B.z - A.z;
  double e2x = C.x - A.x, e2y = C.y - A.y, e2z = C.z - A.z;
  double nx = e1y * e2z - e2y * e1z, ny = e1z * e2x - e2z * e1x, nz = e1x * e2y - e2x * e1y;
  if (nx * out.x + ny * out.y + nz * out.z < 0) std::swap(b, c);
  mesh_.faces.push_back({a, b, c, type});
}

void MeshBuilder::quad(int a, int b, int c, int d, int type, P3 out) {
  face(a, b, c, type, out);
  face(a, c, d, type, out);
}

track_format::Mesh MeshBuilder::finish() const {
  track_format::Mesh m = mesh_;
  int32_t r = 0;
  for (const auto& p : m.vertices) r = std::max({r, std::abs(p.x), std::abs(p.y)});
  // Raised corners are drawn farther out than their plan position; a margin of
  // a quarter keeps a mesh on screen while any part of it can show.
  r += r / 4 + 8 * track_format::kFixOne;
  m.min_x = m.min_y = -r;
  m.max_x = m.max_y = r;
  return m;
}

}  // namespace track
