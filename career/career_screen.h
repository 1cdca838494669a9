// Shared pieces of the career's screens after the shop (sign-up, pre-race,
// results, statistics, the challenge): pictures by archive name, texts set
// right-aligned, the 51-step brightness fades and the key waits.
#pragma once
#include <cstdint>

// Frame `frame` of a picture of set A..D (w x h frames stacked), drawn into the
// DrawTarget; nothing while its set is not loaded.
void career_picture(const char* name, int w, int h, int x, int y, bool transparent, int frame = 0);
// Text in font `font_id` whose right edge ends at x.
void career_text_right(int font_id, const char* text, int right_x, int y);
// The player's licence colour and a computer driver's colour of the tables of set A.
void career_licence_colour(int row, int rgb[3]);
void career_computer_colour(int row, int rgb[3]);

enum class FadeColours { All, Menu };  // Menu: 0..95 and 128..255
// Colours of the working palette at `percent` brightness on the screen.
void career_show_colours(FadeColours which, int percent);
void career_show_colours_range(int first, int last, int percent);
// 51 steps of 2 percent, one tick each, in (0 up to 100) or out; with the
// volume the master volume follows from 0 or 0xFFDC by 0x51E a step.
void career_fade(bool in, FadeColours which, bool with_volume);
// The same 51 ticks with the colours left as they are.
void career_wait_ticks(int ticks);
// A turn that goes on without a race: the screen fades out (the music with it
// while the market's music plays, which then gives way to the menu music's
// place again), and the menu palette is loaded with every colour black.
void career_fade_out_turn(FadeColours which);

// Waits for a key, two menu ticks a turn (the network stays served); returns
// its scan code. With blink the "Press any key" prompt blinks meanwhile.
int career_wait_key(bool blink);
// Waits up to `turns` menu idle steps or until a key; returns the key or 0.
int career_wait_key_or_turns(int turns);
