// The menu archive's pictures: the screens the menus show (background, start
// screen, cursor, wipe mask, separator, title strips) and the simple pictures
// of the later screens, all drawn here in the menu palette's index roles.
#pragma once
#include <string>

#include "tools/datagen/datagen.h"
#include "tools/datagen/raster.h"

namespace menu_art {

// Index roles of "menu.pal" that the menu pictures draw with.
inline constexpr uint8_t kClear = 0;          // see-through in sprites, black on screen
inline constexpr uint8_t kFrameDim = 4;       // inactive box border
inline constexpr uint8_t kFrameLit = 7;       // active box border
inline constexpr int kPulse = 16;             // 16..31, brightness pulsed
inline constexpr uint8_t kHighlight = 22;     // highlight frame lines
inline constexpr int kCar = 64;               // 64..79 shade, 80..95 tint of the player's colour
inline constexpr int kSteady = 96;            // 96..127, never faded
inline constexpr int kCopper = 192;           // 192..223, the copper ramp
inline constexpr uint8_t kBox = 196;          // box interior
inline constexpr int kGrey = 128;             // 128..143 greys, dark to light
inline constexpr int kWarm = 144;             // 144..159 red to yellow
inline constexpr int kCool = 160;             // 160..175 dark blue to cyan
inline constexpr int kGreen = 224;            // 224..239 greens
inline constexpr int kSkin = 240;             // 240..247 skin tones
inline constexpr uint8_t kWhite = 255;

// Adds `name` only while the archive lacks it (another generator may own it).
void add_unpacked(bpa_format::Writer& archive, const std::string& name, const raster::Canvas& picture,
                  size_t exact_size);

// A 640-wide strip with a centred caption in the pulse colours, colour 0 elsewhere.
raster::Canvas title_strip(int height, const std::string& caption);

// The track selection's clear (false) and accept (true) pictures, 128 x 112.
raster::Canvas netgame_pick_icon(bool accept);

// A filled arrow in a w x h box pointing 'u'p, 'd'own, 'l'eft or 'r'ight.
raster::Canvas arrow(int w, int h, char dir, bool pressed);

void add_menu_screens(bpa_format::Writer& menu);   // background, start screen, title strips
void add_menu_sprites(bpa_format::Writer& menu);   // cursor, wipe mask, separator, faces, arrows, corners of frames
void add_shop_animations(bpa_format::Writer& menu);  // the packed 96x64 animations
void add_shop_pictures(bpa_format::Writer& menu);    // the shop's still pictures
void add_menu_panels(bpa_format::Writer& menu);    // every other picture of the four sets
void add_licence_art(bpa_format::Writer& menu);    // the licence card and its face box
void add_portraits(bpa_format::Writer& menu);      // the career's characters
void add_market_art(bpa_format::Writer& menu);     // the market's goods and title strips
void add_net_results(bpa_format::Writer& menu);    // the network game's results panel
void add_career_art(bpa_format::Writer& menu);     // sign-up, pre-race, results, standings, the Adversary
void add_track_maps(bpa_format::Writer& menu);     // track snapshots and pre-race maps

}  // namespace menu_art
