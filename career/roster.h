// The driver roster, as far as the start-up and exit paths need it.
#pragma once

void career_init_roster();
void career_reset_fortunes();
const char* career_local_driver_name();
