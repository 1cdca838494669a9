// The menus' use of the sound interface: the menu modules, their music and
// the effect samples of the menus and the shop.
#pragma once
#include <cstdint>

void menu_sound_load_and_start();  // the menu modules, volumes, order 45, 22050 Hz, music on
void menu_sound_restart_music(int32_t position);
void menu_sound_seek(int32_t position);
void menu_sound_effect(int sample);  // slot 1, offset 0, effect volume, pitch 2.5, centre
