// Loading a music + effects module pair from "MUSICS.BPA" into the sample
// library and the sequencer's tables. Module images are outside input: every
// offset is checked against the image before it is used.
#pragma once
#include <cstdint>

struct S3mPatternSpan {
  uint32_t start, end;  // packed rows within the music image (start == end: empty)
};

struct SoundModulesState {
  uint8_t* music;  // tracked block, kept while loaded
  uint32_t music_size;
  uint16_t music_instruments;
  uint8_t music_channels;  // m
  uint8_t* effects;        // freed once its samples are in the library
  uint32_t effects_size;
  uint16_t effect_instruments;
  uint8_t effect_channels;  // e
  uint32_t first_effect;    // library index of effect sample 1
  uint32_t effect_count;
  uint8_t active_channels;  // m + e
  // S3M tables, carved from the sample arena.
  uint8_t* arena;
  uint8_t* default_volume;  // [instruments + 1]
  uint32_t* c2_speed;       // [instruments + 1]
  uint8_t order_count;
  uint16_t pattern_count;
  S3mPatternSpan* patterns;
  const uint8_t* channel_settings;
  const uint8_t* orders;
  const uint8_t* pan_table;  // null without one
};
extern SoundModulesState SoundModules;

void snd_load_modules(int music_kind, const char* music_entry, int effects_kind, const char* effects_entry,
                      int effect_channels);
void snd_unload();

// The load after the archive step: takes ownership of two descrambled tracked
// blocks (either may be null) and builds the set from them.
void snd_load_images(const char* music_entry, uint8_t* music, uint32_t music_size, const char* effects_entry,
                     uint8_t* effects, uint32_t effects_size, int effect_channels);

// XM pitch routines.
int32_t xm_note_period(int note, int finetune);
uint32_t xm_period_to_freq(int32_t period);
uint32_t xm_freq_to_pitch(uint32_t f);
