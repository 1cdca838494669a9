// Car state that moves on once per drawn frame but belongs to the simulation.
// The race loop runs it after each frame's drawing; the drawing itself only
// reads these values, so a frame drawn more or less often changes no race.
#pragma once

// Each car's gun mount moves to its next mount, always one the car has, the
// boost flag comes down until the physics lights it again, and the mine
// explosions move on.
void car_advance_frame_state();
