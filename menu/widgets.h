// Dialogue widgets: the yes/no prompt, the one-line text entry (with the
// licence card's face and colour controls), the blinking input cursor, the
// message box and the highlight frames.
#pragma once
#include <array>
#include <cstdint>

extern uint8_t TextEntryKeyMap[256];
void text_entry_build_keymap();

// The two allowed-character tables in use.
extern const std::array<uint8_t, 256> kAllowPrintable;  // 32 to 126
extern const std::array<uint8_t, 256> kAllowDigits;     // '0' to '9'

// Licence-mode state of the last text entry.
struct TextEntryLicence {
  int32_t face;    // 0-19
  int32_t colour;  // 0-254, even
};
extern TextEntryLicence TextEntryLicenceState;
// The rotating-car frame (0-63) that the licence card's input cursor and the
// hub's dealer animation share; a shop set load starts it again at 0.
extern int32_t DealerCarFrame;
// Frame `frame` (0-63) of car model `model`'s rotation (set C) drawn opaque at
// (x, y) and copied to the screen; nothing while the set is not loaded.
void ui_draw_car_frame(int model, int frame, int x, int y);

int ui_confirm_yes_no(int x, int y, int esc_allowed, int* answer);
int ui_text_entry(char* buffer, int x, int y, const uint8_t* allowed, int max_length, int max_width,
                  int chat_allowed, int esc_allowed, int licence_mode);
// Same as ui_text_entry with the caller's buffer size known: the accepted text is cut to fit.
int ui_text_entry_bounded(char* buffer, int buffer_bytes, int x, int y, const uint8_t* allowed, int max_length,
                          int max_width, int chat_allowed, int esc_allowed, int licence_mode);
void ui_input_cursor_tick(int x, int y, int text_width, int licence_mode, int card_x, int card_y);
void ui_message_box(const char* message);
int menu_draw_frame(int x, int y, int w, int h);
int menu_draw_frame_small(int x, int y, int w, int h);
void menu_erase_frame(int x, int y, int w, int h);

// The blinking "Waiting for other players..." line of a network race start:
// one call per menu turn. The restore puts back the strip under it, and the
// next blinking saves the strip afresh.
void mp_blink_waiting();
void mp_restore_wait_strip();
