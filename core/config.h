// The configuration file "rw.cfg".
#pragma once
#include <cstdint>

extern uint8_t SoundSetupHeader[7];
extern int32_t RunCount;

void cfg_load();
void cfg_save();
