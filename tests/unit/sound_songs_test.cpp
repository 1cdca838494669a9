/*
 * Loads the generated music and effect files from the data set directory and judges the rendered
 * sound by loudness, clipping and difference, not by exact samples. A rig is created before each
 * load and renders after the music or an effect has been started, so sequencer and mixer run
 * together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sound_rig.h"
#include "test_support.h"

namespace {

// The minimums are lower bounds, so a set may grow without changing the table.
struct SetCase {
  const char* music;
  const char* effects;
  int effect_channels;
  int min_orders;
  int min_effects;
};

constexpr SetCase kSets[] = {
    {"MEN-MUS.CMF", "MEN-SAM.CMF", 5, 82, 31},   {"TR0-MUS.CMF", "GEN-EFE.CMF", 14, 56, 44},
    {"TR1-MUS.CMF", "GEN-EFE.CMF", 14, 56, 44},  {"TR2-MUS.CMF", "GEN-EFE.CMF", 14, 56, 44},
    {"TR3-MUS.CMF", "GEN-EFE.CMF", 14, 56, 44},  {"TR4-MUS.CMF", "GEN-EFE.CMF", 14, 56, 44},
    {"TR5-MUS.CMF", "GEN-EFE.CMF", 14, 56, 44},  {"TR6-MUS.CMF", "GEN-EFE.CMF", 14, 56, 44},
    {"TR7-MUS.CMF", "GEN-EFE.CMF", 14, 56, 44},  {"TR8-MUS.CMF", "GEN-EFE.CMF", 14, 56, 44},
    {"TR9-MUS.CMF", "GEN-EFE.CMF", 14, 56, 44},  {"TR0-MUS.CMF", "SANIM-E.CMF", 6, 56, 10},
    {"TR1-MUS.CMF", "ENDANI-E.CMF", 6, 56, 10},  {"TR2-MUS.CMF", "ENDANI0E.CMF", 6, 56, 10},
};

// Root mean square of one side, 0 for left and 1 for right. Dividing the size by 2 gives the
// frames, so v must not be empty.
double rms(const std::vector<int16_t>& v, int side) {
  return std::sqrt(sound_rig::energy(v, side) / static_cast<double>(v.size() / 2));
}

TEST(SoundSongs, EveryGeneratedSetLoadsAndSoundsInBothChannels) {
  ExitTrap trap;
  // The file names in the table are relative, so the directory must be entered before loading.
  ScopedCwd cwd(data_set_dir());
  for (const SetCase& s : kSets) {
    SCOPED_TRACE(std::string(s.music) + " + " + s.effects);
    sound_rig::Rig rig;
    snd_load_modules(1, s.music, 2, s.effects, s.effect_channels);
    ASSERT_EQ(SoundFlags.modules_loaded, 1);
    EXPECT_GE(SoundModules.order_count, s.min_orders);
    EXPECT_LE(SoundModules.music_channels, 16);
    EXPECT_GE(SoundModules.effect_count, static_cast<uint32_t>(s.min_effects));
    snd_set_music_volume(0x8000);
    snd_music_start();
    auto second = rig.render(22050);
    EXPECT_GT(rms(second, 0), 300.0);
    EXPECT_GT(rms(second, 1), 300.0);
    int clipped = 0;
    // One second holds 44100 samples over both sides, so the limit of 200 is under half a percent.
    for (int16_t v : second) clipped += v == 32767 || v == -32768;
    EXPECT_LT(clipped, 200) << "the music mix should not sit at the rails";
    // Every effect of the bank is audible on its own.
    snd_set_music_volume(0);
    // Effect numbers start at 1, so the count itself is the last valid one.
    for (uint32_t n = 1; n <= SoundModules.effect_count; ++n) {
      snd_play_effect(1, static_cast<int>(n), 0, 0x10000, 0x28000, 0x8000);
      auto out = rig.render(4000);
      EXPECT_GT(rms(out, 0) + rms(out, 1), 200.0) << "effect " << n;
      snd_effect_stop(1);
      // One more frame lets the mixer act on the stop before the next effect uses the same slot.
      rig.render(1);
    }
  }
}

TEST(SoundSongs, TheSongsDiffer) {
  ExitTrap trap;
  ScopedCwd cwd(data_set_dir());
  std::vector<std::vector<int16_t>> starts;
  for (const char* music : {"TR1-MUS.CMF", "TR2-MUS.CMF", "TR3-MUS.CMF"}) {
    sound_rig::Rig rig;
    snd_load_modules(1, music, 2, "GEN-EFE.CMF", 14);
    snd_music_start();
    // Seeking to order 10 compares the songs further in, where a shared opening would not hide a
    // difference.
    snd_music_seek(10 * 256);
    starts.push_back(rig.render(44100));
  }
  EXPECT_NE(starts[0], starts[1]);
  EXPECT_NE(starts[1], starts[2]);
}

}  // namespace
