// Where every pixel near a circuit lies relative to its centre line: distance,
// side and arc position of the nearest centre-line point, and the distance to
// the nearest part of the line that is far away along the drive (where two
// parts of the circuit meet: a crossing, or two roads side by side).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/datagen/track_path.h"

namespace track {

inline constexpr float kFar = 1e9f;

class Field {
 public:
  // Pixels farther than `radius` from the line keep kFar. Parts count as
  // different when they lie more than `apart` apart along the drive.
  Field(const CentreLine& line, int width, int height, double radius, double apart);
  int width() const { return w_; }
  int height() const { return h_; }
  // Distance to the nearest centre-line point, kFar when beyond the radius.
  float dist(int x, int y) const { return inside(x, y) ? d_[idx(x, y)] : kFar; }
  // Signed offset from it, > 0 on the right of the driving direction.
  float side(int x, int y) const { return inside(x, y) ? u_[idx(x, y)] : 0.0f; }
  // Its arc position.
  float arc(int x, int y) const { return inside(x, y) ? s_[idx(x, y)] : 0.0f; }
  // Distance to the nearest part of the line far from that point along the drive.
  float other(int x, int y) const { return inside(x, y) ? d2_[idx(x, y)] : kFar; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }

 private:
  size_t idx(int x, int y) const { return static_cast<size_t>(y) * w_ + x; }
  int w_, h_;
  std::vector<float> d_, u_, s_, d2_;
};

}  // namespace track
