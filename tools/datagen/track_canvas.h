// The picture and the terrain map of a track, drawn together: every stroke
// that changes what a pixel looks like can also say what the car feels there.
#pragma once
#include <cmath>
#include <cstdint>

#include "tools/datagen/datagen.h"

namespace track {

// Terrain classes as the tracks use them.
enum Terrain : uint8_t {
  kWallHard = 0,    // concrete, rock, buildings
  kWallTyres = 1,   // tyre stacks
  kWallMetal = 2,   // fences, rails, containers
  kWallWood = 3,    // trunks, crates
  kRough = 4,       // kerbstones, pavement, gravel verge: slows a little
  kOil = 5,         // oil: slews the car
  kDeep = 6,        // deep sand, mud, snowdrift: slows hard
  kGrass = 7,       // grass: slows
  kPaintLine = 8,   // kerbs and painted lines: no effect, no tyre marks
  kPlank = 9,       // boards and plates: no effect, no tyre marks
  kIce = 10,        // ice: slews at its edges
  kBoost = 11,      // boost strip
  kSnow = 12,       // packed snow: slews a little
  kRubble = 13,     // rubble, ruts: shakes the steering
  kPuddle = 14,     // water: slows a little
  kRoad = 15,       // asphalt: plain, takes tyre marks
};

inline bool is_wall(uint8_t cls) { return cls <= kWallWood; }

// Hash-based noise, the same on every machine.
inline uint32_t hash2(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}
inline double hash01(int x, int y, uint32_t seed) { return (hash2(x, y, seed) & 0xFFFFFF) / 16777216.0; }
// Smooth value noise in [0, 1) with features about `scale` pixels wide.
double value_noise(double x, double y, double scale, uint32_t seed);
// Two octaves of value noise.
double fractal_noise(double x, double y, double scale, uint32_t seed);

class TrackCanvas {
 public:
  TrackCanvas(int w, int h) : w_(w), h_(h), pix_(static_cast<size_t>(w) * h, 0), cls_(static_cast<size_t>(w) * h, kRoad) {}
  int width() const { return w_; }
  int height() const { return h_; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  uint8_t pix(int x, int y) const { return pix_[idx(x, y)]; }
  uint8_t cls(int x, int y) const { return inside(x, y) ? cls_[idx(x, y)] : static_cast<uint8_t>(kRoad); }
  void set(int x, int y, uint8_t colour) {
    if (inside(x, y)) pix_[idx(x, y)] = colour;
  }
  void set(int x, int y, uint8_t colour, uint8_t terrain) {
    if (inside(x, y)) pix_[idx(x, y)] = colour, cls_[idx(x, y)] = terrain;
  }
  void set_cls(int x, int y, uint8_t terrain) {
    if (inside(x, y)) cls_[idx(x, y)] = terrain;
  }
  // Every pixel through a remap table (shadows).
  void remap(int x, int y, const Bytes& table) {
    if (inside(x, y)) pix_[idx(x, y)] = table[pix_[idx(x, y)]];
  }
  const Bytes& pixels() const { return pix_; }
  const Bytes& classes() const { return cls_; }

 private:
  size_t idx(int x, int y) const { return static_cast<size_t>(y) * w_ + x; }
  int w_, h_;
  Bytes pix_, cls_;
};

}  // namespace track
