/*
 * Builds 768-byte palettes, three levels of 0..63 per index, and 256-byte tables that map one
 * index to another. A palette begins with the fixed colours and then gets its terrain and scenery
 * ramps; the evening version reworks a finished track palette. The tables never read a colour:
 * they ask which ramp an index belongs to and move inside it.
 */
#include "tools/datagen/race_palette.h"

#include <algorithm>

namespace race_pal {

namespace {

// The added 0.5 rounds to nearest, as the cast cuts off: from 10 to 20 at 0.25 gives 12.5 + 0.5 =
// 13.
Rgb lerp(Rgb a, Rgb b, double t) {
  auto mix = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

// Levels are held to 0..63, but the index is not checked: it must be 0..255.
void put(Bytes& pal, int index, Rgb c) {
  pal[3 * index] = static_cast<uint8_t>(std::clamp(c.r, 0, 63));
  pal[3 * index + 1] = static_cast<uint8_t>(std::clamp(c.g, 0, 63));
  pal[3 * index + 2] = static_cast<uint8_t>(std::clamp(c.b, 0, 63));
}

// The first half runs dark to mid, the second mid to light. Nine entries hit mid exactly at k = 4;
// eight pass it by, with f = 3/7 and 4/7 on either side.
void tone_ramp(Bytes& pal, int first, int count, const Tone& t) {
  for (int k = 0; k < count; ++k) {
    double f = count > 1 ? static_cast<double>(k) / (count - 1) : 0.0;
    put(pal, first + k, f < 0.5 ? lerp(t.dark, t.mid, f * 2) : lerp(t.mid, t.light, f * 2 - 1));
  }
}

// The ten-entry car ramp the race builds from a colour (dark shades, then toward white).
void car_ramp(Bytes& pal, int first, Rgb c) {
  for (int e = 0; e < 5; ++e) {
    // The lower five scale the colour by 0.1 to 0.82.
    double k = 0.1 + 0.18 * e;
    put(pal, first + e, {static_cast<int>(k * c.r), static_cast<int>(k * c.g), static_cast<int>(k * c.b)});
    // The upper five start at the colour itself and trade a fifth of it for a fifth of white (12.6
    // of 63) each step: a level of 52 ends at 50.4 + 10.4, cut to 60.
    double w = 1 - 0.2 * e;
    put(pal, first + 5 + e, {static_cast<int>(12.6 * e + w * c.r), static_cast<int>(12.6 * e + w * c.g),
                             static_cast<int>(12.6 * e + w * c.b)});
  }
}

// Leaves the scenery and terrain entries alone, so the caller has to fill them.
void fixed_part(Bytes& pal) {
  put(pal, 0, {0, 0, 0});
  put(pal, 1, {2, 2, 3});
  put(pal, 2, {5, 5, 6});
  put(pal, 3, {8, 8, 9});
  for (int k = 0; k < kGreys; ++k) {
    int v = 6 + k * 57 / (kGreys - 1);
    put(pal, kGrey + k, {v, v, std::min(63, v + 1)});
  }
  const Rgb car_defaults[4] = {{52, 8, 6}, {10, 22, 56}, {10, 46, 12}, {56, 50, 8}};
  for (int c = 0; c < 4; ++c) car_ramp(pal, kCarRamps + 10 * c, car_defaults[c]);
  tone_ramp(pal, kFire, kFires, {{24, 2, 0}, {63, 34, 0}, {63, 63, 52}});
  tone_ramp(pal, kGreen, 8, {{2, 14, 2}, {10, 44, 8}, {40, 63, 30}});
  tone_ramp(pal, kRed, 8, {{16, 0, 0}, {50, 6, 4}, {63, 40, 34}});
  tone_ramp(pal, kBlue, 8, {{2, 4, 18}, {10, 24, 52}, {40, 52, 63}});
  tone_ramp(pal, kAmber, 8, {{22, 12, 0}, {58, 40, 4}, {63, 62, 36}});
  tone_ramp(pal, kSkin, 8, {{18, 10, 6}, {48, 32, 22}, {63, 52, 42}});
  put(pal, kCyan, {10, 56, 60});
  put(pal, kMagenta, {58, 12, 52});
  put(pal, kViolet, {30, 14, 50});
  put(pal, kOrange, {62, 36, 6});
  // Hair, cloth and paint colours of the people and props.
  const Rgb extras[11] = {{10, 6, 2},   {40, 28, 10}, {60, 54, 30}, {8, 10, 28}, {26, 30, 52}, {44, 10, 8},
                          {12, 30, 14}, {48, 44, 36}, {60, 60, 60}, {20, 20, 22}, {34, 20, 40}};
  for (int k = 0; k < 11; ++k) put(pal, kExtra + k, extras[k]);
  tone_ramp(pal, kSteel, 8, {{6, 8, 12}, {22, 26, 34}, {48, 52, 60}});
}

}  // namespace

Bytes base_palette() {
  Bytes pal(768, 0);
  fixed_part(pal);
  Tone grey{{8, 8, 8}, {30, 30, 30}, {56, 56, 56}};
  for (int r = 0; r < kRampCount; ++r) tone_ramp(pal, kTerrain + 8 * r, 8, grey);
  tone_ramp(pal, kScenery, kSceneryShades, grey);
  return pal;
}

Bytes track_palette(const Look& look) {
  Bytes pal(768, 0);
  fixed_part(pal);
  for (int r = 0; r < kRampCount; ++r) tone_ramp(pal, kTerrain + 8 * r, 8, look.ramps[r]);
  tone_ramp(pal, kScenery, kSceneryShades, look.scenery);
  return pal;
}

Bytes flip_palette(const Look& look) {
  Bytes pal = track_palette(look);
  // Evening: the track's own colours darker, warmer in the lights and bluer in the shades.
  auto dusk = [&](int i) {
    int r = pal[3 * i], g = pal[3 * i + 1], b = pal[3 * i + 2];
    int lum = (r * 3 + g * 6 + b) / 10;
    // White (63, 63, 63) has lift 1 and becomes (50, 41, 45); black has lift 0 and becomes (0, 0,
    // 5).
    double lift = lum / 63.0;
    put(pal, i, {static_cast<int>(r * 0.72 + 5 * lift), static_cast<int>(g * 0.64 + 1 * lift),
                 static_cast<int>(b * 0.70 + 4 * (1 - lift) + 1)});
  };
  // Only terrain and scenery darken; cars, panel and sprites keep their colours. The two ranges do
  // not overlap, so no entry is darkened twice.
  for (int i = kTerrain; i < 256; ++i) dusk(i);
  for (int i = kScenery; i < kScenery + kSceneryShades; ++i) dusk(i);
  return pal;
}

namespace {

// The ramp an index belongs to: first entry and length (length 1 for lone colours).
void ramp_of(int i, int& first, int& len) {
  // The tests go from the highest range down, so each needs only its lower bound; their order
  // matters. Index 75 falls through to the kGreen line, where (75 - 64) / 8 * 8 = 8 gives first =
  // 72, the red ramp.
  if (i >= kTerrain) { first = kTerrain + (i - kTerrain) / 8 * 8; len = 8; return; }
  if (i >= kSteel) { first = kSteel; len = 8; return; }
  if (i >= kExtra) { first = i; len = 1; return; }
  if (i >= kScenery) { first = kScenery; len = kSceneryShades; return; }
  if (i >= kCyan) { first = i; len = 1; return; }
  if (i >= kGreen) { first = kGreen + (i - kGreen) / 8 * 8; len = 8; return; }
  if (i >= kFire) { first = kFire; len = kFires; return; }
  if (i >= kCarRamps) { first = kCarRamps + (i - kCarRamps) / 10 * 10; len = 10; return; }
  if (i >= kGrey) { first = kGrey; len = kGreys; return; }
  if (i >= kShade) { first = kShade; len = 3; return; }
  first = 0;
  len = 1;
}

// Clamping keeps an index from sliding into a neighbouring ramp: by -3, 70 becomes 67 but 73 stops
// at 72. Lone colours map to themselves.
Bytes shift_table(int by) {
  Bytes t(256);
  for (int i = 0; i < 256; ++i) {
    int first, len;
    ramp_of(i, first, len);
    t[i] = static_cast<uint8_t>(std::clamp(i + by, first, first + len - 1));
  }
  return t;
}

}  // namespace

Bytes shadow_table() {
  Bytes t = shift_table(-3);
  // Lone colours have no darker neighbour, so after the shift they are sent to a dark grey here
  // and to near black below.
  for (int i = kCyan; i <= kOrange; ++i) t[i] = static_cast<uint8_t>(grey(3));
  for (int i = kExtra; i < kSteel; ++i) t[i] = 1;
  return t;
}

Bytes skid_table() { return shift_table(-1); }

Bytes light_table() { return shift_table(2); }

Bytes trail_table() {
  Bytes t(256);
  for (int i = 0; i < 256; ++i) {
    int first, len;
    ramp_of(i, first, len);
    // Scales the place in the ramp to 0..7, whatever its length; lone colours count as 3. Shade 0
    // then gives kRed + 1 and shade 7 gives kRed + 4.
    int shade = len > 1 ? (i - first) * 7 / (len - 1) : 3;
    // Already red: darken; anything else: the red of its brightness, kept dark.
    t[i] = static_cast<uint8_t>(first == kRed ? std::max(kRed, i - 1) : kRed + std::min(4, shade / 2 + 1));
  }
  // Index 0 would otherwise come out as kRed + 2.
  t[0] = 0;
  return t;
}

}  // namespace race_pal
