/*
 * Drives the mixer with tiny hand-made samples and compares the rendered frames and channel fields
 * with exact numbers. A test builds a MixerRig, adds samples, fills a channel through play and
 * then renders; the mixer picks up the trigger and moves the channel's position on, and the test
 * reads both. Library, channels and tick slot are globals, so the rig sets them up and its
 * destructor puts them back for the next test. Sample bytes are unsigned with 128 as silence, and
 * pitch, volume and gain are 16.16 numbers with 0x10000 as one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sound/device.h"
#include "sound/mixer.h"
#include "sound_rig.h"
#include "test_support.h"

namespace {

// The mixer alone: a hand-made library, channels set directly, no sequencer.
struct MixerRig {
  // The block holds 64 KiB of sample data; SampleLibraryGuardsAndRefusals needs it to stay smaller
  // than its 128 KiB sample.
  explicit MixerRig(int rate = 22050) {
    mem_init();
    SoundFlags.enabled = 1;
    snd_set_rate(rate);
    mix_init();
    EXPECT_TRUE(samplelib_create(1 << 16, 8, false));
    // Four channels are the least that TwoLoudChannelsClipInsteadOfWrapping can work with.
    MixActiveChannels = 4;
    mix_stop_all();
    // Channels outlive a rig, so leftovers from an earlier test are replaced here. play never sets
    // group_gain, so it depends on the unity gain given here.
    for (auto& ch : MixerChannels) {
      ch.trigger = 0;
      ch.group_gain = 0x10000;
      ch.pan = 0x8000;
    }
    // The idle handler keeps sequencer ticks from changing channels in the middle of a render.
    SequencerTickSlot = {mix_idle_handler, 0.06, 0.0};
  }
  // Restores the rate because one test runs at 44100. Freeing the tables also matters to
  // RendersSilenceWithoutTables, which expects none when it runs after other tests in the same
  // process.
  ~MixerRig() {
    mix_free_tables();
    samplelib_free();
    MixActiveChannels = 0;
    snd_set_rate(22050);
    SoundFlags.enabled = 0;
  }
  // Returns the zero-based index of the new record, read from the count after the add. The loop
  // start lies one before the first looped byte: 19 and 99 loop over bytes 20 to 99, 80 bytes.
  static int add(const std::vector<uint8_t>& data, int64_t loop_start = 0, int64_t loop_end = 0, uint8_t flags = 0) {
    EXPECT_TRUE(samplelib_add(data.data(), static_cast<uint32_t>(data.size()), loop_start, loop_end, flags));
    return static_cast<int>(SampleLibrary.count) - 1;
  }
  static void play(int c, int sample, uint32_t pitch = 0x10000, uint32_t volume = 0x10000, uint32_t pan = 0x8000,
                   uint32_t offset = 0) {
    MixerChannel& ch = MixerChannels[c];
    // A trigger is the sample index plus one, because 0 means that nothing is to be started.
    ch.trigger = static_cast<int16_t>(sample + 1);
    ch.start_offset = offset;
    ch.pitch = pitch;
    ch.volume = volume;
    ch.pan = pan;
  }
  static std::vector<int16_t> render(int frames) {
    // Output is interleaved, left at 2 * f and right at 2 * f + 1. The 1234 filling makes any
    // frame the mixer failed to write show up as sound instead of passing for silence.
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 1234);
    mix_render(out.data(), frames);
    return out;
  }
};

bool all_zero(const std::vector<int16_t>& v) {
  for (int16_t s : v)
    if (s) return false;
  return true;
}

TEST(SoundMixer, AStartPastTheEndWrapsIntoTheLoopOrStaysSilent) {
  MixerRig rig;
  std::vector<uint8_t> data(100, 255);
  int one_shot = MixerRig::add(data);
  // Offset 150 lies beyond the 100 bytes and there is no loop to wrap into, so the channel must
  // drop its record.
  MixerRig::play(0, one_shot, 0x10000, 0x10000, 0x8000, 150);
  EXPECT_TRUE(all_zero(MixerRig::render(64)));
  EXPECT_EQ(MixerChannels[0].record, nullptr);

  // Loops over bytes 20..99 (80 bytes); q is the offset's distance past the loop start.
  int forward = MixerRig::add(data, 19, 99, kLoopForward);
  int ping_pong = MixerRig::add(data, 19, 99, kLoopPingPong);
  struct Case {
    int sample;
    uint32_t offset;
    uint32_t position;  // from the sample's start
    bool backward;
  } cases[] = {
      {forward, 150, 19 + 131 % 80, false},   // q = 131
      {forward, 250, 19 + 231 % 80, false},   // q = 231
      {ping_pong, 150, 99 - 131 % 80, true},  // q / 80 = 1, odd: on the way back from the end
      {ping_pong, 250, 19 + 231 % 80, false}, // q / 80 = 2, even: on the way out again
      {ping_pong, 99, 99 - 80 % 80, true},    // exactly the end: q = 80
  };
  for (const Case& c : cases) {
    MixerRig::play(1, c.sample, 0x10000, 0x10000, 0x8000, c.offset);
    // Starting the channel directly shows the wrapped position before any frame has moved it.
    mix_channel_start(1);
    const SampleRecord& r = SampleLibrary.records[c.sample];
    // Positions count from the start of the library's data, so the record's start is taken off
    // first.
    EXPECT_EQ(MixerChannels[1].position - r.start, c.position) << c.sample << " " << c.offset;
    EXPECT_EQ(MixerChannels[1].backward, c.backward) << c.sample << " " << c.offset;
  }
  EXPECT_FALSE(all_zero(MixerRig::render(64)));
}

TEST(SoundMixer, OneShotStopsAtItsEndAndLeavesSilence) {
  MixerRig rig;
  int s = MixerRig::add(std::vector<uint8_t>(50, 255));
  // Pan 0 sends everything to the right, which is why only odd indices are checked.
  MixerRig::play(0, s, 0x10000, 0x10000, 0);
  auto out = MixerRig::render(200);
  EXPECT_NE(out[2 * 10 + 1], 0);
  EXPECT_EQ(MixerChannels[0].record, nullptr);
  // The 50 bytes last 50 frames at pitch one; checking from 60 leaves a margin after the end.
  for (int f = 60; f < 200; ++f) EXPECT_EQ(out[2 * f + 1], 0) << f;
}

TEST(SoundMixer, VolumeOrGroupGainZeroKeepsTheChannelSilentAndFrozen) {
  MixerRig rig;
  int s = MixerRig::add(std::vector<uint8_t>(1000, 255));
  MixerRig::play(0, s, 0x10000, 0);
  // One frame lets the mixer take the trigger, so that the position read next is that of a started
  // channel.
  MixerRig::render(1);
  uint32_t at = MixerChannels[0].position;
  // 300 frames exceed one 256-frame accumulator block, so the position must hold across blocks
  // too.
  EXPECT_TRUE(all_zero(MixerRig::render(300)));
  EXPECT_EQ(MixerChannels[0].position, at);
  MixerChannels[0].volume = 0x10000;
  MixerChannels[0].group_gain = 0;
  EXPECT_TRUE(all_zero(MixerRig::render(300)));
  EXPECT_EQ(MixerChannels[0].position, at);
  MixerChannels[0].group_gain = 0x10000;
  MixerRig::render(10);
  // The sound resumes where it froze: ten frames at pitch one add exactly ten bytes, with none of
  // the silent time made up.
  EXPECT_EQ(MixerChannels[0].position, at + 10);
}

TEST(SoundMixer, PanNibblesFeedTheirSides) {
  MixerRig rig;
  int s = MixerRig::add(std::vector<uint8_t>(4000, 255));
  // The level is (byte - 128) * (volume index + 1) * 96 >> 6, here 127 * 128 * 96 >> 6 = 24384. A
  // side's pan weight in 256ths scales the index first: 127 * 150 / 256 = 74, so the centre gives
  // 127 * 75 * 96 >> 6 = 14287. The two sides do not mirror each other: 0x1000 silences the left,
  // while 0xE000 keeps 27 / 256 on the right.
  const int full = ((255 - 128) * 128 * 96) >> 6;  // volume index 127
  struct Case {
    uint32_t pan;
    int left, right;
  } cases[] = {
      {0x0000, 0, full},
      {0x8000, ((255 - 128) * (127 * 150 / 256 + 1) * 96) >> 6, ((255 - 128) * (127 * 150 / 256 + 1) * 96) >> 6},
      {0x7000, ((255 - 128) * (127 * 150 / 256 + 1) * 96) >> 6, ((255 - 128) * (127 * 150 / 256 + 1) * 96) >> 6},
      {0xF000, full, 0},
      {0x1000, 0, ((255 - 128) * (127 * 243 / 256 + 1) * 96) >> 6},
      {0xE000, ((255 - 128) * (127 * 230 / 256 + 1) * 96) >> 6, ((255 - 128) * (127 * 27 / 256 + 1) * 96) >> 6},
  };
  for (const Case& c : cases) {
    MixerRig::play(0, s, 0x10000, 0x10000, c.pan);
    auto out = MixerRig::render(8);
    // Indices 8 and 9 are the left and right of frame 4; the sample is constant, so interpolation
    // cannot alter the level.
    EXPECT_EQ(out[8], c.left) << std::hex << c.pan;
    EXPECT_EQ(out[9], c.right) << std::hex << c.pan;
  }
}

TEST(SoundMixer, At44100APitchOfOneAdvancesHalfAByte) {
  MixerRig rig(44100);
  int s = MixerRig::add(std::vector<uint8_t>(1000, 200));
  MixerRig::play(0, s);
  MixerRig::render(100);
  EXPECT_EQ(MixerChannels[0].position - SampleLibrary.records[s].start, 50u);
  EXPECT_EQ(MixerChannels[0].fraction, 0u);
}

// The tick handler is a plain function without arguments, so the count has to be a global.
int g_ticks = 0;
void count_tick() { ++g_ticks; }

TEST(SoundMixer, TickHandlerRunsEvery441FramesAcrossCallbacks) {
  MixerRig rig;
  g_ticks = 0;
  // 2.5 / 125 is 0.02 seconds, or 441 frames at 22050.
  SequencerTickSlot = {count_tick, 2.5 / 125, 0.0};
  // Odd callback sizes, one of them larger than the 256-frame accumulators.
  int rendered = 0;
  for (int n : {1, 100, 339, 1, 1000, 441, 2, 3000}) {
    MixerRig::render(n);
    rendered += n;
    // The first tick falls on the very first frame, and later ones on frames 441, 882 and so on.
    // After 441 frames the count is still 440 / 441 + 1 = 1; after 1441 it is 1440 / 441 + 1 = 4.
    EXPECT_EQ(g_ticks, (rendered - 1) / 441 + 1) << "after " << rendered << " frames";
  }
}

TEST(SoundMixer, TwoLoudChannelsClipInsteadOfWrapping) {
  MixerRig rig;
  int hi = MixerRig::add(std::vector<uint8_t>(1000, 255));
  int lo = MixerRig::add(std::vector<uint8_t>(1000, 0));
  // Two full channels sum to 2 * 24384 = 48768 on the right, and two of byte 0 to 2 * -24576 =
  // -49152 on the left, both outside 16 bits.
  MixerRig::play(0, hi, 0x10000, 0x10000, 0);
  MixerRig::play(1, hi, 0x10000, 0x10000, 0);
  MixerRig::play(2, lo, 0x10000, 0x10000, 0xF000);
  MixerRig::play(3, lo, 0x10000, 0x10000, 0xF000);
  auto out = MixerRig::render(300);
  for (int f = 0; f < 300; ++f) {
    EXPECT_EQ(out[2 * f + 1], 32767);
    EXPECT_EQ(out[2 * f], -32768);
  }
}

TEST(SoundMixer, PingPongReflectsAtBothEnds) {
  MixerRig rig;
  std::vector<uint8_t> data(64);
  for (int i = 0; i < 64; ++i) data[i] = static_cast<uint8_t>(i * 4);
  int s = MixerRig::add(data, 15, 63, kLoopPingPong);
  const SampleRecord& r = SampleLibrary.records[s];
  MixerRig::play(0, s);
  // From byte 0, 64 frames reach 64, while the last byte is 63. Six frames back give 57, and 43
  // more reach 14, below the loop.
  MixerRig::render(64);  // one past the end: reflected onto the end, now running backward
  EXPECT_TRUE(MixerChannels[0].backward);
  EXPECT_EQ(MixerChannels[0].position, r.end);
  MixerRig::render(6);
  EXPECT_EQ(MixerChannels[0].position, r.end - 6);
  MixerRig::render(43);  // one below the loop start, reflected about it: forward again
  EXPECT_FALSE(MixerChannels[0].backward);
  EXPECT_EQ(MixerChannels[0].position, r.loop_start + 2);
}

TEST(SoundMixer, StepsLongerThanTheLoopStayInsideIt) {
  MixerRig rig;
  std::vector<uint8_t> data(100, 255);
  int fwd = MixerRig::add(data, 9, 99, kLoopForward);
  int pp = MixerRig::add(data, 89, 99, kLoopPingPong);  // a 10-byte ping-pong loop
  for (int s : {fwd, pp}) {
    const SampleRecord& r = SampleLibrary.records[s];
    // These are 1000, 291, 65535 and 11 bytes a frame; even the smallest is longer than the
    // 10-byte loop, so one step may need several reflections.
    for (uint32_t pitch : {0x3E80000u, 0x1230000u, 0xFFFF0000u, 0x00B0000u}) {
      MixerRig::play(0, s, pitch);
      for (int block = 0; block < 20; ++block) {
        // Positions are checked only after a block because a sample starts before its loop; 37
        // frames at 11 bytes cover 407, well past the lead-in.
        MixerRig::render(37);
        ASSERT_NE(MixerChannels[0].record, nullptr);
        EXPECT_GE(MixerChannels[0].position, r.loop_start) << s << " " << pitch;
        EXPECT_LE(MixerChannels[0].position, r.end) << s << " " << pitch;
      }
    }
  }
  // Exact modulo on the forward loop: 1000 bytes in one frame from byte 0.
  MixerRig::play(0, fwd, 1000u << 16);
  MixerRig::render(1);
  // 990 is 11 * 90, so the remainder is 0 and the position is byte 10.
  EXPECT_EQ(MixerChannels[0].position - SampleLibrary.records[fwd].start, 10u + (1000u - 10u) % 90u);
}

TEST(SoundMixer, EmptySamplesAndZeroLengthLoopsAreSafe) {
  MixerRig rig;
  ASSERT_TRUE(samplelib_add_empty());
  int empty = static_cast<int>(SampleLibrary.count) - 1;
  int no_loop = MixerRig::add(std::vector<uint8_t>(20, 255), 9, 9, kLoopForward);  // zero-length loop
  // The add itself strips the loop type, so the mixer treats this sample as a one-shot.
  EXPECT_EQ(SampleLibrary.records[no_loop].flags & kLoopTypeMask, 0);
  MixerRig::play(0, empty);
  MixerRig::play(1, no_loop, 0x10000, 0x10000, 0);
  MixerRig::render(100);
  EXPECT_EQ(MixerChannels[0].record, nullptr);
  EXPECT_EQ(MixerChannels[1].record, nullptr);
  // A trigger beyond the library plays nothing.
  MixerRig::play(2, 500);
  EXPECT_TRUE(all_zero(MixerRig::render(10)));
}

TEST(SoundMixer, SampleLibraryGuardsAndRefusals) {
  MixerRig rig;
  std::vector<uint8_t> data = {10, 20, 30, 40, 50};
  int plain = MixerRig::add(data);
  int fwd = MixerRig::add(data, 0, 4, kLoopForward);
  int pp = MixerRig::add(data, 0, 4, kLoopPingPong);
  // Reads the byte just past the sample, the neighbour that interpolation needs at the last
  // position. Its value depends on where playback goes next.
  auto guard = [](int s) { return SampleLibrary.data[SampleLibrary.records[s].end + 1]; };
  EXPECT_EQ(guard(plain), 50);  // repeats the last byte
  EXPECT_EQ(guard(fwd), 10);    // the byte at the loop start
  EXPECT_EQ(guard(pp), 40);     // the byte before the loop end
  // A second library is refused while one exists.
  ExitTrap trap;
  // The refusal leaves the rig's library in place, and the add below still runs against it.
  EXPECT_FALSE(samplelib_create(10, 1, false));
  EXPECT_NE(trap.output().find("SampleLib already created!\n"), std::string::npos);
  // A sample larger than the room left is refused, not written past the block.
  std::vector<uint8_t> big(1 << 17, 1);
  EXPECT_FALSE(samplelib_add(big.data(), static_cast<uint32_t>(big.size()), 0, 0, 0));
}

TEST(SoundMixer, RendersSilenceWithoutTables) {
  mem_init();
  // No rig means no tables; the 7s must still be overwritten with zeros.
  std::vector<int16_t> out(600, 7);
  mix_render(out.data(), 300);
  EXPECT_TRUE(all_zero(out));
}

}  // namespace

namespace {

TEST(SoundMixer, InterpolatesBetweenNeighbouringBytesInThirtySecondSteps) {
  MixerRig rig;
  // Half a byte per frame, right side only: every other frame lies halfway
  // (k = 16 of 32) between two bytes and rounds (16 * d + 16) / 32 half up.
  int s = MixerRig::add({128, 129, 64, 63, 63, 63});
  MixerRig::play(0, s, 0x8000, 0x10000, 0);
  auto out = MixerRig::render(6);
  auto level = [](int byte) { return ((byte - 128) * 128 * 96) >> 6; };
  // Frame 3 lies between 129 and 64: d = -65, (16 * -65 + 16) / 32 = -32, giving 97. Frame 5 has d
  // = -1, which comes to 0 and stays at 64.
  const int bytes[6] = {128, 129, 129, 97, 64, 64};  // 128 + 0.5, 129 - 32.5, 64 - 0.5, all rounded up
  for (int f = 0; f < 6; ++f) EXPECT_EQ(out[2 * f + 1], level(bytes[f])) << f;
}

}  // namespace
