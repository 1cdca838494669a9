/*
 * Runs the real audio callback against a game thread that keeps starting, changing and stopping
 * sounds, so that the two meet on the shared sound state. The device opens first, the rig then
 * loads music and effects, and the rig is gone before the device closes.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "sound_rig.h"
#include "test_support.h"

namespace {

// The game thread drives music and effects while the audio thread mixes.
// Under the thread sanitizer any unlocked access between the two shows up.
TEST(SoundThreads, PlaySeekEffectsAndStopWhileTheMixerRuns) {
  ExitTrap trap;
  mem_init();
  snd_open(1);
  // Without a device no audio thread exists, so there is nothing to race against.
  if (!SoundFlags.device) GTEST_SKIP() << "no audio device, not even the dummy one";
  {
    sound_rig::Rig rig;
    s3m_format::Module m = sound_rig::basic_module(6, 3, 2);
    for (int p = 0; p < 3; ++p)
      for (int r = 0; r < 64; r += 2)
        m.patterns[p].rows[r] = {{static_cast<uint8_t>(r % 6), s3m_format::note(4, r % 12), 1, 40, s3m_format::cmd('H'), 0x44}};
    // At speed 1 each tick reads a new row, and tempo 255 makes a tick last 2.5 / 255 seconds,
    // under 10 ms.
    m.speed = 1;
    m.tempo = 255;
    xm_format::Module x = sound_rig::basic_bank(4);
    x.instruments[3].sample.loop_type = xm_format::kTypeLoopPingPong;
    x.instruments[3].sample.loop_length = 1000;
    rig.load(&m, &x, 8);
    snd_music_start();
    int seen_position = -1;
    uint32_t start = SDL_GetTicks();
    // Runs for at least 400 ms and until the audio thread has reported a position.
    for (int i = 0; SDL_GetTicks() - start < 400 || seen_position < 0; ++i) {
      int slot = 1 + i % 8;
      snd_play_effect(slot, 1 + i % 4, static_cast<uint32_t>(i % 300), 0x10000, 0x20000 + (i % 7) * 0x1000, 0x8000);
      snd_effect_update(slot, 0x8000, 0x30000, 0x4000);
      // Stops the slot four away from the one just started, so starts and stops overlap on
      // different slots.
      if (i % 3 == 0) snd_effect_stop(1 + (i + 4) % 8);
      if (i % 5 == 0) snd_music_seek((i % 3) * 256 + i % 64);
      seen_position = std::max(seen_position, snd_music_position());
      snd_set_master_volume(0x8000 + (i % 16) * 0x800);
      if (i % 97 == 96) {
        snd_music_stop();
        snd_music_start();
      }
      SDL_Delay(1);
    }
    EXPECT_GE(seen_position, 0) << "the audio thread ran the sequencer";
  }
  // The rig has been destroyed by now, and must have taken the sequencer off the tick slot while
  // the device was still open.
  EXPECT_EQ(SequencerTickSlot.handler, &mix_idle_handler);
  snd_close();
  EXPECT_EQ(SoundFlags.device, 0u);
  EXPECT_NE(trap.output().find("[Vrumm.SOUND] Audio opened: 22050 hz, 2 channels, 256 samples\n"), std::string::npos);
  EXPECT_NE(trap.output().find("[Vrumm.SOUND] Closing audio device.\n"), std::string::npos);
  SoundFlags = {};
}

}  // namespace
