// The integration harness's driver for the game's races: the game's own
// computer driver at the local car's keys (the other cars have theirs), and
// Enter held while a race board waits (the welcome, the race-over board, a
// network race's lost connection), so a scripted career races on its own. Each race
// prints "harness: race started ..." after its first frame and "harness: race
// over ... place P lapped L units U damage D" (the local car's) before its
// teardown, for scripts to wait on and tests to check.
#pragma once

void race_drivers_install();
// Before each pump of SDL events: the local car's keys.
void race_drivers_pump();
