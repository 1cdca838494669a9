// Do-nothing bodies of the race steps whose modules are not written yet.
// Delete each one here when its own module lands.
#include "race/race_pending.h"

void ai_drive_car(int) {}
void car_update_physics() {}
void car_collide_all() {}
void weapon_mines_update() {}
void ped_hit_by_car() {}
void pickup_collect() {}
void weapon_fire_gun() {}
