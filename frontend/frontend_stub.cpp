// Placeholder until the front end lands: the main menu returns at once.
#include "frontend/frontend.h"

void menu_run_main() {}
void menu_free_res_main() {}
void menu_free_res_ui() {}
void menu_free_res_shop() {}
void menu_free_res_signup() {}
const char* menu_text(int, int) { return ""; }
void haf_play(const char*, int, const char*, int, const char*, int, int) {}
