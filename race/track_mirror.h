// Mirrored tracks: the same files as the plain track, turned by 180 degrees in
// memory once the race has loaded them.
#pragma once
#include <cstdint>

// Exchanges byte i with byte n - 1 - i for i < n / 2; returns n / 2.
int32_t util_reverse_bytes(uint8_t* block, int32_t n);

// Turns the track picture, terrain, checkpoint and edge maps, all four car
// sheets, the pedestrian frames, the grid places, the track's bonus slots and
// pedestrians, the shadow points, the scenery meshes and the wall textures.
// Runs after the scenery's light levels and scene index, before the pickups.
void track_rotate_180();
