// The shop's pictures, shared between its animations and its still pictures:
// each animated part can be drawn alone at any frame, so that the fully
// upgraded pictures show the same parts as the animations.
#pragma once
#include <cstdint>

#include "tools/datagen/menu_art.h"

namespace menu_art::shop {

inline constexpr int kW = 96, kH = 64;

// Colour steps of the palette's ramps (n is clamped to 0..15).
uint8_t grey(int n);
uint8_t warm(int n);
uint8_t cool(int n);
uint8_t green(int n);
// The same ramp n steps lighter (or darker for a negative n), staying inside it.
uint8_t lighter(uint8_t c, int n);

// A raised edge: light on top and left, dark at the bottom and right.
void bevel(raster::Canvas& c, int x, int y, int w, int h, uint8_t light, uint8_t dark);

// Level 0..3, frame within the part's animation.
raster::Canvas engine(int level, int frame);
raster::Canvas tyre(int level, int frame);
raster::Canvas armour(int level, int frame);
raster::Canvas repair(int frame);
raster::Canvas continue_flag(int frame);
// Car model 0..5 on the dealer's turntable, heading step 0..63.
raster::Canvas dealer_car(int model, int frame);
// Model 0..6 as the dealer shows it, centred in `c`: turned to `heading`
// radians, lit, with its sides and (unless shadow is -1) its shadow; the body
// in the car ramps 64..95.
void draw_lit_car(raster::Canvas& c, int model, double heading, double scale, double squash, int shadow);

}  // namespace menu_art::shop
