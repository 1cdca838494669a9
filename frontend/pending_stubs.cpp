// Placeholders for screens and records whose code has not been written yet.
// Each one is deleted from here when its own module lands.
#include "frontend/menu_hooks.h"
#include "frontend/transitions.h"


void postrace_run(int) {}
void career_reset_fortunes() {}
