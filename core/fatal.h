// Coded fatal errors and the emulated PC/DOS services the game still calls.
#pragma once
#include <cstdint>
#include <variant>
#include <initializer_list>

// A further argument of a fatal message: "%d" takes an int, "%s" a string.
using FatalArg = std::variant<long, const char*>;

[[noreturn]] void fatal_error(int code, std::initializer_list<FatalArg> args = {});

// The text of a code's table entry, or null when the table has none.
const char* fatal_message_text(int code);

uint32_t dos_memavail();
void _settextposition_(int row, int column);
// The game port, where a joystick is read; the only port that answers.
inline constexpr uint16_t kGamePort = 0x201;
uint8_t inp_(uint16_t port);
void outp_(uint16_t port, uint8_t value);
void dos_memset(void* buffer, int value, uint32_t length);
