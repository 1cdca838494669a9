// Front-end entry points used by the engine core's start-up and exit paths.
#pragma once

#include "frontend/main_menu.h"
#include "frontend/menu.h"
#include "frontend/menu_res.h"

void haf_play(const char* file, int music_kind, const char* music_entry, int effects_kind,
              const char* effects_entry, int skippable, int height);
