// Cars against cars: after every car has moved, pairs whose masks overlap push
// and spin each other, stand apart and, with a spiked bumper, take ramming
// damage. Also the bookkeeping at the end of every simulation step: the wall
// and contact timers, a blocked car put back, contact damage and the local
// car's crash sound.
#pragma once
#include <cstdint>

// The collision pass over all pairs of cars (damping first).
void car_collide_all();
// Whether the masks of cars i and j overlap where the cars stand, as the
// collision pass finds a contact.
bool cars_touch(int i, int j);
// Per car at the end of every simulation step, then the local car's crash sound.
void car_contact_bookkeeping();

// 1 when a contact coordinate and a motion component have the same sign
// (the car moved toward the contact), else 2.
int32_t coll_side_sign(int32_t a, float v);
// Spin from a torque: t / 4 truncated toward zero, at most 3 (no lower bound).
float coll_spin_impulse(int32_t t);

// Contact damage and ramming damage are capped at this.
inline constexpr int32_t kMaxContactDamage = 10000;
