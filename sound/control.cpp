/*
 * Starts and stops the sequenced music and plays effects on numbered slots of the mixer. Music
 * takes the lowest mixer channels and the effect slots those after them; EffectSlotSample
 * remembers each channel's sample so that later updates can scale its base pitch and volume.
 * Channel state is changed between snd_lock and snd_unlock, since the audio callback works on the
 * same data. Without a loaded module set, playing and volume calls return without effect.
 */
#include "sound/control.h"

#include "core/heap.h"
#include "sound/device.h"
#include "sound/loader.h"
#include "sound/s3m_player.h"
#include "format/s3m.h"

SoundVolumesState SoundVolumes = {kGainOne, kGainOne, kGainOne};
uint16_t EffectSlotSample[kMixChannels];

namespace {

bool set_ready() { return SoundFlags.enabled && SoundFlags.modules_loaded; }

bool effects_ready() { return set_ready() && SoundModules.effect_channels > 0; }

// Mixer channel of a 1-based effect slot, or -1 for a slot the set lacks.
int slot_channel(int slot) {
  // With 8 music and 4 effect channels, slot 1 is channel 8, slot 4 is channel 11 and slot 5 is
  // refused.
  if (slot < 1 || slot > SoundModules.effect_channels) return -1;
  int c = SoundModules.music_channels + slot - 1;
  return c < SoundModules.active_channels && c < kMixChannels ? c : -1;
}

// The caller holds the lock. The factors are 16.16, so 0x10000 keeps the sample's base value.
void effect_update_locked(int c, uint32_t volume, uint32_t pitch_factor, uint32_t pan) {
  uint16_t sample = EffectSlotSample[c];
  if (sample == kNoEffectSample || sample == 0 || sample > SoundModules.effect_count) return;
  MixerChannel& ch = MixerChannels[c];
  ch.pitch = fix16_mul(static_cast<uint32_t>(SampleLibrary.base_pitch[sample]), pitch_factor);
  ch.volume = fix16_mul(static_cast<uint32_t>(SampleLibrary.base_volume[sample]), volume);
  ch.pan = pan;
}

void set_gain(uint32_t& gain, int32_t value) {
  // Ignored until a set is loaded, and loading one puts the gains back to kGainOne, so volumes are
  // set after a load.
  if (!set_ready()) return;
  snd_lock();
  gain = static_cast<uint32_t>(value);
  mix_apply_volumes();
  snd_unlock();
}

}  // namespace

void mix_apply_volumes() {
  uint32_t music = fix16_mul(SoundVolumes.master, SoundVolumes.music);
  uint32_t effect = fix16_mul(SoundVolumes.master, SoundVolumes.effect);
  bool effects = SoundModules.effect_channels > 0;
  for (int c = 0; c < kMixChannels; ++c)
    MixerChannels[c].group_gain = (effects && c >= SoundModules.music_channels) ? effect : music;
}

int snd_play_effect(int slot, int sample, uint32_t start_offset, uint32_t volume, uint32_t pitch_factor, uint32_t pan) {
  if (!effects_ready()) return 0;
  int c = slot_channel(slot);
  if (c < 0 || sample < 1 || static_cast<uint32_t>(sample) > SoundModules.effect_count) return 0;
  snd_lock();
  MixerChannel& ch = MixerChannels[c];
  ch.start_offset = start_offset;
  // Triggers count through the whole library: after 20 music instruments, effect 3 is entry 23.
  ch.trigger = static_cast<int16_t>(SoundModules.first_effect + static_cast<uint32_t>(sample));
  // Stored before the update call, which looks the sample up here.
  EffectSlotSample[c] = static_cast<uint16_t>(sample);
  effect_update_locked(c, volume, pitch_factor, pan);
  snd_unlock();
  return c;
}

void snd_effect_update(int slot, uint32_t volume, uint32_t pitch_factor, uint32_t pan) {
  if (!effects_ready()) return;
  int c = slot_channel(slot);
  if (c < 0) return;
  snd_lock();
  effect_update_locked(c, volume, pitch_factor, pan);
  snd_unlock();
}

void snd_effect_stop(int slot) {
  if (!effects_ready()) return;
  int c = slot_channel(slot);
  if (c < 0) return;
  snd_lock();
  MixerChannels[c].trigger = -1;
  // Later updates of this slot are ignored until a new effect starts on it.
  EffectSlotSample[c] = kNoEffectSample;
  snd_unlock();
}

void snd_set_master_volume(int32_t gain) { set_gain(SoundVolumes.master, gain); }
void snd_set_music_volume(int32_t gain) { set_gain(SoundVolumes.music, gain); }
void snd_set_effect_volume(int32_t gain) { set_gain(SoundVolumes.effect, gain); }

void snd_music_start() {
  if (!set_ready()) return;
  mix_init();
  const SoundModulesState& M = SoundModules;
  if (!M.music) {
    snd_lock();
    mix_stop_all();
    SequencerTickSlot.tick_seconds = 0.06;
    for (auto& ch : MixerChannels) ch.pan = kPanCentre;
    snd_unlock();
  } else if (!SoundFlags.music_started) {
    snd_lock();
    S3mSequencerState& S = S3mSequencer;
    S.global_volume = M.music[s3m_format::kGlobalVolume];
    S.speed = M.music[s3m_format::kInitialSpeed];
    S.tempo = M.music[s3m_format::kInitialTempo];
    if (S.tempo == 0) S.tempo = 125;  // a tempo of 0 would make the tick endless
    // Tempo 125 gives 0.02 s, or 50 ticks a second.
    SequencerTickSlot.tick_seconds = 2.5 / S.tempo;
    int j = 0;
    for (int i = 0; i < 32; ++i) {
      uint8_t setting = M.channel_settings[i];
      if (setting < 16 && j < kSeqChannels) {
        uint32_t pan = setting < 8 ? 0x3000 : 0xC000;
        // The entry's low four bits become the top four of the pan: 3 gives 0x3000 and 12 gives
        // 0xC000, the same as the two defaults.
        if (M.pan_table && (M.pan_table[i] & s3m_format::kPanTableUse)) pan = (M.pan_table[i] & 15u) * 4096u;
        MixerChannels[j].pan = pan;
        // Used module channels are packed into consecutive mixer channels; 255 marks an unused
        // one.
        S.channel_map[i] = static_cast<uint8_t>(j++);
      } else {
        S.channel_map[i] = 255;
      }
    }
    for (; j < kMixChannels; ++j) MixerChannels[j].pan = kPanCentre;
    for (auto& s : EffectSlotSample) s = kNoEffectSample;
    s3m_reset();
    snd_unlock();
    // Installed last, because this unpauses the device and the ticks then read the state set
    // above.
    mix_set_handler(s3m_tick);
  }
  SoundFlags.music_started = 1;
  cleanup_register(snd_music_stop);
}

void snd_music_stop() {
  if (SoundFlags.music_started) {
    // The idle handler pauses the device first, so the callback no longer reads the tables when
    // they are freed.
    mix_set_handler(mix_idle_handler);
    mix_free_tables();
    SoundFlags.music_started = 0;
  }
  cleanup_unregister(snd_music_stop);
}

int snd_music_seek(int position) {
  if (!set_ready() || !SoundModules.music) return 0;
  snd_lock();
  s3m_set_position_request(position);
  snd_unlock();
  return 1;
}

int snd_music_position() {
  if (!set_ready() || !SoundModules.music || !SoundFlags.music_started) return -1;
  snd_lock();
  int p = s3m_get_position();
  snd_unlock();
  return p;
}
