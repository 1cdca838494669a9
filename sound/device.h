// The audio device: one SDL output stream whose callback renders the mixer.
// Everything the game thread changes in mixer or sequencer state goes through
// snd_lock/snd_unlock, which do nothing while no device is open (offline use).
#pragma once
#include <cstdint>

#include "sound/mixer.h"

struct SoundFlagsState {
  uint8_t enabled;         // from the configuration; cleared when no device opens
  uint8_t modules_loaded;
  uint8_t music_started;
  uint8_t tables_ready;
  uint32_t device;         // SDL audio device id, 0 = not open
};
extern SoundFlagsState SoundFlags;

void snd_open(int enabled);
void snd_close();

void snd_lock();
void snd_unlock();

// Installs the sequencer tick handler under the lock; the idle handler pauses
// an open device (so the callback no longer reads mixer memory), any other
// handler unpauses it.
void mix_set_handler(SequencerHandler handler);
