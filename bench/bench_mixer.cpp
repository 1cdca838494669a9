#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "core/console.h"
#include "core/heap.h"
#include "sound/sound.h"

namespace {

void quiet(const char*, size_t) {}

// The generated data set sits beside the benchmark's build directory.
std::filesystem::path data_dir() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path().parent_path() / "data";
}

}  // namespace

// Offline mixing of a race song with every mixer channel busy: the music's
// channels plus looping engines, horns and screech on all effect slots.
// The "audio_s" counter is seconds of audio rendered per second of CPU.
static void BM_MixRaceSong32Channels(benchmark::State& state) {
  console_set_sink(quiet);
  std::filesystem::path dir = data_dir();
  if (!std::filesystem::exists(dir / "MUSICS.BPA")) {
    state.SkipWithError("generated data set not found");
    return;
  }
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  mem_init();
  SoundFlags.enabled = 1;
  snd_load_modules(1, "TR4-MUS.CMF", 2, "GEN-EFE.CMF", 16);
  std::filesystem::current_path(old);
  int effect_slots = kMixChannels - SoundModules.music_channels;
  snd_unload();
  std::filesystem::current_path(dir);
  snd_load_modules(1, "TR4-MUS.CMF", 2, "GEN-EFE.CMF", effect_slots);
  std::filesystem::current_path(old);
  snd_set_music_volume(0x8000);
  snd_set_effect_volume(0x6000);
  snd_music_start();
  const int looping[] = {25, 26, 27, 28, 29, 30, 33, 34, 37};
  for (int slot = 1; slot <= effect_slots; ++slot)
    snd_play_effect(slot, looping[slot % 9], 0, 0x10000, 0x28000 + slot * 0x2000, static_cast<uint32_t>(slot % 16) << 12);
  // Render in device-sized blocks; a music channel that falls silent between
  // notes gets a held pad note, so all 32 channels mix all the time.
  const int block = 256;
  const int frames = 22050 / block * block;
  std::vector<int16_t> out(2 * block);
  int busy = 0;
  for (auto _ : state) {
    for (int done = 0; done < frames; done += block) {
      for (int c = 0; c < SoundModules.music_channels; ++c) {
        MixerChannel& ch = MixerChannels[c];
        if (!ch.record || ch.volume == 0) {
          ch.trigger = 7;  // the looped pad
          ch.volume = 0x8000;
          ch.pitch = 0x10000;
        }
      }
      mix_render(out.data(), block);
      benchmark::DoNotOptimize(out.data());
    }
    busy = 0;
    for (const auto& ch : MixerChannels) busy += ch.record != nullptr && ch.volume != 0;
  }
  state.counters["busy_channels"] = busy;
  state.counters["audio_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * frames / 22050.0, benchmark::Counter::kIsRate);
  snd_unload();
  SoundFlags.enabled = 0;
}
BENCHMARK(BM_MixRaceSong32Channels)->Unit(benchmark::kMillisecond);
