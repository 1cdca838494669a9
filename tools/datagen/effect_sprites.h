// The race's effect sprites of "ENGINE.BPA": mines and explosions, muzzle
// flames and impact sparks, pickups, pedestrians and splats, boost flames,
// burning wrecks and tyre smoke. All in the race palette's fixed colours, so
// they read the same on every track.
#pragma once
#include "tools/datagen/datagen.h"

namespace effects {

Bytes mine();
Bytes explosion();
Bytes flame(int kind);  // gun kind 0..5
Bytes shots();
Bytes pickups(bool turned);  // turned: lit from the other side, for the turned track
Bytes pedestrians();
Bytes splat(int variant);
Bytes rocket(int variant);
Bytes burn();
Bytes smoke();

}  // namespace effects
