#include "core/keyboard.h"

#include <SDL.h>

#include "core/clock.h"
#include "core/console.h"
#include "core/exit.h"
#include "core/fatal.h"
#include "core/timer.h"

uint8_t KeyState[256];
uint8_t ScanCodeMap[512];
LastKeyRegister LastKey;
JoystickStateRec JoystickState;
JoyRepeatStateRec JoyRepeatState;

namespace {

void (*g_pump_hook)() = nullptr;

constexpr uint16_t kGamePort = 0x201;
constexpr int kJoyMaxReads = 5000;
constexpr int kJoyDeadZone = 50;

// PC set-1 codes of the keys the game reads.
enum : uint8_t {
  kPcEscape = 1,
  kPcReturn = 28,
  kPcLeftCtrl = 29,
  kPcLeftShift = 42,
  kPcRightShift = 54,
  kPcLeftAlt = 56,
  kPcKeypadPeriod = 83,
  kPcRightCtrl = 157,
  kPcRightAlt = 184,
  kPcUp = 200,
  kPcLeft = 203,
  kPcRight = 205,
  kPcDown = 208,
  kPcDelete = 211,
};

struct ScanPair {
  SDL_Scancode sdl;
  uint8_t pc;
};

constexpr ScanPair kScanPairs[] = {
    {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_B, 48}, {SDL_SCANCODE_C, 46}, {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_E, 18}, {SDL_SCANCODE_F, 33}, {SDL_SCANCODE_G, 34}, {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_I, 23}, {SDL_SCANCODE_J, 36}, {SDL_SCANCODE_K, 37}, {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_M, 50}, {SDL_SCANCODE_N, 49}, {SDL_SCANCODE_O, 24}, {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_R, 19}, {SDL_SCANCODE_S, 31}, {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_U, 22}, {SDL_SCANCODE_V, 47}, {SDL_SCANCODE_W, 17}, {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_Y, 21}, {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_2, 3}, {SDL_SCANCODE_3, 4}, {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6}, {SDL_SCANCODE_6, 7}, {SDL_SCANCODE_7, 8}, {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10}, {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_RETURN, 28}, {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15}, {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_MINUS, 12}, {SDL_SCANCODE_EQUALS, 13}, {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27}, {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_SEMICOLON, 39}, {SDL_SCANCODE_APOSTROPHE, 40}, {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_COMMA, 51}, {SDL_SCANCODE_PERIOD, 52}, {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F2, 60}, {SDL_SCANCODE_F3, 61}, {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63}, {SDL_SCANCODE_F6, 64}, {SDL_SCANCODE_F7, 65}, {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67}, {SDL_SCANCODE_F10, 68}, {SDL_SCANCODE_F11, 87}, {SDL_SCANCODE_F12, 88},
    {SDL_SCANCODE_PRINTSCREEN, 183}, {SDL_SCANCODE_SCROLLLOCK, 70}, {SDL_SCANCODE_SYSREQ, 84},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_INSERT, 210}, {SDL_SCANCODE_HOME, 199}, {SDL_SCANCODE_PAGEUP, 201},
    {SDL_SCANCODE_DELETE, 211}, {SDL_SCANCODE_END, 207}, {SDL_SCANCODE_PAGEDOWN, 209},
    {SDL_SCANCODE_RIGHT, 205}, {SDL_SCANCODE_LEFT, 203}, {SDL_SCANCODE_DOWN, 208}, {SDL_SCANCODE_UP, 200},
    {SDL_SCANCODE_KP_DIVIDE, 181}, {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_PLUS, 78}, {SDL_SCANCODE_KP_ENTER, 156},
    {SDL_SCANCODE_KP_1, 79}, {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_3, 81}, {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76}, {SDL_SCANCODE_KP_6, 77}, {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73}, {SDL_SCANCODE_KP_0, 82}, {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_LCTRL, 29}, {SDL_SCANCODE_LSHIFT, 42}, {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_RCTRL, 157}, {SDL_SCANCODE_RSHIFT, 54}, {SDL_SCANCODE_RALT, 184},
};

struct AsciiTables {
  uint8_t t[2][kScanAsciiEntries];
};

constexpr AsciiTables build_ascii_tables() {
  AsciiTables a{};
  auto both = [&a](int code, uint8_t c) { a.t[0][code] = a.t[1][code] = c; };
  auto pair = [&a](int code, char lower, char upper) {
    a.t[0][code] = static_cast<uint8_t>(lower);
    a.t[1][code] = static_cast<uint8_t>(upper);
  };
  // Runs of the main block: PC codes in order with their unshifted and shifted signs.
  struct Run {
    int first;
    const char* lower;
    const char* upper;
  };
  constexpr Run runs[] = {
      {2, "1234567890-=", "!@#$%^&*()_+"},
      {16, "qwertyuiop[]", "QWERTYUIOP{}"},
      {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
      {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
  };
  for (const Run& r : runs)
    for (int i = 0; r.lower[i]; ++i) pair(r.first + i, r.lower[i], r.upper[i]);
  pair(86, '\\', '|');
  both(1, 27);
  both(14, 8);
  both(15, 9);
  both(28, 13);
  both(57, 32);
  // Keypad: the same character with or without Shift.
  constexpr struct {
    int code;
    char c;
  } keypad[] = {{71, '7'}, {72, '8'}, {73, '9'}, {75, '4'}, {76, '5'}, {77, '6'}, {79, '1'},
                {80, '2'}, {81, '3'}, {82, '0'}, {55, '*'}, {74, '-'}, {78, '+'}, {181, '/'}};
  for (const auto& k : keypad) both(k.code, static_cast<uint8_t>(k.c));
  // Navigation keys give codes above 127 for the text readers.
  both(kPcUp, 201);
  both(kPcLeft, 202);
  both(kPcRight, 203);
  both(kPcDown, 204);
  both(199, 205);
  both(201, 206);
  both(207, 207);
  both(209, 208);
  both(210, 209);
  both(kPcDelete, 210);
  return a;
}

constexpr AsciiTables kAscii = build_ascii_tables();

bool held(uint8_t a, uint8_t b) { return KeyState[a] || KeyState[b]; }

// A button pressed pulls its bit of the game port to 0; each is read afresh.
bool button_down(uint8_t bit) { return (inp_(kGamePort) & bit) == 0; }

// The repeat rule shared by both readers: a fresh joystick press gives its
// key at once, then nothing for 7 ms while held, then a key on every poll.
int joy_repeat(int32_t& last_active, int32_t& prev_poll, int joy_key, int key) {
  int32_t now = static_cast<int32_t>(sys_ticks());
  if (last_active == 0) last_active = now - 10;
  if (prev_poll == 0) prev_poll = now - 10;
  int32_t& hold_until = JoyRepeatState.hold_until;
  if (now < hold_until) {
    if (joy_key != 0) {
      last_active = now;
      prev_poll = now;
      return 0;
    }
    last_active = now - 4;
    hold_until = now;
  } else if (joy_key == 0) {
    last_active = now - 4;
  } else {
    if (now - last_active >= 4 && now - prev_poll < 4) hold_until = now + 7;
    key = joy_key;
    last_active = now;
  }
  prev_poll = now;
  return key;
}

}  // namespace

const uint8_t (&ScanAsciiTables)[2][kScanAsciiEntries] = kAscii.t;

void sys_set_pump_hook(void (*hook)()) { g_pump_hook = hook; }

void kbd_init_scanmap() {
  for (auto& c : ScanCodeMap) c = 0;
  for (const ScanPair& p : kScanPairs) ScanCodeMap[p.sdl] = p.pc;
}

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
  // Codes beyond the map (newer SDL keys) have no PC key at all.
  if (sdl_scancode < 0 || sdl_scancode >= static_cast<int>(sizeof ScanCodeMap)) return;
  uint8_t code = ScanCodeMap[sdl_scancode];
  LastKey.code = code;
  KeyState[code] = 1;
  bool shifted = held(kPcLeftShift, kPcRightShift);
  LastKey.ascii = code < kScanAsciiEntries ? ScanAsciiTables[shifted ? 1 : 0][code] : 0;
  if (held(kPcLeftCtrl, kPcRightCtrl) && held(kPcLeftAlt, kPcRightAlt) && held(kPcKeypadPeriod, kPcDelete))
    exit_handler_call();
}

void kbd_on_key_up(int sdl_scancode) {
  if (sdl_scancode < 0 || sdl_scancode >= static_cast<int>(sizeof ScanCodeMap)) return;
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

void joy_read_axes() {
  outp_(kGamePort, 0);
  int32_t x = 0, y = 0;
  for (int i = 0; i < kJoyMaxReads; ++i) {
    uint8_t v = inp_(kGamePort);
    if ((v & 3) == 0) {
      JoystickState.x = x;
      JoystickState.y = y;
      return;
    }
    if (v & 1) ++x;
    if (v & 2) ++y;
  }
  // No stick answers: switch it off; the configuration keeps that at its next save.
  JoystickState.mode = 0;
}

void joy_calibrate_centre() {
  if (JoystickState.mode <= 0) return;
  joy_read_axes();
  JoystickState.centre_x = JoystickState.x;
  JoystickState.centre_y = JoystickState.y;
}

void joy_to_keys() {
  if (JoystickState.mode <= 0) return;
  joy_read_axes();
  const JoystickStateRec& j = JoystickState;
  if (j.x < j.centre_x - kJoyDeadZone) KeyState[kPcLeft] = 1;
  if (j.x > j.centre_x + kJoyDeadZone) KeyState[kPcRight] = 1;
  if (j.y < j.centre_y - kJoyDeadZone) KeyState[kPcUp] = 1;
  if (j.y > j.centre_y + kJoyDeadZone) KeyState[kPcDown] = 1;
  for (uint8_t bit : {0x10, 0x20, 0x40, 0x80})
    if (button_down(bit)) KeyState[kPcReturn] = 1;
}

int input_poll_key() {
  timer_poll();
  int key = kbd_take_scancode();
  if (JoystickState.mode > 0) joy_read_axes();
  if (JoystickState.mode <= 0) return key;
  const JoystickStateRec& j = JoystickState;
  int joy_key = 0;
  if (j.x < j.centre_x - kJoyDeadZone) joy_key = kPcLeft;
  if (j.x > j.centre_x + kJoyDeadZone) joy_key = kPcRight;
  if (j.y < j.centre_y - kJoyDeadZone) joy_key = kPcUp;
  if (j.y > j.centre_y + kJoyDeadZone) joy_key = kPcDown;
  if (button_down(0x10)) joy_key = kPcReturn;
  if (button_down(0x20)) joy_key = kPcEscape;
  if (button_down(0x40)) joy_key = kPcReturn;
  if (button_down(0x80)) joy_key = kPcEscape;
  return joy_repeat(JoyRepeatState.key_last_active, JoyRepeatState.key_prev_poll, joy_key, key);
}

int input_poll_ascii() {
  int key = kbd_take_ascii();
  if (JoystickState.mode > 0) joy_read_axes();
  if (JoystickState.mode <= 0) return key;
  int joy_key = 0;
  if (button_down(0x10)) joy_key = 13;
  if (button_down(0x20)) joy_key = 27;
  if (button_down(0x40)) joy_key = 13;
  if (button_down(0x80)) joy_key = 27;
  return joy_repeat(JoyRepeatState.ascii_last_active, JoyRepeatState.ascii_prev_poll, joy_key, key);
}

void util_delay_loop(int32_t n) {
  volatile int32_t i = 0;
  while (i < n) i = i + 1;
}
