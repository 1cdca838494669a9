/*
 * Runs the palette effects and the tiled wipe of the menus in step with the timer. menu_tick is
 * the common beat: it waits for a tick, pulses one palette range and at intervals moves the copper
 * range on. tiled_wipe calls it once per step, so both go on while the wipe brings SecondBuffer
 * into DrawTarget through WipeMask. Brightness and copper position live in MenuPaletteIn and carry
 * over between calls.
 */
#include "menu/transitions.h"

#include <algorithm>

#include "core/keyboard.h"
#include "core/palette.h"
#include "core/pcx.h"
#include "core/timer.h"
#include "core/video.h"
#include "menu/menu.h"
#include "menu/menu_gfx.h"
#include "menu/menu_res.h"
#include "menu/msglog.h"
#include "net/transport.h"
#include "sound/sound.h"

int32_t MenuPulseDirection = 0;
uint32_t MenuFrameCounter = 0;

namespace {

constexpr int kPulseFirst = 16, kPulseLast = 31;
constexpr int kCopperFirst = 192, kCopperEntries = 32;
constexpr int kMaskSide = 15, kMaskFrames = 10, kMaskFrameBytes = kMaskSide * kMaskSide;
constexpr int kWipeWidth = 150;

uint8_t scaled_component(uint32_t base, int32_t brightness) {
  // Rounded 16.16 product in 64 bits, so it cannot overflow: base 20000 at brightness 50 gives
  // 1000000 + 32768, shifted to 15. Negative brightness counts as 0.
  uint64_t v = static_cast<uint64_t>(base) * static_cast<uint32_t>(brightness < 0 ? 0 : brightness) + 0x8000u;
  return static_cast<uint8_t>(v >> 16);
}

// Copies the masked pixels of one 15x15 tile from SecondBuffer, cut at the screen's edges.
void wipe_tile(int x, int y, const uint8_t* mask) {
  // Only the right and bottom edges are tested, so x and y must not be negative.
  for (int r = 0; r < kMaskSide && y + r < kMenuH; ++r) {
    int row = (y + r) * kMenuW;
    for (int c = 0; c < kMaskSide && x + c < kMenuW; ++c)
      if (mask[r * kMaskSide + c]) DrawTarget[row + x + c] = SecondBuffer[row + x + c];
  }
}

void tiled_wipe(int bands, int first_row, int direction) {
  for (int s = 0; s < kWipeSteps; ++s) {
    menu_tick();
    if (DrawTarget && SecondBuffer && WipeMask) {
      for (int d = 0; d < bands; ++d)
        for (int f = 0; f < kMaskFrames; ++f) {
          // Each tile column meets the mask frames in falling order as s grows: column 10 gets
          // frame 9 at step 1 and frame 0 at step 10.
          int x = kMaskSide * (s + f);
          if (x >= kMenuW) continue;
          wipe_tile(x, first_row + kMaskSide * d, WipeMask + f * kMaskFrameBytes);
        }
    }
    gfx_present_rect(kMaskSide * s, first_row, kWipeWidth, kMaskSide * bands);
    int32_t volume = wipe_master_volume(direction, s);
    // Direction 0 yields -1, which leaves the volume untouched.
    if (volume >= 0) snd_set_master_volume(volume);
  }
  input_poll_key();
  input_poll_ascii();
}

}  // namespace

int32_t wipe_master_volume(int direction, int step) {
  // 1524 * 43 = 65532, so the fade-out reaches 0 at step 43, where the fade-in reaches its top.
  if (direction == -1) return 65532 - 1524 * step;
  if (direction == 1) return 1524 * step;
  return -1;
}

void menu_pulse_reset() {
  MenuPaletteIn.brightness = 100;
  MenuPulseDirection = 0;
}

void menu_pulse_palette() {
  int32_t& b = MenuPaletteIn.brightness;
  for (int e = kPulseFirst; e <= kPulseLast; ++e)
    vid_set_color(scaled_component(BasePalette[e][2], b), scaled_component(BasePalette[e][1], b),
                  scaled_component(BasePalette[e][0], b), e);
  // Range tests rather than equality, so a brightness set off the 3-step grid
  // still turns back instead of running away.
  if (b <= 49) MenuPulseDirection = 1;
  if (b >= 100) MenuPulseDirection = 0;
  // From 100 the brightness falls by 3 to 49, then climbs 52, 55 and so on back to 100.
  b += MenuPulseDirection ? 3 : -3;
}

void menu_copper_step() {
  int32_t& o = MenuPaletteIn.copper_index;
  // Steps backwards through the 512 colours; the mask turns -1 into 511.
  o = (o - 1) & 511;
  const uint8_t* colour = BgCopperPalette ? BgCopperPalette + o * 3 : nullptr;
  for (int k = 0; k < kCopperEntries; ++k) {
    // A ramp from black to about half strength: a component of 63 gives 0 at k 0 and 63 * 31 / 64
    // = 30 at k 31.
    int red = colour ? (colour[0] & 63) * k / 64 : 0;
    int green = colour ? (colour[1] & 63) * k / 64 : 0;
    int blue = colour ? (colour[2] & 63) * k / 64 : 0;
    vid_set_color(blue, green, red, kCopperFirst + k);
  }
}

void menu_tick() {
  // One screenshot per tick while F12 is held; the wait below keeps events pumping.
  if (KeyState[kScanF12]) pcx_save_screenshot();
  ++MenuFrameCounter;
  timer_wait_tick();
  menu_pulse_palette();
  // True on frames 1, 71, 141 and so on.
  if (MenuFrameCounter % 70 == 1) menu_copper_step();
}

// 22 tile rows of 15 from row 75 cover rows 75 to 404; the 27 from row 73 in menu_wipe_tiles reach
// row 477.
void menu_wipe_transition() { tiled_wipe(22, 75, 0); }
void ui_wipe_reveal_panel(int direction) { tiled_wipe(22, 75, direction); }
void menu_wipe_tiles(int direction) { tiled_wipe(27, 73, direction); }

uint32_t fixmul_colour(uint32_t a, uint32_t b) {
  uint64_t p = static_cast<uint64_t>(a) * b;
  // Two rounded 16-bit shifts, then the low byte: 63 * 65536 times 0x8000 (one half) is 31.5 and
  // comes out as 32.
  return static_cast<uint32_t>((((p + 0x8000u) >> 16) + 0x8000u) >> 16) & 0xFFu;
}

uint32_t fade_scale2(uint32_t a, uint32_t b) { return fixmul_colour(a, b); }

void menu_fade_palette(uint32_t factor) {
  for (int i = 0; i < 256; ++i) {
    // Entries 96 to 127 keep their present colours through the fade.
    if (i >= 96 && i <= 127) continue;
    vid_set_color(static_cast<int>(fade_scale2(WorkingPalette[i][2], factor)),
                  static_cast<int>(fade_scale2(WorkingPalette[i][1], factor)),
                  static_cast<int>(fade_scale2(WorkingPalette[i][0], factor)), i);
  }
}

