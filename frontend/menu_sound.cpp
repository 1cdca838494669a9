// The menus' calls into the sound interface, in one place.
#include "core/config.h"
#include "frontend/menu_hooks.h"
#include "sound/sound.h"

void menu_sound_load_and_start() {}
void menu_sound_restart_music(int32_t) {}
void menu_sound_seek(int32_t) {}
void menu_sound_effect(int) {}
