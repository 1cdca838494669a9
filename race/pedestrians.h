// Pedestrians: they stand at fixed places, step on the spot facing away from
// the local car, and are run over (or shot, weapons.h) into a splat.
// Single-player races only.
#pragma once

// Car current_car against every pedestrian still standing.
void ped_hit_by_car();
// Once per drawn frame: the step and splat animation, the facing, the pictures.
void ped_animate_draw();
