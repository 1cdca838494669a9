// The two weapons: the machine gun's hit-scan trace from one of the car's
// mounts, and mines dropped behind a car, stamped into the track picture and
// set off by any car whose mask covers one, with their explosions.
#pragma once
#include <cstdint>

// The gun step of car current_car.
void weapon_fire_gun();
// The mine step of car current_car: dropping, then setting off.
void weapon_mines_update();
// Draws every exploding mine (the drawing only reads them).
void fx_draw_mine_explosions();
// Once per drawn frame, after the drawing: explosions move on a frame every
// five ticks, and spent ones leave the mine list.
void mines_advance_explosions();

// Neither weapon acts until race counter 1 has passed this.
inline constexpr int32_t kWeaponsAfterSteps = 430;
inline constexpr int32_t kAmmoPerShot = 260;
inline constexpr int32_t kMineDamageFactor = 20;  // x (1024 - armour)
inline constexpr int32_t kMineDropCooldown = 50;
inline constexpr int kMaxMinesCarried = 8;
