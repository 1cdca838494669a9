// Placeholder until the cut-scene player lands.
#include "frontend/frontend.h"

void haf_play(const char*, int, const char*, int, const char*, int, int) {}
