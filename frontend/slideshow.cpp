/*
 * Puts full-screen pictures with palettes of their own in place of the menu: the two credit pages,
 * or a repeating run of slides with an animation between rounds. Both entry points keep the menu's
 * pixels in SaveBuffer, fade the menu out, show pictures through show_picture, then copy the
 * pixels back and fade the menu in. The save has to come first, because each picture is copied
 * over DrawTarget.
 */
#include "frontend/slideshow.h"

#include <cstring>
#include <string>

#include "core/bpa.h"
#include "core/files.h"
#include "core/heap.h"
#include "core/keyboard.h"
#include "core/palette.h"
#include "core/timer.h"
#include "core/video.h"
#include "menu/haf.h"
#include "menu/menu.h"
#include "menu/menu_res.h"
#include "menu/menu_sound.h"
#include "menu/transitions.h"
#include "sound/loader.h"

const SlideEntry kSlideSequence[kSlideCount] = {
    {"slide03.pal", "slide03.bpk", 10},   {"slide04.pal", "slide04.bpk", 10}, {"slide01.pal", "slide01.bpk", 10},
    {"slide02.pal", "slide02.bpk", 10},   {"slide05.pal", "slide05.bpk", 10}, {"credit1.pal", "credit1.bpk", 10},
    {"credit2.pal", "credit2.bpk", 10},   {"quorbe.pal", "quorbe.bpk", 2},    {"kvlogo4.pal", "kvlogo4.bpk", 2},
    {"halvex.pal", "halvex.bpk", 2},      {"startscr.pal", "startscr.bpk", 10},
};

namespace {

// All 256 colours at a 16.16 factor of the working palette.
void set_palette_factor(uint32_t factor) {
  for (int i = 0; i < 256; ++i)
    vid_set_color(static_cast<int>(fixmul_colour3(WorkingPalette[i][2], factor)),
                  static_cast<int>(fixmul_colour3(WorkingPalette[i][1], factor)),
                  static_cast<int>(fixmul_colour2(WorkingPalette[i][0], factor)), i);
}

// The factor is 2 * c in 16.16, so c = 25 gives 50.0 and c = 50 gives 100.0. Odd steps redraw the
// main menu's cursor, which keeps it moving at half the fade's rate.
void fade_step(int c) {
  timer_wait_tick();
  if (c & 1) menu_draw_cursor(0);
  set_palette_factor(static_cast<uint32_t>(2 * c) << 16);
}

void menu_fade_out_51() {
  pal_setup_menu();
  for (int c = 50; c >= 0; --c) fade_step(c);
}

void menu_fade_in(int steps) {
  for (int c = 0; c < steps; ++c) fade_step(c);
}

void show_picture(const char* palette, const char* picture) {
  pal_load(palette);
  uint8_t* pixels = bpk_load_new(kMenuArchive, picture, kMenuBufferBytes);
  if (DrawTarget) std::memcpy(DrawTarget, pixels, kMenuBufferBytes);
  mem_free(pixels);
  vesa_copy_screen();
  pal_fade_in();
}

void save_menu_screen() {
  // The buffers may be absent or the same memory, and memcpy must not be given overlapping ranges.
  if (SaveBuffer && DrawTarget && SaveBuffer != DrawTarget) std::memcpy(SaveBuffer, DrawTarget, kMenuBufferBytes);
}

void restore_menu_screen(int fade_steps) {
  pal_setup_menu();
  if (SaveBuffer && DrawTarget && SaveBuffer != DrawTarget) std::memcpy(DrawTarget, SaveBuffer, kMenuBufferBytes);
  vesa_copy_screen();
  menu_fade_in(fade_steps);
}

}  // namespace

uint32_t fixmul_colour2(uint32_t a, uint32_t b) { return fixmul_colour(a, b); }
uint32_t fixmul_colour3(uint32_t a, uint32_t b) { return fixmul_colour(a, b); }

bool slide_key_stops(int key) { return key != 0 && key != kScanEnter && key != kScanSpace && key != kScanKpEnter; }

int slide_show_picture(const char* palette, const char* picture, int units) {
  show_picture(palette, picture);
  int key = 0;
  // A slide of 10 units waits up to 600 periods. The first key ends the wait.
  for (int period = 0; period < units * 60 && key == 0; ++period) {
    timer_sleep_to_period();
    key = input_poll_key();
  }
  pal_fade_out();
  return slide_key_stops(key) ? 1 : 0;
}

void credits_show() {
  save_menu_screen();
  menu_fade_out_51();
  for (const char* name : {"credit1", "credit2"}) {
    std::string base = name;
    show_picture((base + ".pal").c_str(), (base + ".bpk").c_str());
    while (input_poll_key() == 0) {
    }
    pal_fade_out();
  }
  restore_menu_screen(51);
}

void preview_run() {
  std::string intro = std::string(DataDirPath) + "sanim.haf";
  // A size of 0 drops the animation, and the slides then repeat on their own.
  bool has_intro = file_size(intro.c_str()) != 0;
  save_menu_screen();
  menu_fade_out_51();
  for (;;) {
    bool stop = false;
    for (const SlideEntry& s : kSlideSequence) {
      if (slide_show_picture(s.palette, s.picture, s.units) == 1) {
        stop = true;
        break;
      }
    }
    if (stop) break;
    if (has_intro) {
      // haf_play loads its own modules, so the menu's go first and the cut-scene's are unloaded
      // after it.
      snd_unload();
      haf_play(intro.c_str(), 1, "tr0-mus.cmf", 2, "sanim-e.cmf", 1, 120);
      snd_unload();
      menu_sound_load_and_start();
      timer_free_run();
      // haf_play leaves the 320x200 mode and a 70 Hz timer behind; the slides need 640x480 and 60.
      vid_mode_640x480();
      timer_set_rate(60, 0);
    }
    if (KeyState[kScanEsc]) break;
  }
  restore_menu_screen(50);
}
