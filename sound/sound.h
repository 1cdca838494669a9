// Sound entry points used by the engine core's start-up and exit paths.
#pragma once
#include <cstdint>

void snd_open(int enabled);
void snd_close();
void snd_unload();
void snd_set_master_volume(int32_t gain);
