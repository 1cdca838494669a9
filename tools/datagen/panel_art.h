// The race panel's pictures of "IBFILES.BPA": the boards beside the track view,
// the status bar, the damage pictures per model, digits, the position drums,
// the finish flag, the mine icon, the wreck overlay and the damage strip.
#pragma once
#include "format/bpa.h"

void add_panel_pictures(bpa_format::Writer& panel);
