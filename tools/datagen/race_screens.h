// The race's larger pictures: the finish animation, the start lights, the
// message box of the boards, and the two F1 info screens with their palettes.
#pragma once
#include "tools/datagen/datagen.h"

namespace race_screens {

Bytes finish_animation();  // "GEN-FLA.BPK"
Bytes start_lights();      // "GEN-LAM.BPK"
Bytes message_box();       // "GEN-MES.BPK"
Bytes keys_screen();       // "KEYCOM3.BPK"
Bytes info_screen();       // "INFO2.BPK"
Bytes screen_palette();    // "KEYCOM3.PAL" and "INFO2.PAL"

}  // namespace race_screens
