// Entry points of the career's other screens that the shop calls: the
// dialogues and the market. The sign-up, the Adversary's challenge and the race
// round trip have headers of their own (signup.h, postrace.h, race_trip.h).
#pragma once

#include "career/dialogues.h"
#include "career/market_screen.h"
