// One whole race frame drawn into the back buffer: the track view at the
// camera's scroll, then every drawing step in its fixed order. Pacing and
// presenting are the race loop's, so a frame can be drawn and looked at alone.
#pragma once

void race_draw_frame();
// The view's 200 rows of the track picture at the scroll position.
void race_copy_track_view();
