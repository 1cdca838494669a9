#include "core/config.h"

uint8_t SoundSetupHeader[7];
int32_t RunCount = 0;

void cfg_load() {}
void cfg_save() {}
