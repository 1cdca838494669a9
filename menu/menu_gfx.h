// Small clipped pixel helpers of the front end: every rectangle is cut to the
// 640x480 target, and nothing is drawn while the target or a picture is absent.
#pragma once
#include <cstdint>

inline constexpr int kMenuW = 640;
inline constexpr int kMenuH = 480;
inline constexpr uint8_t kBoxColour = 196;  // interior of every dialogue box

void gfx_fill(int x, int y, int w, int h, uint8_t colour);
// Copies a rectangle of the DrawTarget to the screen.
void gfx_present_rect(int x, int y, int w, int h);
// A w x h sprite (row length `pitch`) drawn into the DrawTarget; colour 0 skipped when transparent.
void gfx_sprite(const uint8_t* pixels, int pitch, int x, int y, int w, int h, bool transparent);
// Copies a rectangle of the menu background into the same place of the DrawTarget.
void gfx_restore(int x, int y, int w, int h);
