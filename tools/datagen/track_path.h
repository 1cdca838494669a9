// A circuit's centre line: a closed guide polygon whose corners are rounded
// with the radius each corner names, walked in the driving direction. Track
// pixels, x right and y down; curvature is positive in a left-hand bend.
#pragma once
#include <vector>

namespace track {

struct GuideCorner {
  double x, y, radius;
};

struct PathPoint {
  double x, y;    // position
  double tx, ty;  // unit tangent in the driving direction
  double curv;    // 1 / radius, > 0 turning left, 0 on a straight
};

class CentreLine {
 public:
  // Throws std::invalid_argument when two rounded corners overlap.
  explicit CentreLine(const std::vector<GuideCorner>& corners);
  double length() const { return length_; }
  // Arc length wrapped into [0, length).
  double wrap(double s) const;
  // Signed arc distance from a to b, in (-length / 2, length / 2].
  double delta(double a, double b) const;
  PathPoint at(double s) const;
  // Arc length where the straight leading into corner k starts and ends.
  double straight_start(int k) const;
  double straight_end(int k) const;

 private:
  struct Piece {
    double s0, len;
    bool arc;
    double x0, y0, dx, dy;  // line: start and unit direction; arc: start point and start tangent
    double cx, cy, radius, sweep;  // arc: centre, radius and signed sweep (> 0 clockwise on screen)
  };
  std::vector<Piece> pieces_;
  std::vector<double> straight_s0_, straight_s1_;
  double length_ = 0;
};

}  // namespace track
