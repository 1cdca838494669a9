// The race palette's layout, the same for every track: which index ranges the
// pictures, sprites and panel draw with. Each track fills the layout with colours
// of its own look; the remap tables (skid marks, trails, headlights, shadows)
// work on the layout alone, so one shadow table serves every track.
#pragma once
#include <cstdint>

#include "tools/datagen/datagen.h"
#include "tools/datagen/raster.h"

namespace race_pal {

using raster::Rgb;

// Fixed in every track palette.
inline constexpr int kShade = 1;     // 1..3 near-black; sprite pixels that do not collide
inline constexpr int kGrey = 4;      // 4..14 neutral greys, dark to light
inline constexpr int kGreys = 11;
inline constexpr int kCarRamps = 15; // 15..54 the four cars' colour ramps (built at race start)
inline constexpr int kFire = 55;     // 55..63 dark red to white-hot
inline constexpr int kFires = 9;
// 64..107: fixed ramps of 8, dark to light (panel fills the bars cut, and sprite colours).
inline constexpr int kGreen = 64, kRed = 72, kBlue = 80, kAmber = 88, kSkin = 96;
inline constexpr int kCyan = 104, kMagenta = 105, kViolet = 106, kOrange = 107;
inline constexpr int kScenery = 108;  // 108..116 the track's scenery ramp (lit and speckled faces)
inline constexpr int kSceneryShades = 9;
inline constexpr int kExtra = 117;    // 117..127 fixed: hair and clothing colours
inline constexpr int kSteel = 128;    // 128..135 panel chrome, never cut by the bars
inline constexpr int kTerrain = 136;  // 136..255: 15 ramps of 8 in the track's own colours

inline constexpr uint8_t grey(int k) { return static_cast<uint8_t>(kGrey + k); }  // k 0..10
inline constexpr uint8_t ramp8(int first, int k) { return static_cast<uint8_t>(first + (k < 0 ? 0 : k > 7 ? 7 : k)); }

// Terrain ramps: the role of each, shade 0 darkest to 7 lightest.
enum Ramp {
  kAsphalt, kConcrete, kPaint, kKerb, kGroundA, kGroundB, kGroundC, kFoliage,
  kWood, kWater, kBarrier, kWallA, kRoof, kAccent1, kAccent2, kRampCount
};
inline constexpr uint8_t terrain(int ramp, int shade) {
  return static_cast<uint8_t>(kTerrain + 8 * ramp + (shade < 0 ? 0 : shade > 7 ? 7 : shade));
}

// A ramp's dark, middle and light colours.
struct Tone {
  Rgb dark, mid, light;
};
struct Look {
  Tone ramps[kRampCount];
  Tone scenery;
};

// The fixed colours with the terrain and scenery ramps filled from `look`.
Bytes track_palette(const Look& look);
// The mirrored track's palette: the same layout under evening light.
Bytes flip_palette(const Look& look);
// The fixed part alone (terrain ramps grey): for sprites and panel pictures.
Bytes base_palette();

// Remaps over the layout (256 bytes each).
Bytes shadow_table();  // "VARJO.TAB": three shades darker within each ramp
Bytes skid_table();    // one shade darker
Bytes trail_table();   // to the dark reds
Bytes light_table();   // two shades lighter

}  // namespace race_pal
