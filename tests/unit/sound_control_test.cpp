/*
 * Checks the sound control calls against the mixer's own state: each test starts a small module
 * and effect bank through a shared rig, then reads the mixer channels and sound globals directly.
 * Effect slots count from 1 and sit right behind the music, so with eight music channels slot n
 * plays on channel 7 + n. The last test repeats the calls with sound switched off, where they must
 * do nothing.
 */
#include <gtest/gtest.h>

#include "sound_rig.h"

namespace {

using sound_rig::Rig;

struct ControlRig : Rig {
  ControlRig() {
    s3m_format::Module m = sound_rig::basic_module(8, 1, 2);
    xm_format::Module x = sound_rig::basic_bank(3);
    load(&m, &x, 5);
    snd_music_start();
  }
};

TEST(SoundControl, SlotsMapAfterTheMusicAndBadSlotsOrSamplesChangeNothing) {
  ControlRig rig;
  EXPECT_EQ(snd_play_effect(5, 1, 0, 0x10000, 0x28000, 0x8000), 12);
  // The trigger counts samples from 1 while first_effect is a zero-based library index, hence the
  // + 1 for effect 1.
  EXPECT_EQ(MixerChannels[12].trigger, static_cast<int16_t>(SoundModules.first_effect + 1));
  EXPECT_EQ(MixerChannels[12].pitch, fix16_mul(static_cast<uint32_t>(SampleLibrary.base_pitch[1]), 0x28000));
  MixerChannel before[kMixChannels];
  std::copy(std::begin(MixerChannels), std::end(MixerChannels), before);
  // Slots run from 1 to 5 and effects from 1 to 3 here, so these five calls are all out of range.
  EXPECT_EQ(snd_play_effect(6, 1, 0, 0x10000, 0x10000, 0x8000), 0);
  EXPECT_EQ(snd_play_effect(0, 1, 0, 0x10000, 0x10000, 0x8000), 0);
  EXPECT_EQ(snd_play_effect(-3, 1, 0, 0x10000, 0x10000, 0x8000), 0);
  EXPECT_EQ(snd_play_effect(1, 4, 0, 0x10000, 0x10000, 0x8000), 0);
  EXPECT_EQ(snd_play_effect(1, 0, 0, 0x10000, 0x10000, 0x8000), 0);
  snd_effect_update(300, 1, 1, 0);
  snd_effect_stop(0);
  for (int c = 0; c < kMixChannels; ++c) {
    EXPECT_EQ(MixerChannels[c].trigger, before[c].trigger) << c;
    EXPECT_EQ(MixerChannels[c].volume, before[c].volume) << c;
  }
}

TEST(SoundControl, UpdateAfterStopChangesNothingUntilPlayedAgain) {
  ControlRig rig;
  int c = snd_play_effect(2, 3, 0, 0x8000, 0x10000, 0x8000);
  snd_effect_update(2, 0x10000, 0x20000, 0x4000);
  EXPECT_EQ(MixerChannels[c].pan, 0x4000u);
  snd_effect_stop(2);
  EXPECT_EQ(MixerChannels[c].trigger, -1);
  // The pan must still read 0x4000 after this, since a stopped slot ignores updates.
  snd_effect_update(2, 0x10000, 0x30000, 0xF000);
  EXPECT_EQ(MixerChannels[c].pan, 0x4000u);
  snd_play_effect(2, 3, 0, 0x10000, 0x10000, 0x2000);
  EXPECT_EQ(MixerChannels[c].pan, 0x2000u);
}

TEST(SoundControl, GainsFeedTheGroups) {
  ControlRig rig;
  snd_set_master_volume(0x8000);
  snd_set_music_volume(0x8000);
  snd_set_effect_volume(0xC000);
  // Gains are 16.16 fractions that multiply: 0.5 * 0.5 gives 0x4000 for music, 0.5 * 0.75 gives
  // 0x6000 for effects.
  EXPECT_EQ(MixerChannels[0].group_gain, 0x4000u);
  EXPECT_EQ(MixerChannels[7].group_gain, 0x4000u);
  EXPECT_EQ(MixerChannels[8].group_gain, 0x6000u);
  EXPECT_EQ(MixerChannels[31].group_gain, 0x6000u);
}

TEST(SoundControl, MusicStopFreesTheTablesAndDisabledSoundIsInert) {
  {
    ControlRig rig;
    EXPECT_TRUE(mix_tables_ready());
    snd_music_stop();
    EXPECT_FALSE(mix_tables_ready());
    EXPECT_EQ(SequencerTickSlot.handler, &mix_idle_handler);
    EXPECT_EQ(snd_music_position(), -1);
  }
  mem_init();
  SoundFlags = {};
  EXPECT_EQ(snd_music_position(), -1);
  EXPECT_EQ(snd_music_seek(100), 0);
  EXPECT_EQ(snd_play_effect(1, 1, 0, 1, 1, 1), 0);
  snd_music_start();
  EXPECT_FALSE(mix_tables_ready());
  snd_load_modules(1, "X.CMF", 2, "Y.CMF", 5);  // no archive needed: sound is off
  EXPECT_EQ(SoundFlags.modules_loaded, 0);
}

}  // namespace
