// PC set-1 keyboard model over SDL events, joystick over the emulated game
// port, and the key readers of menus and text entry.
#pragma once
#include <cstdint>

// PC set-1 scan codes: the index of KeyState and what the key readers return.
// A key that a PC keyboard sends with an E0 prefix is its base key's code plus
// kScanExtended; the grey arrows and the block above them are the keypad's
// navigation keys extended, so each keypad key is named for its arrow or
// block key (the meaning it has with Num Lock off).
inline constexpr int kScanExtended = 128;
inline constexpr int kScanEsc = 1, kScan1 = 2, kScan2 = 3, kScan3 = 4, kScan4 = 5, kScan5 = 6, kScan6 = 7,
                     kScan7 = 8, kScan8 = 9, kScan9 = 10, kScan0 = 11, kScanMinus = 12, kScanEquals = 13,
                     kScanBackspace = 14;
inline constexpr int kScanTab = 15, kScanQ = 16, kScanW = 17, kScanE = 18, kScanR = 19, kScanT = 20, kScanY = 21,
                     kScanU = 22, kScanI = 23, kScanO = 24, kScanP = 25, kScanLeftBracket = 26,
                     kScanRightBracket = 27, kScanEnter = 28;
inline constexpr int kScanLeftCtrl = 29, kScanA = 30, kScanS = 31, kScanD = 32, kScanF = 33, kScanG = 34,
                     kScanH = 35, kScanJ = 36, kScanK = 37, kScanL = 38, kScanSemicolon = 39, kScanApostrophe = 40,
                     kScanGrave = 41;
inline constexpr int kScanLeftShift = 42, kScanBackslash = 43, kScanZ = 44, kScanX = 45, kScanC = 46, kScanV = 47,
                     kScanB = 48, kScanN = 49, kScanM = 50, kScanComma = 51, kScanPeriod = 52, kScanSlash = 53,
                     kScanRightShift = 54;
inline constexpr int kScanKpMultiply = 55, kScanLeftAlt = 56, kScanSpace = 57, kScanCapsLock = 58;
inline constexpr int kScanF1 = 59, kScanF2 = 60, kScanF3 = 61, kScanF4 = 62, kScanF5 = 63, kScanF6 = 64,
                     kScanF7 = 65, kScanF8 = 66, kScanF9 = 67, kScanF10 = 68, kScanF11 = 87, kScanF12 = 88;
inline constexpr int kScanNumLock = 69, kScanScrollLock = 70, kScanSysReq = 84;
inline constexpr int kScanKpHome = 71, kScanKpUp = 72, kScanKpPageUp = 73, kScanKpMinus = 74, kScanKpLeft = 75,
                     kScanKp5 = 76, kScanKpRight = 77, kScanKpPlus = 78, kScanKpEnd = 79, kScanKpDown = 80,
                     kScanKpPageDown = 81, kScanKpInsert = 82, kScanKpDelete = 83;
inline constexpr int kScanNonUsBackslash = 86;  // the extra key left of Z
inline constexpr int kScanKpEnter = kScanEnter + kScanExtended, kScanRightCtrl = kScanLeftCtrl + kScanExtended,
                     kScanKpDivide = kScanSlash + kScanExtended, kScanPrintScreen = kScanKpMultiply + kScanExtended,
                     kScanRightAlt = kScanLeftAlt + kScanExtended;
inline constexpr int kScanHome = kScanKpHome + kScanExtended, kScanUp = kScanKpUp + kScanExtended,
                     kScanPageUp = kScanKpPageUp + kScanExtended, kScanLeft = kScanKpLeft + kScanExtended,
                     kScanRight = kScanKpRight + kScanExtended, kScanEnd = kScanKpEnd + kScanExtended,
                     kScanDown = kScanKpDown + kScanExtended, kScanPageDown = kScanKpPageDown + kScanExtended,
                     kScanInsert = kScanKpInsert + kScanExtended, kScanDelete = kScanKpDelete + kScanExtended;
// The shift that some keyboards send around an extended key; it is no key.
inline constexpr int kScanFakeShift = kScanLeftShift + kScanExtended;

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
