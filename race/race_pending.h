// The simulation step's work of race modules still to be written; each moves
// to its own module's header when that module lands (race_pending.cpp holds
// their bodies until then).
#pragma once

void ai_drive_car(int car);
void car_update_physics();
void car_collide_all();
void weapon_mines_update();
void ped_hit_by_car();
void pickup_collect();
void weapon_fire_gun();
