// Front-end entry points used by the engine core's start-up and exit paths.
#pragma once

#include "frontend/haf.h"
#include "frontend/main_menu.h"
#include "frontend/menu.h"
#include "frontend/menu_res.h"
