/*
 * Opens one SDL output stream and feeds it from the mixer through a callback on SDL's audio
 * thread. The device opens paused and starts running when mix_set_handler installs a handler other
 * than the idle one. The lock calls hold the callback off while game code changes shared state.
 */
#include "sound/device.h"

#include <SDL.h>

#include "core/console.h"

SoundFlagsState SoundFlags;

namespace {

void mix_callback(void*, Uint8* stream, int length) {
  // A frame is two 16-bit samples, 4 bytes: 4096 bytes are 1024 frames.
  mix_render(reinterpret_cast<int16_t*>(stream), length / 4);
}

}  // namespace

void snd_open(int enabled) {
  SoundFlags.enabled = static_cast<uint8_t>(enabled != 0);
  if (!SoundFlags.enabled || SoundFlags.device) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) SDL_Log("Failed to init audio subsystem: %s", SDL_GetError());
  con_printf("[Vrumm.SOUND] Opening audio device.\n");
  SDL_AudioSpec want{}, have{};
  want.freq = MixFormat.rate;
  want.format = AUDIO_S16LSB;
  want.channels = 2;
  want.samples = kMixBlockFrames;
  want.callback = mix_callback;
  // The last 0 allows no format changes, so SDL converts if needed and the callback can count on
  // 16-bit stereo.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    // Makes later loads and effect calls return early.
    SoundFlags.enabled = 0;
    SDL_Log("Failed to open audio: %s", SDL_GetError());
    return;
  }
  SoundFlags.device = id;
  con_printf("[Vrumm.SOUND] Audio opened: %d hz, %d channels, %d samples\n", have.freq, have.channels, have.samples);
}

void snd_close() {
  if (!SoundFlags.device) return;
  con_printf("[Vrumm.SOUND] Closing audio device.\n");
  SDL_PauseAudioDevice(SoundFlags.device, 1);
  SDL_CloseAudioDevice(SoundFlags.device);
  SoundFlags.device = 0;
}

void snd_lock() {
  if (SoundFlags.device) SDL_LockAudioDevice(SoundFlags.device);
}

void snd_unlock() {
  if (SoundFlags.device) SDL_UnlockAudioDevice(SoundFlags.device);
}

void mix_set_handler(SequencerHandler handler) {
  snd_lock();
  SequencerTickSlot.handler = handler ? handler : mix_idle_handler;
  snd_unlock();
  if (SoundFlags.device) SDL_PauseAudioDevice(SoundFlags.device, SequencerTickSlot.handler == mix_idle_handler ? 1 : 0);
}
