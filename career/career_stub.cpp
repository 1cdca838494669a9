// Placeholder until the career subsystem lands.
#include "career/roster.h"

void career_init_roster() {}
void career_reset_fortunes() {}
const char* career_local_driver_name() { return ""; }
