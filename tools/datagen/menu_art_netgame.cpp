// The network track selection's two extra pictures, after the track pictures
// in the snapshot strip: clearing the last pick and accepting the picks. Like
// the track pictures, only their upper 98 rows are shown.
#include "tools/datagen/menu_art.h"

using raster::Canvas;

namespace menu_art {

Canvas netgame_pick_icon(bool accept) {
  const int tone = accept ? kGreen : kWarm;
  Canvas c(128, 112, static_cast<uint8_t>(kGrey + 2));
  for (int y = 0; y < 98; y += 4) c.rect(0, y, 128, 2, static_cast<uint8_t>(kGrey + 3));
  c.frame(2, 2, 124, 94, 3, static_cast<uint8_t>(tone + 9));
  if (accept) {
    // A tick.
    c.line(34, 46, 54, 66, 9, static_cast<uint8_t>(kGreen + 12));
    c.line(54, 66, 94, 24, 9, static_cast<uint8_t>(kGreen + 12));
  } else {
    // A cross over the last pick.
    c.line(40, 22, 88, 68, 9, static_cast<uint8_t>(kWarm + 4));
    c.line(88, 22, 40, 68, 9, static_cast<uint8_t>(kWarm + 4));
  }
  c.text_centered(64, 78, accept ? "ACCEPT" : "CLEAR", 2, kWhite);
  return c;
}

}  // namespace menu_art
