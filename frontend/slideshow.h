// Credits and the preview slideshow: full-screen pictures of "MENU.BPA" with
// palettes of their own, faded in and out over the menu screen.
#pragma once
#include <cstdint>

struct SlideEntry {
  const char* palette;
  const char* picture;
  int units;  // 60 timer periods each
};
inline constexpr int kSlideCount = 11;
extern const SlideEntry kSlideSequence[kSlideCount];

void credits_show();
void preview_run();
// Shows one picture for up to `units` x 60 timer periods or until a key;
// 1 when the key asks the slideshow to stop (anything but Enter, Space and
// keypad Enter).
int slide_show_picture(const char* palette, const char* picture, int units);
// Whether a key that ended a slide stops the slideshow.
bool slide_key_stops(int key);

uint32_t fixmul_colour2(uint32_t a, uint32_t b);
uint32_t fixmul_colour3(uint32_t a, uint32_t b);
