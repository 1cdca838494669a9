// Every car's horn: the brake-and-mine pair in a car's controls, taken out
// before the frame's steps so that neither the brake nor the mine answers it.
#pragma once

// Once per frame, after the frame's controls are filled and before its steps;
// nothing happens until the cars may move.
void race_update_horns();
