// The computer drivers: each step a computer car's controls come from the
// driving sector under it and the track's tables by sector, two edge probes
// ahead, cars and mines ahead, a car close behind and its own contact timers;
// once a frame the catch-up sets every computer car's top speed by how far it
// is ahead of or behind the player.
#pragma once
#include <cstdint>

// The controls of car `car` for the current step.
void ai_drive_car(int car);
// Every car's top speed from its progress against the local car's.
void ai_catchup_speeds();

// A pixel coordinate clamped to 0..max, then its 4 x 4 map cell.
int32_t ai_map_coord(int32_t v, int32_t max);
// ORs `bit` into the car's controls while its warp timer lies strictly inside
// one of the windows (b, a), (b - 60, a - 60), ... whose upper end is at least
// c, when the car is still racing and not wrecked.
void ai_wobble_steer(int32_t a, int32_t b, int32_t c, int32_t bit, int car);
// ORs the gun bit into the car's controls when another car's position lies
// less than 20 px off, on both axes, the point d px ahead of it.
void ai_probe_fire(int32_t d, int car);

// The catch-up table by difficulty: the share of top speed a car gains when
// one / two or more checkpoints behind the player, and loses when ahead.
struct CatchUpRow {
  float behind1, behind2, ahead1, ahead2;
};
extern const CatchUpRow kCatchUpTable[3];
