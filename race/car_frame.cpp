#include "race/car_frame.h"

#include <algorithm>

#include "race/race_world.h"
#include "race/weapons.h"

void car_advance_frame_state() {
  for (int i = 0; i < Race.state.car_count; ++i) {
    RaceCarParams& p = Race.params[i];
    p.boost_active = 0;
    // Consecutive frames fire from consecutive mounts; a car without mounts stays on mount 0.
    const int32_t mounts = std::clamp(p.gun_count, 0, 4);
    p.gun_mount = p.gun_mount >= 0 && p.gun_mount + 1 < mounts ? p.gun_mount + 1 : 0;
  }
  mines_advance_explosions();
}
