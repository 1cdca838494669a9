/*
 * Finds a key's name by searching runs of consecutive scan codes, each given by its first code and
 * its names in order.
 */
#include "core/key_names.h"

#include "core/keyboard.h"

namespace {

// Unfilled names are null and end a run early; a run with all 16 filled has no null.
struct NamedRun {
  int first;
  const char* names[16];
};

// A name's place in its run is its code, so order matters: kScanEsc + 1 is "1", and kScanNumLock +
// 15, the last of a full run, is "SYSREQ".
const NamedRun kKeyNames[] = {
    {kScanEsc, {"ESC", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "MINUS", "EQUAL", "BACKSPACE"}},
    {kScanTab, {"TAB", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "LEFT BRACKET", "RIGHT BRACKET", "ENTER"}},
    {kScanLeftCtrl, {"LEFT CONTROL", "A", "S", "D", "F", "G", "H", "J", "K", "L", "SEMICOLON", "TICK", "APOSTROPHE",
          "LEFT SHIFT", "BACKSLASH"}},
    {kScanZ, {"Z", "X", "C", "V", "B", "N", "M", "COMMA", "PERIOD", "SLASH", "RIGHT SHIFT", "KEYPAD-STAR", "LEFT ALT",
          "SPACE", "CAPSLOCK"}},
    {kScanF1, {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"}},
    {kScanNumLock, {"NUMLOCK", "SCROLLLOCK", "KEYPAD-7", "KEYPAD-8", "KEYPAD-9", "KEYPAD-MINUS", "KEYPAD-4", "KEYPAD-5",
          "KEYPAD-6", "KEYPAD-PLUS", "KEYPAD-1", "KEYPAD-2", "KEYPAD-3", "KEYPAD-0", "KEYPAD-DEL", "SYSREQ"}},
    {kScanF11, {"F11", "F12"}},
    {kScanKpEnter, {"KEYPAD-ENTER", "RIGHT CONTROL"}},
    {kScanKpDivide, {"KEYPAD-SLASH"}},
    {kScanPrintScreen, {"PRINTSCR", "RIGHT ALT"}},
    {kScanHome, {"HOME", "UP ARROW", "PAGE UP"}},
    {kScanLeft, {"LEFT ARROW"}},
    {kScanRight, {"RIGHT ARROW"}},
    {kScanEnd, {"END", "DOWN ARROW", "PAGE DOWN", "INS", "DEL"}},
};

}  // namespace

// The names are constants, so the caller has nothing to free.
const char* pc_key_name(int code) {
  for (const NamedRun& run : kKeyNames)
    for (int k = 0; k < 16 && run.names[k]; ++k)
      if (run.first + k == code) return run.names[k];
  return nullptr;
}
