// The cars and their short-lived effects in the race back buffer: screen
// positions, headlight cones, sprites, burning wrecks, tyre smoke, muzzle
// flashes, impact sparks and the boost flame. The per-car effect steps work
// on the race's current car.
#pragma once
#include <cstdint>

// Every car's screen position, all headlights (under all cars), then the local
// car's sprite and the others'; wrecks burn. Leaves current_car = car count.
void race_draw_cars();
void fx_draw_headlights(int car);
void fx_draw_wreck_fire(int car);

void fx_draw_tyre_smoke();
void fx_draw_muzzle_flash();
void fx_draw_impact_sparks();
void fx_draw_boost_flame();

// Test seam: the shared toggle between the two boost-flame sheets back to its
// start-up value 0.
void fx_reset_flame_toggle_for_tests();
