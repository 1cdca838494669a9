// Raised objects as the race draws them: meshes of triangles whose corners
// carry a depth (256 on the ground, smaller is higher), faces listed so the
// race shows those that face the viewer, with bounds wide enough on every side.
#pragma once
#include <vector>

#include "format/track.h"
#include "tools/datagen/datagen.h"

namespace track {

struct P3 {
  double x, y, z;  // pixels from the mesh position; z is the depth (256 = ground)
};

class MeshBuilder {
 public:
  MeshBuilder(int pos_x, int pos_y) { mesh_.pos_x = pos_x, mesh_.pos_y = pos_y; }
  int vertex(P3 p);
  // A triangle whose face looks toward `out` (a direction in x, y and depth:
  // depth < 0 is up toward the viewer).
  void face(int a, int b, int c, int type, P3 out);
  // A quad as two triangles, facing `out`.
  void quad(int a, int b, int c, int d, int type, P3 out);
  int vertices() const { return static_cast<int>(mesh_.vertices.size()); }
  int pos_x() const { return mesh_.pos_x; }
  int pos_y() const { return mesh_.pos_y; }
  int faces() const { return static_cast<int>(mesh_.faces.size()); }
  // Bounds symmetric about the position, covering every corner.
  track_format::Mesh finish() const;

 private:
  track_format::Mesh mesh_;
};

}  // namespace track
