// Tyre marks once per simulation step for every car: the wheel points, a
// little wheelspin jitter, skid marks painted into the track picture along
// each wheel's path, the blood trail after a pedestrian, smoke puffs from the
// rear wheels and the local car's screech level.
#pragma once

void car_update_tyre_marks();

inline constexpr int kBloodTrailSteps = 45;  // set when a car runs over a pedestrian
