// PC set-1 keyboard model over SDL events, joystick over the emulated game
// port, and the key readers of menus and text entry.
#pragma once
#include <cstdint>

extern uint8_t KeyState[256];
extern uint8_t ScanCodeMap[512];

struct LastKeyRegister {
  uint8_t code;
  uint8_t ascii;
};
extern LastKeyRegister LastKey;

struct JoystickStateRec {
  int32_t mode;  // > 0 on; stored in the configuration file
  int32_t x, y;
  int32_t centre_x, centre_y;
};
extern JoystickStateRec JoystickState;

// Characters by PC code: [0] unshifted, [1] shifted (US layout); navigation
// keys give codes above 127, keys without a character 0.
inline constexpr int kScanAsciiEntries = 224;
extern const uint8_t (&ScanAsciiTables)[2][kScanAsciiEntries];

// Joystick repeat timing in SDL milliseconds; hold-until is shared by the two
// readers, each of which keeps its own last-active and previous-poll times.
struct JoyRepeatStateRec {
  int32_t hold_until;
  int32_t key_last_active, key_prev_poll;
  int32_t ascii_last_active, ascii_prev_poll;
};
extern JoyRepeatStateRec JoyRepeatState;

void kbd_init_scanmap();
void sys_pump_events();
void kbd_on_key_down(int sdl_scancode);
void kbd_on_key_up(int sdl_scancode);
int kbd_take_scancode();
int kbd_take_ascii();
int input_poll_key();
int input_poll_ascii();
void joy_read_axes();
void joy_calibrate_centre();
void joy_to_keys();
void util_delay_loop(int32_t n);

// Test seam: called at the start of every event pump, before SDL's queue is
// read, so a script can push key events at chosen ticks.
void sys_set_pump_hook(void (*hook)());
