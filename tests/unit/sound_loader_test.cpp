/*
 * Feeds S3M music and XM effect banks to the sound loader and checks what ends up in the sample
 * library, the channel map and the mixer. Modules are built in memory, some are patched at byte
 * level, and they reach the loader either as heap images or through a scrambled archive in a
 * temporary directory. Bad images must end the program with a given status, which the tests catch
 * and compare with the printed message. The sound state is global, so the tests reset or unload it
 * before they leave it to the next one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "format/bpa.h"
#include "format/bytes.h"
#include "format/scramble.h"
#include "sound_rig.h"
#include "test_support.h"

namespace {

using sound_rig::Rig;
using Bytes = std::vector<uint8_t>;

// Loads the two images with exits caught and returns the exit status, or -1 when the loader
// returns normally. Each call passes new heap blocks, so the caller's vectors can be used again; a
// null vector becomes a null image of size 0.
int load_status(const Bytes* music, const Bytes* bank) {
  return expect_exit([&] {
    uint8_t* m = music ? sound_rig::to_heap(*music) : nullptr;
    uint8_t* e = bank ? sound_rig::to_heap(*bank) : nullptr;
    snd_load_images("BAD-MUS.CMF", m, music ? static_cast<uint32_t>(music->size()) : 0, "BAD-EFE.CMF", e,
                    bank ? static_cast<uint32_t>(bank->size()) : 0, 5);
  });
}

TEST(SoundLoader, ChannelMappingPutsEffectSlotsAfterTheMusic) {
  Rig rig;
  s3m_format::Module m = sound_rig::basic_module(0, 1, 2);
  // Settings 0 to 7 are left, 8 to 15 right, and 16 or more is not a playing channel. The four
  // used channels 1, 5, 9 and 20 are packed in order onto mixer channels 0 to 3.
  m.channels[1] = 0;    // left
  m.channels[5] = 9;    // right
  m.channels[9] = 3;    // left, its pan taken from the pan table
  m.channels[20] = 15;  // right
  m.channels[30] = 16;  // off
  m.has_pan_table = true;
  m.pan_table[9] = s3m_format::kPanTableUse | 5;
  m.pan_table[20] = 7;  // no use bit: the side decides
  m.patterns[0].rows[0] = {{9, s3m_format::note(4, 0), 1, -1, 0, 0}};
  xm_format::Module x = sound_rig::basic_bank(3);
  rig.load(&m, &x, 5);
  EXPECT_EQ(SoundModules.music_channels, 4);
  // Four music channels plus five effect slots; channel 30 is off and takes up none.
  EXPECT_EQ(SoundModules.active_channels, 9);
  snd_music_start();
  EXPECT_EQ(S3mSequencer.channel_map[9], 2);
  EXPECT_EQ(S3mSequencer.channel_map[30], 255);
  // Without a usable pan entry the side sets the pan, 0x3000 for left and 0xC000 for right.
  // Channel 9 has the use bit, so its table value 5 becomes 0x5000.
  EXPECT_EQ(MixerChannels[0].pan, 0x3000u);
  EXPECT_EQ(MixerChannels[1].pan, 0xC000u);
  EXPECT_EQ(MixerChannels[2].pan, 0x5000u);
  EXPECT_EQ(MixerChannels[3].pan, 0xC000u);
  // The first effect slot follows the music and starts at the centre.
  EXPECT_EQ(MixerChannels[4].pan, 0x8000u);
  s3m_tick();
  EXPECT_EQ(MixerChannels[2].trigger, 1) << "S3M channel 9 plays on mixer channel 2";
  EXPECT_EQ(snd_play_effect(1, 1, 0, 0x10000, 0x10000, 0x8000), 4);
  EXPECT_EQ(snd_play_effect(5, 1, 0, 0x10000, 0x10000, 0x8000), 8);
}

TEST(SoundLoader, EmptyXmInstrumentsKeepTheirNumbers) {
  Rig rig;
  s3m_format::Module m = sound_rig::basic_module(4, 1, 2);
  xm_format::Module x = sound_rig::basic_bank(3);
  // The middle instrument has no sample but must still take up a number, or effect 3 would slide
  // down to 2. The odd length of 77 makes the third one recognisable.
  x.instruments[1].has_sample = false;
  x.instruments[2] = sound_rig::xm_tone(77);
  rig.load(&m, &x, 5);
  EXPECT_EQ(SoundModules.effect_count, 3u);
  const SampleRecord* third = samplelib_get(SoundModules.first_effect + 2);
  ASSERT_NE(third, nullptr);
  // A record's end is its last byte, not one past it, so 77 bytes give a difference of 76.
  EXPECT_EQ(third->end - third->start, 76u) << "effect 3 is still the 77-byte sample";
  snd_music_start();
  int c = snd_play_effect(2, 2, 0, 0x10000, 0x10000, 0x8000);
  // The mixer picks up the trigger while rendering, so the record can only be judged after some
  // frames.
  rig.render(10);
  EXPECT_EQ(MixerChannels[c].record, nullptr) << "effect 2 starts a silent sample";
  EXPECT_EQ(SampleLibrary.base_volume[2], 0);
}

// The stored bytes of an XM sample are differences. Our own bytes go in
// place of the writer's, and the expected library bytes come from a running
// sum taken here: 8-bit sums are signed bytes, 16-bit sums signed words of
// which the library keeps the high byte, both flipped to unsigned.
TEST(SoundLoader, XmSamplesAreSummedFromTheirDifferences) {
  Rig rig;
  const int frames8 = 300, frames16 = 200;
  xm_format::Module x;
  x.instruments.push_back(sound_rig::xm_tone(frames8));
  x.instruments.push_back(sound_rig::xm_tone(frames16, true));
  x.instruments[0].sample.volume = 40;
  Bytes image = xm_format::write(x);
  // The 16-bit data ends the image; the 8-bit data ends where the second
  // instrument's header and sample header begin.
  const size_t start16 = image.size() - 2 * frames16;
  const size_t start8 = start16 - xm_format::kSampleHeaderBytes - xm_format::kInsBytesWithSamples - frames8;
  // A fixed seed gives the same bytes on each run. They cover the whole byte range, so the running
  // sums wrap, which the decoder must reproduce.
  uint32_t seed = 12345;
  auto next = [&] { return static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16); };
  Bytes expected8, expected16;
  uint8_t sum8 = 0;
  for (int i = 0; i < frames8; ++i) {
    image[start8 + i] = next();
    // The sum wraps modulo 256: 200 + 100 gives 44. Flipping the top bit then moves signed
    // silence, 0, to the unsigned middle, 128.
    sum8 = static_cast<uint8_t>(sum8 + image[start8 + i]);
    expected8.push_back(sum8 ^ 0x80);
  }
  uint16_t sum16 = 0;
  for (int i = 0; i < frames16; ++i) {
    image[start16 + 2 * i] = next();
    image[start16 + 2 * i + 1] = next();
    // Differences are little-endian words and are summed at full width; adding up only the high
    // bytes would lose the carries from the low ones.
    sum16 = static_cast<uint16_t>(sum16 + (image[start16 + 2 * i] | image[start16 + 2 * i + 1] << 8));
    expected16.push_back(static_cast<uint8_t>((sum16 >> 8) ^ 0x80));
  }
  // The null music image loads the effect bank alone.
  snd_load_images("", nullptr, 0, "TEST-EFE.CMF", sound_rig::to_heap(image), static_cast<uint32_t>(image.size()), 5);
  ASSERT_EQ(SoundModules.effect_count, 2u);
  const SampleRecord* eight = samplelib_get(SoundModules.first_effect);
  const SampleRecord* sixteen = samplelib_get(SoundModules.first_effect + 1);
  ASSERT_EQ(eight->end - eight->start + 1, static_cast<uint32_t>(frames8));
  ASSERT_EQ(sixteen->end - sixteen->start + 1, static_cast<uint32_t>(frames16));
  // The end is inclusive, so the range needs one more byte to hold the whole sample.
  EXPECT_EQ(Bytes(SampleLibrary.data + eight->start, SampleLibrary.data + eight->end + 1), expected8);
  EXPECT_EQ(Bytes(SampleLibrary.data + sixteen->start, SampleLibrary.data + sixteen->end + 1), expected16);
  // The sample's own volume scales what the effect slots play: 40 of 64.
  EXPECT_EQ(SampleLibrary.base_volume[1], 40 * 1024);
  EXPECT_EQ(SampleLibrary.base_volume[2], 0x10000);
  // Half volume on a sample of 40/64: 40960 * 0.5 is 20480, or 20 * 1024.
  int c = snd_play_effect(1, 1, 0, 0x8000, 0x10000, 0x8000);
  EXPECT_EQ(MixerChannels[c].volume, 20u * 1024u);
}

TEST(SoundLoader, SixteenBitSamplesBecomeEightBit) {
  Rig rig;
  xm_format::Module x;
  x.instruments.push_back(sound_rig::xm_tone(500, true));
  x.instruments.push_back(sound_rig::xm_tone(500, true));
  x.instruments[1].sample.loop_type = xm_format::kTypeLoopForward;
  // The module is described in frames while the file stores 16-bit loops in bytes; after
  // conversion one frame is one byte, so the library's loop points are in frames again.
  x.instruments[1].sample.loop_start = 100;   // frames: 200 bytes
  x.instruments[1].sample.loop_length = 300;  // 600 bytes
  s3m_format::Module m = sound_rig::basic_module(4, 1, 2);
  rig.load(&m, &x, 5);
  const SampleRecord* plain = samplelib_get(SoundModules.first_effect);
  const SampleRecord* looped = samplelib_get(SoundModules.first_effect + 1);
  EXPECT_EQ(plain->end - plain->start, 499u) << "1000 bytes of 16-bit data are 500 bytes";
  EXPECT_EQ(plain->flags & kSample16Bit, 0);
  // Only the high byte of each word survives: 0x1234 becomes 0x12, then 0x92 with the sign bit
  // flipped.
  for (int i = 0; i < 500; ++i) {
    int16_t v = x.instruments[0].sample.pcm16[i];
    ASSERT_EQ(SampleLibrary.data[plain->start + i], static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) ^ 0x80)) << i;
  }
  // The library holds the loop start one below the frame given, 100 - 1. The end is the last frame
  // of the loop, 100 + 300 - 1 = 399, rather than the sample's last frame, 499.
  EXPECT_EQ(looped->loop_start - looped->start, 99u);
  EXPECT_EQ(looped->end - looped->start, 399u);
  EXPECT_EQ(looped->flags & kLoopTypeMask, kLoopForward);
}

TEST(SoundLoader, XmPitchRoutines) {
  // Linear XM periods fall by 64 a semitone from 7680: 7680 - 49 * 64 = 4544. In the finetune case
  // below, -3 / 2 truncates to -1, and subtracting that gives 4545; rounding down would give 4546.
  EXPECT_EQ(xm_note_period(49, 0), 4544);
  EXPECT_EQ(xm_period_to_freq(4544), 8860u);
  EXPECT_EQ(xm_freq_to_pitch(8860), 24712u);
  EXPECT_EQ(xm_note_period(49, -3), 4545) << "finetune halves toward zero";
  // Beyond the period table: silent rather than a negative shift.
  EXPECT_EQ(xm_period_to_freq(xm_note_period(127 + 49, 0)), 0u);
  // The lowest relative note makes a very long period, yet its frequency must not round down to
  // zero.
  EXPECT_GT(xm_period_to_freq(xm_note_period(-128 + 49, 0)), 0u);
}

TEST(SoundLoader, ExtremeRelativeNotesAndZeroLengthsLoadSilently) {
  Rig rig;
  xm_format::Module x = sound_rig::basic_bank(3);
  // A relative note of 127 goes beyond the period table, so this effect's base pitch comes out as
  // 0.
  x.instruments[0].sample.relative_note = 127;
  x.instruments[1].sample.pcm8.clear();
  s3m_format::Module m = sound_rig::basic_module(4, 1, 3);
  m.instruments[2].data.clear();
  // A zero tempo must not reach the tick length as a divisor; the bounds checked below demand a
  // usable tick of less than a second.
  m.tempo = 0;
  m.patterns[0].rows[0] = {{0, s3m_format::note(4, 0), 3, -1, 0, 0}};
  rig.load(&m, &x, 5);
  EXPECT_EQ(SampleLibrary.base_pitch[1], 0);
  snd_music_start();
  EXPECT_GT(SequencerTickSlot.tick_seconds, 0.0);
  EXPECT_LT(SequencerTickSlot.tick_seconds, 1.0);
  int far = snd_play_effect(1, 1, 0, 0x10000, 0x10000, 0x8000);
  int empty = snd_play_effect(2, 2, 0, 0x10000, 0x10000, 0x8000);
  // One frame lets the mixer take up the triggers, so the position read next belongs to the new
  // sample. The 3000 frames after it would move any pitch above 0.
  rig.render(1);
  uint32_t at = MixerChannels[far].position;
  rig.render(3000);
  EXPECT_EQ(MixerChannels[far].position, at) << "a pitch of 0 does not move";
  EXPECT_EQ(MixerChannels[empty].record, nullptr);
  EXPECT_EQ(MixerChannels[0].record, nullptr) << "the zero-length instrument plays nothing";
}

// Patches a byte range of a module image.
using Patch = std::function<void(Bytes&)>;

TEST(SoundLoader, BadModulesEndWithFatal40Or41) {
  ExitTrap trap;
  mem_init();
  // No rig is used here, so the test switches sound on itself; with sound off the loader would do
  // nothing.
  SoundFlags.enabled = 1;
  s3m_format::Module m = sound_rig::basic_module(4, 2, 2);
  m.patterns[0].rows[0] = {{0, s3m_format::note(4, 0), 1, -1, 0, 0}};
  const Bytes good_music = s3m_format::write(m);
  const Bytes good_bank = xm_format::write(sound_rig::basic_bank(3));
  // The S3M header takes 96 bytes and the two orders follow it. Then come two-byte pointers, two
  // for instruments and after them, at + 4, those for patterns. They count 16-byte paragraphs,
  // hence the * 16.
  const uint32_t ins_ptrs = 96 + 2;
  const uint32_t ins0 = bytes::get_u16le(&good_music[ins_ptrs]) * 16u;
  const uint32_t pat0 = bytes::get_u16le(&good_music[ins_ptrs + 4]) * 16u;
  // One damaged image: the flag picks the music or the bank, the patch edits a copy of it, and the
  // status is 40 for an invalid module or 41 for a valid one without anything to play.
  struct Case {
    const char* name;
    bool music;
    Patch patch;
    int status;
  } cases[] = {
      {"signature", true, [](Bytes& b) { b[44] = 'X'; }, 40},
      {"truncated header", true, [](Bytes& b) { b.resize(80); }, 40},
      {"order list past the end", true, [](Bytes& b) { b.resize(97); }, 40},
      {"instrument parapointer past the end", true, [&](Bytes& b) { bytes::put_u16le(&b[ins_ptrs], 0xFFF0); }, 40},
      {"sample data past the end", true, [&](Bytes& b) { bytes::put_u32le(&b[ins0 + 16], 0x7FFFFFF0); }, 40},
      {"sample pointer past the end", true, [&](Bytes& b) { b[ins0 + 13] = 0xFF; }, 40},
      {"pattern parapointer past the end", true, [&](Bytes& b) { bytes::put_u16le(&b[ins_ptrs + 4], 0xFFF0); }, 40},
      {"packed length past the end", true, [&](Bytes& b) { bytes::put_u16le(&b[pat0], 0xFFFF); }, 40},
      {"more than 16 channels", true, [](Bytes& b) { for (int i = 0; i < 17; ++i) b[64 + i] = 1; }, 40},
      {"too many instruments for the tables", true, [](Bytes& b) { bytes::put_u16le(&b[36], 5000); }, 40},
      {"first order ends the song", true, [](Bytes& b) { b[96] = 255; }, 41},
      {"only skip markers", true, [](Bytes& b) { b[96] = b[97] = 254; }, 41},
      {"orders beyond the patterns", true, [](Bytes& b) { b[96] = 7; b[97] = 254; }, 41},
      {"xm id", false, [](Bytes& b) { b[3] = 'x'; }, 40},
      {"xm marker", false, [](Bytes& b) { b[37] = 0; }, 40},
      {"xm version", false, [](Bytes& b) { bytes::put_u16le(&b[58], 259); }, 40},
      {"xm header size", false, [](Bytes& b) { bytes::put_u32le(&b[60], 0x10000000); }, 40},
      {"xm truncated sample data", false, [](Bytes& b) { b.resize(b.size() - 10); }, 40},
      {"xm pattern past the end", false, [](Bytes& b) { bytes::put_u32le(&b[336], 0x7FFFFFFF); }, 40},
      {"xm instrument count", false, [](Bytes& b) { bytes::put_u16le(&b[72], 60); }, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New copies for each case keep one patch from leaking into the next.
    Bytes music = good_music, bank = good_bank;
    c.patch(c.music ? music : bank);
    // Emptied first, so that the message found below comes from this case.
    trap.clear();
    EXPECT_EQ(load_status(&music, &bank), c.status);
    const char* entry = c.music ? "BAD-MUS.CMF" : "BAD-EFE.CMF";
    std::string text = c.status == 40 ? std::string("Sound Module '") + entry + "' is invalid!"
                                      : std::string("Sound Module '") + entry + "' doesn't contain any data to play!";
    EXPECT_NE(trap.output().find(text), std::string::npos) << trap.output();
    EXPECT_EQ(SoundFlags.modules_loaded, 0);
    // The load broke off halfway, so the heap is set up again for the next case.
    mem_init();
  }
  // The untouched pair loads.
  EXPECT_EQ(load_status(&good_music, &good_bank), -1);
  EXPECT_EQ(SoundFlags.modules_loaded, 1);
  // Unloading must come before sound is switched off for the tests that follow.
  snd_unload();
  SoundFlags.enabled = 0;
}

// Writes "MUSICS.BPA" with scrambled modules into the working directory.
void write_music_archive(const std::filesystem::path& dir, const std::vector<std::pair<std::string, Bytes>>& entries) {
  bpa_format::Writer w;
  // The pair is taken by value because scrambling works in place and would otherwise change the
  // caller's data.
  for (auto [name, data] : entries) {
    scramble_format::scramble_module(data.data(), data.size());
    w.add(name, data);
  }
  Bytes image = w.image();
  std::ofstream(dir / "MUSICS.BPA", std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
}

// Counts how often a function is registered among the cleanup slots, which shows up duplicates.
int cleanup_entries(CleanupFn fn) {
  int n = 0;
  for (int i = 0; i < kCleanupSlots; ++i) n += cleanup_slot(i) == fn;
  return n;
}

TEST(SoundLoader, LoadsFromTheArchiveTwiceAndReportsAMissingEntry) {
  ExitTrap trap;
  TempDir dir;
  ScopedCwd cwd(dir.path());
  s3m_format::Module m = sound_rig::basic_module(8, 1, 2);
  write_music_archive(dir.path(), {{"A-MUS.CMF", s3m_format::write(m)}, {"A-EFE.CMF", xm_format::write(sound_rig::basic_bank(4))}});
  {
    Rig rig;
    // Entry names match without regard to case. The second load comes without an unload between,
    // and must replace the modules and still leave just one snd_unload registered.
    snd_load_modules(1, "a-mus.cmf", 2, "A-EFE.CMF", 5);
    snd_load_modules(1, "a-mus.cmf", 2, "A-EFE.CMF", 5);
    EXPECT_EQ(SoundFlags.modules_loaded, 1);
    EXPECT_EQ(cleanup_entries(snd_unload), 1);
    EXPECT_EQ(SoundModules.music_channels, 8);
    EXPECT_EQ(SoundModules.effect_count, 4u);
    EXPECT_NE(trap.output().find("[Vrumm.SOUND] MSX: a-mus.cmf, SFX: A-EFE.CMF\n"), std::string::npos);
    EXPECT_NE(trap.output().find("============= S3M resize: "), std::string::npos);
    EXPECT_NE(trap.output().find("=============  XM resize: "), std::string::npos);
    // Gains are back to 1.0 after every load.
    snd_set_master_volume(0x4000);
    // Loading again with 14 slots instead of 5 shows that the slot count follows the latest call,
    // while the master volume lowered just before returns to 0x10000.
    snd_load_modules(1, "A-MUS.CMF", 2, "A-EFE.CMF", 14);
    EXPECT_EQ(SoundVolumes.master, 0x10000u);
    EXPECT_EQ(SoundModules.effect_channels, 14);
    trap.clear();
    EXPECT_EQ(expect_exit([] { snd_load_modules(1, "NOPE-MUS.CMF", 2, "A-EFE.CMF", 5); }), 112);
    EXPECT_NE(trap.output().find("RUINWAY Error: Problems with [MUSICS.BPA] NOPE-MUS.CMF file!\n"), std::string::npos);
    // The caught exit cut the load short, so the heap is renewed before the rig goes out of scope.
    mem_init();
  }
  SoundFlags = {};
}

}  // namespace
