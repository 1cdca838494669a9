// Configure (menu 3) with its live volume sliders, Define Keyboard (menu 6)
// with the key names and the check of the key set, and the gamepad names of
// menu 8.
#pragma once
#include <cstdint>

inline constexpr int kKeyNameBytes = 15;
inline constexpr int kGamepadNames = 9;

// Printable names by PC scan code (extended keys 128 + code), blank-padded.
extern char KeyNameTable[256][kKeyNameBytes];
extern char GamepadNameTable[kGamepadNames][kKeyNameBytes];

// The 15 keys no race action may use, in their fixed order.
inline constexpr int kReservedKeyCount = 15;
extern const uint8_t kReservedKeys[kReservedKeyCount];

void menu_run_configure();
void keys_define_run();
void keycfg_build_names();
// 1 when the key set was refused (after showing the refusal box), 0 when valid.
int keycfg_validate();
int keycfg_show_invalid();

// The check itself: true when a key is reserved or two keys are the same.
bool keycfg_keys_refused(const int32_t keys[8]);
// Names for values as read from the configuration file: a code outside
// 0..255 names as "UNAVAILABLE ", an input outside 0..8 as "-".
const char* keycfg_key_name(int32_t code);
const char* keycfg_gamepad_name(int32_t input);
// The entry text of Define Keyboard line i (0..7) for a key code, and of
// gamepad line i (0..6) for an input.
void keycfg_key_line(int i, int32_t code, char out[50]);
void keycfg_gamepad_line(int i, int32_t input, char out[50]);

// Volume levels 0..128 (the 16.16 gain / 512), brought into range.
int volume_level(int32_t gain);
// One slider key: Left lowers by 2, Right raises by 2, within 0..128.
int volume_slider_step(int level, int key);
// The percentage the slider shows for a level.
int volume_percent(int level);
