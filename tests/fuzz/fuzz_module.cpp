// The sound module loader the game calls, then the sequencer and mixer, on
// a music archive held in memory. The input is either the whole archive
// image, or a music/effects pair as it stands, or patches to a valid pair
// built with our writers (so that deep layouts are reached quickly); a pair
// is scrambled and stored in the archive as the generator stores modules. A
// bad archive or module must end in the loader's fatal error, never in a bad
// access.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/console.h"
#include "core/files.h"
#include "core/heap.h"
#include "format/bpa.h"
#include "format/bytes.h"
#include "format/s3m.h"
#include "format/scramble.h"
#include "format/xm.h"
#include "sound/loader.h"
#include "sound/s3m_player.h"
#include "sound/sound.h"

namespace {

struct Exited {};
void quiet(const char*, size_t) {}
void throw_exit(int) { throw Exited{}; }

const std::vector<uint8_t>& base_music() {
  static const std::vector<uint8_t> image = [] {
    s3m_format::Module m;
    for (int c = 0; c < 4; ++c) m.channels[c] = static_cast<uint8_t>(c * 4);
    s3m_format::Instrument ins;
    ins.data.assign(300, 200);
    ins.loop = true;
    ins.loop_begin = 100;
    ins.loop_end = 300;
    m.instruments = {ins, ins};
    m.patterns.resize(2);
    const char commands[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int r = 0; r < 64; ++r)
      m.patterns[r % 2].rows[r] = {{static_cast<uint8_t>(r % 4), s3m_format::note(3 + r % 3, r % 12),
                                    static_cast<uint8_t>(1 + r % 2), r % 65, s3m_format::cmd(commands[r % 26]),
                                    static_cast<uint8_t>(r * 37)}};
    m.orders = {0, 254, 1, 255, 0};
    m.has_pan_table = true;
    return s3m_format::write(m);
  }();
  return image;
}

const std::vector<uint8_t>& base_bank() {
  static const std::vector<uint8_t> image = [] {
    xm_format::Module x;
    for (int i = 0; i < 3; ++i) {
      xm_format::Instrument ins;
      ins.sample.sixteen_bit = i == 1;
      ins.sample.loop_type = static_cast<uint8_t>(i);
      ins.sample.loop_start = 10;
      ins.sample.loop_length = 50;
      for (int k = 0; k < 100; ++k) {
        ins.sample.pcm8.push_back(static_cast<int8_t>(k));
        ins.sample.pcm16.push_back(static_cast<int16_t>(k * 300));
      }
      x.instruments.push_back(ins);
    }
    return xm_format::write(x);
  }();
  return image;
}

// The music archive with each non-empty module scrambled under its entry name.
std::vector<uint8_t> music_archive(std::vector<uint8_t> music, std::vector<uint8_t> bank) {
  bpa_format::Writer w;
  for (auto* entry : {&music, &bank}) {
    if (entry->empty()) continue;
    scramble_format::scramble_module(entry->data(), entry->size());
    w.add(entry == &music ? "FUZZ-MUS.CMF" : "FUZZ-EFE.CMF", std::move(*entry));
  }
  return w.image();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  console_set_sink(quiet);
  sys_set_exit_hook(throw_exit);
  std::vector<uint8_t> archive;
  const uint8_t mode = data[0];
  const uint16_t split = bytes::get_u16le(data + 1);
  data += 3;
  size -= 3;
  if (mode & 1) {
    // Patch the valid pair: (offset, value) byte pairs, music then bank.
    std::vector<uint8_t> music = base_music(), bank = base_bank();
    for (size_t i = 0; i + 2 < size; i += 3) {
      uint16_t at = bytes::get_u16le(data + i);
      std::vector<uint8_t>& target = (mode & 2) ? bank : music;
      if (!target.empty()) target[at % target.size()] = data[i + 2];
    }
    if (mode & 4) music.resize(music.size() - split % music.size());
    archive = music_archive(std::move(music), std::move(bank));
  } else if (mode & 2) {
    archive.assign(data, data + size);
  } else {
    size_t cut = split % (size + 1);
    archive = music_archive(std::vector<uint8_t>(data, data + cut), std::vector<uint8_t>(data + cut, data + size));
  }
  files_set_memory_image("MUSICS.BPA", archive.data(), archive.size());
  mem_init();
  SoundFlags.enabled = 1;
  try {
    snd_load_modules(1, "FUZZ-MUS.CMF", 1, "FUZZ-EFE.CMF", 5);
    snd_music_start();
    snd_play_effect(1, 1, 0, 0x10000, 0x28000, 0x8000);
    snd_play_effect(2, 2, 5000, 0x10000, 0x50000, 0x3000);
    snd_play_effect(3, 3, 0, 0x10000, 0xFFFF0000u, 0x3000);
    snd_music_seek((mode >> 3) * 256 + split % 80);
    std::vector<int16_t> out(2 * 3000);
    mix_render(out.data(), 3000);
    snd_unload();
  } catch (const Exited&) {
    // A load that died leaves nothing loaded for the next input to unload.
    SoundModules = {};
    SoundFlags.modules_loaded = 0;
  }
  SoundFlags.enabled = 0;
  mem_free_all();
  files_clear_memory_images();
  return 0;
}
