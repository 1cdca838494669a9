// Working palette, ramps and fades.
#pragma once

void pal_fade_out_with_music();
