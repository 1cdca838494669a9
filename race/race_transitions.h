// The screen effects at the seams of a race: the intro on its first frame (the
// view tilts up from a flat plane while the screen brightens in grey, the local
// car's colours flash, the colour comes back) and the exit effect after its last
// (a plane falling away beside the sliding panel, or a turning, darkening
// picture without the panel). The master volume follows the picture.
#pragma once

void race_intro();
void race_exit_effect();
