// Placeholder until the sound subsystem lands: the device stays closed.
#include "sound/sound.h"

void snd_open(int) {}
void snd_close() {}
void snd_unload() {}
void snd_set_master_volume(int32_t) {}
