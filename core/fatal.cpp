/*
 * Ends the program with a coded message and emulates a few DOS services. fatal_error looks the
 * code up in a constant table, closes the network, shuts the system down and leaves the video
 * mode, and only then prints, filling the placeholders from its arguments. The two port functions
 * share one byte of state, which the joystick code in core/keyboard.cpp reads through inp_.
 */
#include "core/fatal.h"

#include <cstring>

#include "core/console.h"
#include "core/exit.h"
#include "core/heap.h"
#include "core/video.h"

namespace {

struct FatalRecord {
  int code;
  const char* text;
};

constexpr FatalRecord kFatalTable[] = {
    {1, "Unable to allocate sufficient amount of Base Memory!"},
    {2, "Unable to free Base Memory block!"},
    {3, "Unable to change the size of a Base Memory block!"},
    {4, "Unable to allocate sufficient amount of Flat Memory!"},
    {5, "Unable to free Flat Memory block!"},
    {6, "Unable to change the size Flat Memory block!"},
    {7, "Flat Memory block handle has changed while resizing!"},
    {8, "Selector Allocation failed! Not enough Selectors!"},
    {9, "Selector Deallocation failed!"},
    {10, "Unable to set Selector's Base!"},
    {11, "Unable to set Selector's Limit!"},
    {12, "..."},
    {13, "Unable to allocate sufficient amount of Heap Memory!"},
    {14, "Unable to free a Heap Memory block!"},
    {15, "Unable to change the size of a Heap Memory block!"},
    {16, "You need at least a standard VGA!"},
    {17, "Integrity Failure! File '%s' has been changed!"},
    {18, "File Error! Couldn't find Archive '%s'!"},
    {19, "File Error! Couldn't find File '%s'!"},
    {20, "File Error! Couldn't find File '%s' inside Archive '%s'!"},
    {21, "Unable to create Memory Log File '%s'!"},
    {22, "Unable to write to Memory Log File '%s'!"},
    {23, "Heap memory block size exceeded!"},
    {32, "SoundBlaster or compatible initialization failed!"},
    {33, "SoundBlaster or compatible I/O Error!"},
    {40, "Sound Module '%s' is invalid!"},
    {41, "Sound Module '%s' doesn't contain any data to play!"},
};

uint8_t g_game_port = 0;
constexpr uint32_t kDosMemAvail = 5746892;

}  // namespace

const char* fatal_message_text(int code) {
  for (const auto& r : kFatalTable)
    if (r.code == code) return r.text;
  return nullptr;
}

// A string argument must not point into the tracked heap, because sys_shutdown frees that before
// the text is printed. The table's own texts are constants and outlive it.
void fatal_error(int code, std::initializer_list<FatalArg> args) {
  const char* text = fatal_message_text(code);
  exit_close_network();
  sys_shutdown();
  vid_mode_off();
  // A code without a table entry is headed, and ends the process, as 255; the next line still
  // prints the code asked for.
  con_printf("\nKZX Fatal Error %d:\n--------------------\n", text ? code : 255);
  if (!text) {
    con_printf("Undefined Fatal Error %d!\n\a", code);
    sys_exit(255);
  }
  const FatalArg* next = args.begin();
  // Walks the text by hand and takes the arguments in order: code 20 with "A" and "B" prints File
  // 'A' inside Archive 'B'.
  for (const char* p = text; *p; ++p) {
    if (p[0] == '%' && (p[1] == 'd' || p[1] == 's')) {
      // A missing or mistyped argument prints nothing rather than reading garbage.
      if (next != args.end()) {
        if (p[1] == 'd' && std::holds_alternative<long>(*next))
          con_printf("%ld", std::get<long>(*next));
        else if (p[1] == 's' && std::holds_alternative<const char*>(*next) && std::get<const char*>(*next))
          con_printf("%s", std::get<const char*>(*next));
        // A mistyped argument is used up as well, so later placeholders keep their own.
        ++next;
      }
      ++p;
      continue;
    }
    // Any other pair that starts with % is copied as it stands, both characters.
    if (p[0] == '%' && p[1] != 0) {
      con_printf("%c%c", p[0], p[1]);
      ++p;
      continue;
    }
    con_printf("%c", *p);
  }
  con_printf("\n\a");
  con_printf("Please consult REDURE.EXE for more information on how to resolve this problem.\n");
  sys_exit(code);
}

uint32_t dos_memavail() { return kDosMemAvail; }

void _settextposition_(int row, int column) {
  con_printf("_settextposition_(%d, %d) not implemented\n", row, column);
}

uint8_t inp_(uint16_t port) {
  con_printf("inp_ not implemented\n");
  return port == kGamePort ? g_game_port : 0;
}

void outp_(uint16_t port, uint8_t) {
  con_printf("outp_ not implemented\n");
  // Whatever value is written, later reads return 0xFF: both axis bits set and no button pressed.
  if (port == kGamePort) g_game_port = 0xFF;
}

void dos_memset(void* buffer, int value, uint32_t length) {
  if (buffer && length) std::memset(buffer, value, length);
}
