// The sound subsystem's interface for the rest of the game: the audio device,
// module sets, music and effects.
#pragma once
#include <cstdint>

#include "sound/control.h"
#include "sound/device.h"
#include "sound/loader.h"
