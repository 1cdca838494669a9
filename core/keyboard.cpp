/*
 * Turns SDL key events and a joystick on the emulated game port into PC scan codes and characters.
 * sys_pump_events drains the SDL queue into the key handlers, which translate through ScanCodeMap
 * and update KeyState (what is held) and LastKey (the latest press). Readers either look at
 * KeyState or take LastKey once through the kbd_take and input_poll functions, which also mix in
 * the joystick. kbd_init_scanmap must run before the first event, because until then every key
 * maps to code 0.
 */
#include "core/keyboard.h"

#include <SDL.h>

#include "core/clock.h"
#include "core/console.h"
#include "core/exit.h"
#include "core/fatal.h"
#include "core/timer.h"

// Indexed by PC scan code, nonzero while held. Keys that have no PC code share entry 0.
uint8_t KeyState[256];
uint8_t ScanCodeMap[512];
// Holds one press, not a queue: a second press before the first is taken replaces it. The code and
// the character are taken separately.
LastKeyRegister LastKey;
JoystickStateRec JoystickState;
JoyRepeatStateRec JoyRepeatState;

namespace {

void (*g_pump_hook)() = nullptr;

// Bounds the wait for the axis bits to clear, so a port that never answers cannot hang the game.
constexpr int kJoyMaxReads = 5000;
// Counted in port reads, like the axis positions themselves.
constexpr int kJoyDeadZone = 50;

struct ScanPair {
  SDL_Scancode sdl;
  uint8_t pc;
};

constexpr ScanPair kScanPairs[] = {
    {SDL_SCANCODE_A, kScanA}, {SDL_SCANCODE_B, kScanB}, {SDL_SCANCODE_C, kScanC}, {SDL_SCANCODE_D, kScanD},
    {SDL_SCANCODE_E, kScanE}, {SDL_SCANCODE_F, kScanF}, {SDL_SCANCODE_G, kScanG}, {SDL_SCANCODE_H, kScanH},
    {SDL_SCANCODE_I, kScanI}, {SDL_SCANCODE_J, kScanJ}, {SDL_SCANCODE_K, kScanK}, {SDL_SCANCODE_L, kScanL},
    {SDL_SCANCODE_M, kScanM}, {SDL_SCANCODE_N, kScanN}, {SDL_SCANCODE_O, kScanO}, {SDL_SCANCODE_P, kScanP},
    {SDL_SCANCODE_Q, kScanQ}, {SDL_SCANCODE_R, kScanR}, {SDL_SCANCODE_S, kScanS}, {SDL_SCANCODE_T, kScanT},
    {SDL_SCANCODE_U, kScanU}, {SDL_SCANCODE_V, kScanV}, {SDL_SCANCODE_W, kScanW}, {SDL_SCANCODE_X, kScanX},
    {SDL_SCANCODE_Y, kScanY}, {SDL_SCANCODE_Z, kScanZ},
    {SDL_SCANCODE_1, kScan1}, {SDL_SCANCODE_2, kScan2}, {SDL_SCANCODE_3, kScan3}, {SDL_SCANCODE_4, kScan4},
    {SDL_SCANCODE_5, kScan5}, {SDL_SCANCODE_6, kScan6}, {SDL_SCANCODE_7, kScan7}, {SDL_SCANCODE_8, kScan8},
    {SDL_SCANCODE_9, kScan9}, {SDL_SCANCODE_0, kScan0},
    {SDL_SCANCODE_RETURN, kScanEnter}, {SDL_SCANCODE_ESCAPE, kScanEsc}, {SDL_SCANCODE_BACKSPACE, kScanBackspace},
    {SDL_SCANCODE_TAB, kScanTab}, {SDL_SCANCODE_SPACE, kScanSpace},
    {SDL_SCANCODE_MINUS, kScanMinus}, {SDL_SCANCODE_EQUALS, kScanEquals},
    {SDL_SCANCODE_LEFTBRACKET, kScanLeftBracket}, {SDL_SCANCODE_RIGHTBRACKET, kScanRightBracket},
    {SDL_SCANCODE_BACKSLASH, kScanBackslash},
    {SDL_SCANCODE_SEMICOLON, kScanSemicolon}, {SDL_SCANCODE_APOSTROPHE, kScanApostrophe},
    {SDL_SCANCODE_GRAVE, kScanGrave}, {SDL_SCANCODE_COMMA, kScanComma}, {SDL_SCANCODE_PERIOD, kScanPeriod},
    {SDL_SCANCODE_SLASH, kScanSlash},
    {SDL_SCANCODE_CAPSLOCK, kScanCapsLock},
    {SDL_SCANCODE_F1, kScanF1}, {SDL_SCANCODE_F2, kScanF2}, {SDL_SCANCODE_F3, kScanF3}, {SDL_SCANCODE_F4, kScanF4},
    {SDL_SCANCODE_F5, kScanF5}, {SDL_SCANCODE_F6, kScanF6}, {SDL_SCANCODE_F7, kScanF7}, {SDL_SCANCODE_F8, kScanF8},
    {SDL_SCANCODE_F9, kScanF9}, {SDL_SCANCODE_F10, kScanF10}, {SDL_SCANCODE_F11, kScanF11},
    {SDL_SCANCODE_F12, kScanF12},
    {SDL_SCANCODE_PRINTSCREEN, kScanPrintScreen}, {SDL_SCANCODE_SCROLLLOCK, kScanScrollLock},
    {SDL_SCANCODE_SYSREQ, kScanSysReq}, {SDL_SCANCODE_NUMLOCKCLEAR, kScanNumLock},
    {SDL_SCANCODE_INSERT, kScanInsert}, {SDL_SCANCODE_HOME, kScanHome}, {SDL_SCANCODE_PAGEUP, kScanPageUp},
    {SDL_SCANCODE_DELETE, kScanDelete}, {SDL_SCANCODE_END, kScanEnd}, {SDL_SCANCODE_PAGEDOWN, kScanPageDown},
    {SDL_SCANCODE_RIGHT, kScanRight}, {SDL_SCANCODE_LEFT, kScanLeft}, {SDL_SCANCODE_DOWN, kScanDown},
    {SDL_SCANCODE_UP, kScanUp},
    {SDL_SCANCODE_KP_DIVIDE, kScanKpDivide}, {SDL_SCANCODE_KP_MULTIPLY, kScanKpMultiply},
    {SDL_SCANCODE_KP_MINUS, kScanKpMinus}, {SDL_SCANCODE_KP_PLUS, kScanKpPlus},
    {SDL_SCANCODE_KP_ENTER, kScanKpEnter},
    {SDL_SCANCODE_KP_1, kScanKpEnd}, {SDL_SCANCODE_KP_2, kScanKpDown}, {SDL_SCANCODE_KP_3, kScanKpPageDown},
    {SDL_SCANCODE_KP_4, kScanKpLeft}, {SDL_SCANCODE_KP_5, kScanKp5}, {SDL_SCANCODE_KP_6, kScanKpRight},
    {SDL_SCANCODE_KP_7, kScanKpHome}, {SDL_SCANCODE_KP_8, kScanKpUp}, {SDL_SCANCODE_KP_9, kScanKpPageUp},
    {SDL_SCANCODE_KP_0, kScanKpInsert}, {SDL_SCANCODE_KP_PERIOD, kScanKpDelete},
    {SDL_SCANCODE_LCTRL, kScanLeftCtrl}, {SDL_SCANCODE_LSHIFT, kScanLeftShift}, {SDL_SCANCODE_LALT, kScanLeftAlt},
    {SDL_SCANCODE_RCTRL, kScanRightCtrl}, {SDL_SCANCODE_RSHIFT, kScanRightShift}, {SDL_SCANCODE_RALT, kScanRightAlt},
};

// Row 0 holds the characters without Shift, row 1 those with it; the column is the PC scan code.
struct AsciiTables {
  uint8_t t[2][kScanAsciiEntries];
};

// Runs at compile time, where a scan code outside the table would fail the build. Codes not set
// here stay 0, meaning no character.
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
  // Each string pair covers consecutive codes and must match in length, as the loop stops at the
  // end of the lower one. With i = 2 the first run gives kScan1 + 2 the signs '3' and '#'.
  constexpr Run runs[] = {
      {kScan1, "1234567890-=", "!@#$%^&*()_+"},
      {kScanQ, "qwertyuiop[]", "QWERTYUIOP{}"},
      {kScanA, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
      {kScanBackslash, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
  };
  for (const Run& r : runs)
    for (int i = 0; r.lower[i]; ++i) pair(r.first + i, r.lower[i], r.upper[i]);
  pair(kScanNonUsBackslash, '\\', '|');
  both(kScanEsc, 27);
  both(kScanBackspace, 8);
  both(kScanTab, 9);
  both(kScanEnter, 13);
  both(kScanSpace, 32);
  // Keypad: the same character with or without Shift.
  constexpr struct {
    int code;
    char c;
  } keypad[] = {{kScanKpHome, '7'},     {kScanKpUp, '8'},       {kScanKpPageUp, '9'},   {kScanKpLeft, '4'},
                {kScanKp5, '5'},        {kScanKpRight, '6'},    {kScanKpEnd, '1'},      {kScanKpDown, '2'},
                {kScanKpPageDown, '3'}, {kScanKpInsert, '0'},   {kScanKpMultiply, '*'}, {kScanKpMinus, '-'},
                {kScanKpPlus, '+'},     {kScanKpDivide, '/'}};
  for (const auto& k : keypad) both(k.code, static_cast<uint8_t>(k.c));
  // Navigation keys give codes above 127 for the text readers.
  both(kScanUp, 201);
  both(kScanLeft, 202);
  both(kScanRight, 203);
  both(kScanDown, 204);
  both(kScanHome, 205);
  both(kScanPageUp, 206);
  both(kScanEnd, 207);
  both(kScanPageDown, 208);
  both(kScanInsert, 209);
  both(kScanDelete, 210);
  return a;
}

constexpr AsciiTables kAscii = build_ascii_tables();

bool held(uint8_t a, uint8_t b) { return KeyState[a] || KeyState[b]; }

// A button pressed pulls its bit of the game port to 0; each is read afresh.
bool button_down(uint8_t bit) { return (inp_(kGamePort) & bit) == 0; }

// The repeat rule shared by both readers: a fresh joystick press gives its
// key at once, then nothing for 7 ms while held, then a key on every poll.
int joy_repeat(int32_t& last_active, int32_t& prev_poll, int joy_key, int key) {
  // For example, with a poll every tick and the stick idle until a press at 100, the key is
  // returned at 100 and hold_until becomes 107. Polls at 101 to 106 return 0, and from 107 on each
  // poll returns the key again.
  int32_t now = static_cast<int32_t>(sys_ticks());
  // Zero marks a reader that has not polled yet; dating it 10 ticks back makes a press on the
  // first poll pass the 4-tick idle test below.
  if (last_active == 0) last_active = now - 10;
  if (prev_poll == 0) prev_poll = now - 10;
  // Both readers share this one limit, so a press seen by one also silences the other until it
  // runs out.
  int32_t& hold_until = JoyRepeatState.hold_until;
  if (now < hold_until) {
    if (joy_key != 0) {
      last_active = now;
      prev_poll = now;
      return 0;
    }
    // Released during the wait: end the wait and date the last activity 4 ticks back, so the next
    // press counts as fresh. The keyboard's key passes through.
    last_active = now - 4;
    hold_until = now;
  } else if (joy_key == 0) {
    last_active = now - 4;
  } else {
    // The wait starts only after at least 4 idle ticks and when the last poll was under 4 ticks
    // ago. A caller that polls every 5 ticks therefore gets the key each time, with no pause.
    if (now - last_active >= 4 && now - prev_poll < 4) hold_until = now + 7;
    key = joy_key;
    last_active = now;
  }
  prev_poll = now;
  return key;
}

}  // namespace

const uint8_t (&ScanAsciiTables)[2][kScanAsciiEntries] = kAscii.t;

// Replaces the previous hook; null removes it.
void sys_set_pump_hook(void (*hook)()) { g_pump_hook = hook; }

void kbd_init_scanmap() {
  // Clears first, so that SDL codes absent from the table map to 0.
  for (auto& c : ScanCodeMap) c = 0;
  for (const ScanPair& p : kScanPairs) ScanCodeMap[p.sdl] = p.pc;
}

void sys_pump_events() {
  // The hook runs once per call, before the queue is drained, even when no event is waiting.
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
  // Set before the tests below, so that Ctrl, Alt and Del work in whatever order they go down.
  KeyState[code] = 1;
  bool shifted = held(kScanLeftShift, kScanRightShift);
  // A key without a character stores 0 here, which also drops an earlier character not yet taken.
  LastKey.ascii = code < kScanAsciiEntries ? ScanAsciiTables[shifted ? 1 : 0][code] : 0;
  if (held(kScanLeftCtrl, kScanRightCtrl) && held(kScanLeftAlt, kScanRightAlt) && held(kScanKpDelete, kScanDelete))
    exit_handler_call();
}

void kbd_on_key_up(int sdl_scancode) {
  if (sdl_scancode < 0 || sdl_scancode >= static_cast<int>(sizeof ScanCodeMap)) return;
  KeyState[ScanCodeMap[sdl_scancode]] = 0;
  // The release of any key clears the pending code, while the character stays until kbd_take_ascii
  // takes it.
  LastKey.code = 0;
}

// Reading clears the code, so a press is reported once; 0 means nothing is waiting. SDL sends
// further key-down events while a key is held, and each sets it again.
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

// Measures the stick by counting reads while each axis bit stays 1: if bit 0 clears after 300
// reads and bit 1 after 200, x is 300 and y is 200. The position is stored only once both bits are
// 0; on a timeout the old one stays.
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

// Whatever position the stick has now becomes the centre that later readings are compared with.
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
  // With a centre of 300, x = 249 counts as left and x = 351 as right; 250 to 350 is neutral.
  // Entries are only set here, never cleared.
  if (j.x < j.centre_x - kJoyDeadZone) KeyState[kScanLeft] = 1;
  if (j.x > j.centre_x + kJoyDeadZone) KeyState[kScanRight] = 1;
  if (j.y < j.centre_y - kJoyDeadZone) KeyState[kScanUp] = 1;
  if (j.y > j.centre_y + kJoyDeadZone) KeyState[kScanDown] = 1;
  // All four buttons act as Enter here, unlike in input_poll_key, where two of them give Esc.
  for (uint8_t bit : {0x10, 0x20, 0x40, 0x80})
    if (button_down(bit)) KeyState[kScanEnter] = 1;
}

int input_poll_key() {
  timer_poll();
  int key = kbd_take_scancode();
  if (JoystickState.mode > 0) joy_read_axes();
  // Tested again because joy_read_axes sets the mode to 0 when no stick answers; the keyboard's
  // key is then returned unchanged.
  if (JoystickState.mode <= 0) return key;
  const JoystickStateRec& j = JoystickState;
  int joy_key = 0;
  // Later tests overwrite earlier ones, so one key comes out: up or down wins over left or right,
  // and a button wins over any direction.
  if (j.x < j.centre_x - kJoyDeadZone) joy_key = kScanLeft;
  if (j.x > j.centre_x + kJoyDeadZone) joy_key = kScanRight;
  if (j.y < j.centre_y - kJoyDeadZone) joy_key = kScanUp;
  if (j.y > j.centre_y + kJoyDeadZone) joy_key = kScanDown;
  if (button_down(0x10)) joy_key = kScanEnter;
  if (button_down(0x20)) joy_key = kScanEsc;
  if (button_down(0x40)) joy_key = kScanEnter;
  if (button_down(0x80)) joy_key = kScanEsc;
  return joy_repeat(JoyRepeatState.key_last_active, JoyRepeatState.key_prev_poll, joy_key, key);
}

// The character counterpart of input_poll_key: buttons give 13 (Enter) or 27 (Esc), and stick
// directions give nothing. It does not call timer_poll, and it keeps its own poll times apart from
// the shared wait.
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
  // volatile keeps the compiler from removing the empty loop. The delay is a count of steps, not a
  // time, and zero or a negative n returns at once.
  volatile int32_t i = 0;
  while (i < n) i = i + 1;
}
