#include "core/keyboard.h"

#include <SDL.h>

#include "core/console.h"
#include "core/startup.h"

uint8_t KeyState[256];
uint8_t ScanCodeMap[512];
LastKeyRegister LastKey;
JoystickStateRec JoystickState;

namespace {
void (*g_pump_hook)() = nullptr;
}

void sys_set_pump_hook(void (*hook)()) { g_pump_hook = hook; }

void kbd_init_scanmap() {}

void sys_pump_events() {
  if (g_pump_hook) g_pump_hook();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_KEYDOWN:
        kbd_on_key_down(ev.key.keysym.scancode);
        break;
      case SDL_KEYUP:
        kbd_on_key_up(ev.key.keysym.scancode);
        break;
      case SDL_QUIT:
        con_printf("[Vrumm] TODO: exit not handled properly\n");
        exit_handler_call();
        break;
      default:
        break;
    }
  }
}

void kbd_on_key_down(int sdl_scancode) {
  if (sdl_scancode < 0 || sdl_scancode >= 512) return;
  uint8_t code = ScanCodeMap[sdl_scancode];
  LastKey.code = code;
  KeyState[code] = 1;
}

void kbd_on_key_up(int sdl_scancode) {
  if (sdl_scancode < 0 || sdl_scancode >= 512) return;
  KeyState[ScanCodeMap[sdl_scancode]] = 0;
  LastKey.code = 0;
}

int kbd_take_scancode() {
  int c = LastKey.code;
  LastKey.code = 0;
  return c;
}

int kbd_take_ascii() {
  int c = LastKey.ascii;
  LastKey.ascii = 0;
  return c;
}

int input_poll_key() { return 0; }
int input_poll_ascii() { return 0; }
void joy_read_axes() {}
void joy_calibrate_centre() {}
void joy_to_keys() {}
void util_delay_loop(int32_t) {}
