#include "core/palette.h"

void pal_fade_out_with_music() {}
