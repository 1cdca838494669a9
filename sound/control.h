// What the rest of the game calls to make sound once a module set is loaded:
// music start, stop, seek and position; effects on numbered slots; gains.
#pragma once
#include <cstdint>

#include "sound/mixer.h"

inline constexpr uint16_t kNoEffectSample = 0xFFFF;
inline constexpr uint32_t kGainOne = 0x10000;
inline constexpr uint32_t kPanCentre = 0x8000;  // an effect heard in the middle

struct SoundVolumesState {
  uint32_t master, music, effect;  // 16.16
};
extern SoundVolumesState SoundVolumes;
// The effect sample last started on each mixer channel (kNoEffectSample: none).
extern uint16_t EffectSlotSample[kMixChannels];

void mix_apply_volumes();

// Returns the mixer channel the effect starts on, 0 when nothing was started.
int snd_play_effect(int slot, int sample, uint32_t start_offset, uint32_t volume, uint32_t pitch_factor, uint32_t pan);
void snd_effect_update(int slot, uint32_t volume, uint32_t pitch_factor, uint32_t pan);
void snd_effect_stop(int slot);

void snd_set_master_volume(int32_t gain);
void snd_set_music_volume(int32_t gain);
void snd_set_effect_volume(int32_t gain);

void snd_music_start();
void snd_music_stop();
int snd_music_seek(int position);
int snd_music_position();
