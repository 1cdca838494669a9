// Test rig for the sound subsystem: builds modules with our own writers,
// loads them offline (no audio device) and renders the mix into buffers.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/heap.h"
#include "format/s3m.h"
#include "format/xm.h"
#include "sound/s3m_player.h"
#include "sound/sound.h"

namespace sound_rig {

inline uint8_t* to_heap(const std::vector<uint8_t>& image) {
  auto* p = static_cast<uint8_t*>(mem_alloc_or_die(image.size()));
  std::memcpy(p, image.data(), image.size());
  return p;
}

// A constant-valued 8-bit unsigned sample.
inline s3m_format::Instrument flat_instrument(uint8_t value, uint32_t length = 4000, uint8_t volume = 64) {
  s3m_format::Instrument ins;
  ins.data.assign(length, value);
  ins.volume = volume;
  return ins;
}

// A module with `channels` enabled channels (0..n-1, alternating sides) and
// `patterns` empty patterns played in order.
inline s3m_format::Module basic_module(int channels = 4, int patterns = 1, int instruments = 2) {
  s3m_format::Module m;
  for (int c = 0; c < channels; ++c) m.channels[c] = static_cast<uint8_t>(c % 2 ? 8 + c / 2 : c / 2);
  for (int i = 0; i < instruments; ++i) m.instruments.push_back(flat_instrument(static_cast<uint8_t>(160 + i)));
  m.patterns.resize(patterns);
  for (int p = 0; p < patterns; ++p) m.orders.push_back(static_cast<uint8_t>(p));
  return m;
}

inline xm_format::Instrument xm_tone(int frames, bool sixteen = false, int8_t relative_note = 0) {
  xm_format::Instrument ins;
  ins.sample.sixteen_bit = sixteen;
  ins.sample.relative_note = relative_note;
  for (int i = 0; i < frames; ++i) {
    int v = (i / 8) % 2 ? 90 : -90;
    if (sixteen)
      ins.sample.pcm16.push_back(static_cast<int16_t>(v * 256));
    else
      ins.sample.pcm8.push_back(static_cast<int8_t>(v));
  }
  return ins;
}

inline xm_format::Module basic_bank(int instruments = 3) {
  xm_format::Module x;
  for (int i = 0; i < instruments; ++i) x.instruments.push_back(xm_tone(2000));
  return x;
}

// Sound enabled without a device; everything unloaded on destruction.
struct Rig {
  Rig() {
    mem_init();
    SoundFlags.enabled = 1;
  }
  ~Rig() {
    snd_unload();
    snd_music_stop();
    SoundFlags.enabled = 0;
  }
  void load(const s3m_format::Module* music, const xm_format::Module* bank, int effect_channels = 5) {
    uint8_t* m = nullptr;
    uint8_t* e = nullptr;
    uint32_t ms = 0, es = 0;
    if (music) {
      auto img = s3m_format::write(*music);
      m = to_heap(img);
      ms = static_cast<uint32_t>(img.size());
    }
    if (bank) {
      auto img = xm_format::write(*bank);
      e = to_heap(img);
      es = static_cast<uint32_t>(img.size());
    }
    snd_load_images("TEST-MUS.CMF", m, ms, "TEST-EFE.CMF", e, es, effect_channels);
  }
  // The menus' sound in small: a 4-channel music module of `orders` empty
  // orders and an effect bank of `effects` samples on five effect channels.
  void load_menu(int orders, int effects) {
    const s3m_format::Module music = basic_module(4, orders, 2);
    const xm_format::Module bank = basic_bank(effects);
    load(&music, &bank, 5);
  }
  // The race's sound set-up in small: an 8-channel music module and an effect
  // bank of `instruments` samples, loaded with `effect_channels` effect channels.
  void load_basic(int instruments, int effect_channels) {
    const s3m_format::Module music = basic_module(8, 1, 2);
    const xm_format::Module bank = basic_bank(instruments);
    load(&music, &bank, effect_channels);
  }
  std::vector<int16_t> render(int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    mix_render(out.data(), frames);
    return out;
  }
};

inline double energy(const std::vector<int16_t>& v, int side) {
  double e = 0;
  for (size_t i = static_cast<size_t>(side); i < v.size(); i += 2) e += static_cast<double>(v[i]) * v[i];
  return e;
}

}  // namespace sound_rig
