// The window, the two 8-bit screens, their palettes and presentation, and the
// emulated 64 KiB bank window onto the 640x480 screen.
#pragma once
#include <cstdint>

struct SDL_Renderer;

inline constexpr int kScreen640Bytes = 640 * 480;
inline constexpr int kScreen320Bytes = 320 * 200;

extern uint8_t ScreenBuffer320[kScreen320Bytes];
extern uint8_t ScreenBuffer640[kScreen640Bytes];
extern uint8_t* BankWindow;
extern uint8_t* DrawTarget;
extern uint8_t* SecondBuffer;
extern uint8_t* MenuBackBuffer;  // owned by the menu picture sets
extern uint8_t* SaveBuffer;      // owned by the menu picture sets

void vid_init();
void vid_shutdown();
void vid_mode_640x480();
void vid_mode_320x200();
void vid_mode_off();
int vid_mode();  // 0 off, 1 320x200, 2 640x480
void vid_present();
void vid_flip();
void vid_set_color(int blue, int green, int red, int index);
void vid_get_color(uint8_t out_rgb[3], int index);
void vid_get_palette(uint8_t out[768]);
void vid_black_palette();
bool vid_window_shown();
SDL_Renderer* vid_renderer();  // for reading back what a present showed

uint8_t* vesa_set_bank(int bank);
int vesa_test_banking();
void vesa_copy_screen();
void vesa_copy_lower();
int vesa_blit_rect(int32_t offset, const uint8_t* source, int width, int height);
uint8_t* screen_select_main();
uint8_t* screen_select_alt();
