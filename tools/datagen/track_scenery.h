// What stands beside a track: trees, buildings and props drawn into the track
// picture (with their walls in the terrain map), the raised meshes with their
// wall textures, and the shadow triangles.
#pragma once
#include <vector>

#include "format/track.h"
#include "tools/datagen/scenery_mesh.h"
#include "tools/datagen/track_design.h"
#include "tools/datagen/track_field.h"

namespace track {

struct Scenery {
  std::vector<track_format::Mesh> meshes;
  std::vector<track_format::WallTexture> textures;
  Bytes block;  // the texture block, of the size the track name selects
  std::vector<track_format::ShadowPoint> shadow_points;
  std::vector<track_format::ShadowTriangle> shadow_triangles;
};

Scenery build_scenery(TrackCanvas& c, const Design& d, const CentreLine& line, const Field& f);

// --- Shared by the setting's furnishing (track_decor.cpp) ---------------------

// Free ground for objects: off the corridor and away from what stands already.
class Spots {
 public:
  Spots(const Design& d, const Field& f);
  // Whether a disc of radius r at (x, y) is clear, at least `gap` beyond the barrier.
  bool free(double x, double y, double r, double gap = 6) const;
  void take(double x, double y, double r);
  // Distance from (x, y) to the nearest barrier's outer edge (negative inside the corridor).
  double beyond(double x, double y) const;

 private:
  const Design& d_;
  const Field& f_;
  int cw_, ch_;
  std::vector<uint8_t> used_;
};

// The raised parts and their shadows, shared by every setting.
struct Builder {
  TrackCanvas& c;
  const Design& d;
  Scenery& s;
  size_t texels = 0;  // texture block bytes in use
  bool room() const { return s.meshes.size() < track_format::kMaxMeshes; }
  // Shadow polygon (convex, listed in order) on the ground.
  void shadow(const std::vector<P3>& points);
  // Ground pixels under a convex polygon become wall of `cls`.
  void footprint(const std::vector<P3>& points, uint8_t cls);
  // A box building turned by `angle` (radians), `w` x `h`, eaves at depth `eave`;
  // a ridge at `ridge` (0 = flat roof) along its longer side. Walls are lit.
  void house(double x, double y, double w, double h, double angle, int eave, int ridge, int roof_ramp);
  // An upright block with a flat roof carrying a texture of `roof_kind`
  // (0 gravel, 1 tiles, 2 landing pad, 3 solar panels, 4 garden, 5 corrugated,
  // 6 crowd, 7 rubble).
  void tower(double x, double y, double w, double h, int top, int roof_kind);
  // An upright prism over a convex footprint (points relative to x, y), lit
  // walls and a top of face type `top_type`.
  void prism(double x, double y, const std::vector<P3>& plan, int top, int top_type);
  // A tent or pointed roof: a pyramid over a square of half side r.
  void tent(double x, double y, double r, int top, int ramp);
  // A round tree: canopy of radius r rising to `top`; `speckled` uses the scenery ramp.
  void round_tree(MeshBuilder& m, double x, double y, double r, int top, bool speckled);
  void pine(MeshBuilder& m, double x, double y, double r, int top);
  void palm(MeshBuilder& m, double x, double y, double r, int top, uint32_t seed);
  // Adds a finished mesh.
  void add(const MeshBuilder& m);
};

// Furnishes the setting of `d` (track_decor.cpp).
void furnish(Builder& b, Spots& spots, const CentreLine& line, const Field& f);

}  // namespace track
