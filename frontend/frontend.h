// Front-end entry points used by the engine core's start-up and exit paths.
#pragma once

void menu_run_main();
void menu_free_res_main();
void menu_free_res_ui();
void menu_free_res_shop();
void menu_free_res_signup();
const char* menu_text(int menu, int entry);
void haf_play(const char* file, int music_kind, const char* music_entry, int effects_kind,
              const char* effects_entry, int skippable, int height);
