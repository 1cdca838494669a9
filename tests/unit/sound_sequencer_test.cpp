/*
 * Steps the S3M sequencer through small modules built in memory and checks what each tick leaves
 * behind. Events are placed in pattern rows, a rig loads the module and starts the music, and
 * s3m_tick advances it by one tick. Results are read from S3mSequencer, which holds the musical
 * state, and from MixerChannels, which receives the triggers, volumes and pitches. Except in the
 * row-length test, which renders frames, the mixer does not run, so ticks come only from the
 * tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "sound_rig.h"

namespace {

using namespace s3m_format;
using sound_rig::Rig;

constexpr uint8_t kC4 = note(4, 0), kCs4 = note(4, 1), kD4 = note(4, 2);

// A note or volume of -1 and an instrument or command of 0 leave that part of the event empty. A
// command letter goes through cmd to become its number, while 0 is passed on as it is.
Event ev(int channel, int n, int ins, int vol = -1, char command = 0, uint8_t param = 0) {
  Event e;
  e.channel = static_cast<uint8_t>(channel);
  e.note = n;
  e.instrument = static_cast<uint8_t>(ins);
  e.volume = vol;
  e.command = command ? cmd(command) : 0;
  e.param = param;
  return e;
}

// Uses the sequencer's own conversion, so these expectations check which period and C2 speed were
// chosen. The conversion itself is held to a number by the case that expects 24978 for period
// 1712.
uint32_t pitch_of(int32_t period, uint32_t c2 = 8363) { return s3m_period_to_pitch(period, c2); }

struct SeqRig : Rig {
  // The music starts in the constructor, so a test that must act between loading and starting uses
  // Rig instead.
  explicit SeqRig(const Module& m) {
    load(&m, nullptr);
    snd_music_start();
  }
  // Runs n sequencer ticks and samples one value of channel c after each.
  std::vector<int64_t> ticks(int n, const std::function<int64_t()>& probe) {
    std::vector<int64_t> out;
    for (int i = 0; i < n; ++i) {
      // No mixer consumes the triggers here. Clearing them before each tick means a nonzero
      // trigger seen by the probe was set by that very tick.
      for (auto& ch : MixerChannels) ch.trigger = 0;
      s3m_tick();
      out.push_back(probe());
    }
    return out;
  }
  // Goes through ticks as well, so triggers from skipped ticks do not linger.
  void skip(int n) {
    ticks(n, [] { return 0; });
  }
};

int64_t volume0() { return S3mSequencer.ch[0].volume; }
int64_t period0() { return S3mSequencer.ch[0].period; }
// The mixer volume is channel volume * global volume * 16, so 64 * 64 * 16 gives 0x10000; period
// and volume in the sequencer stay unscaled.
int64_t mixvol0() { return MixerChannels[0].volume; }
int64_t pitch0() { return MixerChannels[0].pitch; }
// A positive trigger is the number of the instrument to start, -1 stops the channel, and 0 asks
// for nothing.
int64_t trigger0() { return MixerChannels[0].trigger; }
int64_t pitch1() { return MixerChannels[1].pitch; }

using V = std::vector<int64_t>;

// row2 comes last with a default so that the many cases that need only two rows can leave it out.
struct EffectCase {
  const char* name;
  std::vector<Event> row0, row1;
  int row;  // row to observe
  int64_t (*probe)();
  V expected;
  std::vector<Event> row2 = {};
};

TEST(SoundEffects, CommandsOverTheTicksOfARow) {
  const uint32_t full = 64 * 16 * 64;
  // Rows have six ticks. D0F skips the first tick: 64, 49, 34, 19, 4, then held at 0. E, F and G
  // move the period by four times their parameter: G08 takes 32 a tick, even on the first, and
  // stops at 1524 instead of reaching 1520. L04 continues the 4 a tick that G01 set: row 1 ends at
  // 1712 - 24 = 1688, so row 2 opens at 1684. I21 is on for 2 + 1 ticks and off for 1 + 1. An
  // instrument number above the count still plays the note, with the previous instrument 2.
  const EffectCase cases[] = {
      {"D0F slides down on all but the first tick", {ev(0, kC4, 1, -1, 'D', 0x0F)}, {}, 0, volume0,
       V{64, 49, 34, 19, 4, 0}},
      {"DF0 slides up", {ev(0, kC4, 1, 10, 'D', 0xF0)}, {}, 0, volume0, V{10, 25, 40, 55, 64, 64}},
      {"DFF leaves the volume", {ev(0, kC4, 1, 30, 'D', 0xFF)}, {}, 0, volume0, V(6, 30)},
      {"D3F raises once on the row", {ev(0, kC4, 1, 30, 'D', 0x3F)}, {}, 0, volume0, V(6, 33)},
      {"DF3 lowers once on the row", {ev(0, kC4, 1, 30, 'D', 0xF3)}, {}, 0, volume0, V(6, 27)},
      {"K04 slides from the second tick", {ev(0, kC4, 1, -1, 'K', 0x04)}, {}, 0, volume0, V{64, 60, 56, 52, 48, 44}},
      {"L04 slides the volume from the second tick", {ev(0, kC4, 1)}, {ev(0, kD4, 0, -1, 'G', 0x01)}, 2, volume0,
       V{64, 60, 56, 52, 48, 44}, {ev(0, -1, 0, -1, 'L', 0x04)}},
      {"L04 slides the period at the speed G left", {ev(0, kC4, 1)}, {ev(0, kD4, 0, -1, 'G', 0x01)}, 2, period0,
       V{1684, 1680, 1676, 1672, 1668, 1664}, {ev(0, -1, 0, -1, 'L', 0x04)}},
      {"D00 repeats the last slide", {ev(0, kC4, 1, 40, 'D', 0x02)}, {ev(0, -1, 0, -1, 'D', 0)}, 1, volume0,
       V{30, 28, 26, 24, 22, 20}},
      {"EE2 lowers once on the row", {ev(0, kC4, 1, -1, 'E', 0xE2)}, {}, 0, period0, V(6, 1714)},
      {"FF1 raises once by 4", {ev(0, kC4, 1, -1, 'F', 0xF1)}, {}, 0, period0, V(6, 1708)},
      {"E02 slides every tick", {ev(0, kC4, 1, -1, 'E', 0x02)}, {}, 0, period0, V{1720, 1728, 1736, 1744, 1752, 1760}},
      {"F02 slides every tick", {ev(0, kC4, 1, -1, 'F', 0x02)}, {}, 0, period0, V{1704, 1696, 1688, 1680, 1672, 1664}},
      {"G stops at its target", {ev(0, kC4, 1)}, {ev(0, kD4, 0, -1, 'G', 0x08)}, 1, period0,
       V{1680, 1648, 1616, 1584, 1552, 1524}},
      {"G without a new note keeps sliding to the target", {ev(0, kC4, 1)}, {ev(0, kCs4, 0, -1, 'G', 0x40)}, 1,
       trigger0, V(6, 0)},
      {"Q93 retriggers on tick 3 and raises the volume", {ev(0, kC4, 1, 20, 'Q', 0x93)}, {}, 0, trigger0,
       V{1, 0, 0, 1, 0, 0}},
      {"Q93 volume", {ev(0, kC4, 1, 20, 'Q', 0x93)}, {}, 0, volume0, V{20, 20, 20, 21, 21, 21}},
      {"I21 is 3 ticks on, 2 off", {ev(0, kC4, 1, -1, 'I', 0x21)}, {}, 0, mixvol0, V{full, full, full, 0, 0, full}},
      {"SC0 cuts at once", {ev(0, kC4, 1, -1, 'S', 0xC0)}, {}, 0, trigger0, V{-1, 0, 0, 0, 0, 0}},
      {"SC3 cuts on the fourth tick", {ev(0, kC4, 1, -1, 'S', 0xC3)}, {}, 0, trigger0, V{1, 0, 0, -1, 0, 0}},
      {"SD0 plays on the first tick", {ev(0, kC4, 1, -1, 'S', 0xD0)}, {}, 0, trigger0, V{1, 0, 0, 0, 0, 0}},
      {"SD3 never plays within the row", {ev(0, kC4, 1, -1, 'S', 0xD3)}, {}, 0, trigger0, V(6, 0)},
      {"J37 arpeggio", {ev(0, kC4, 1, -1, 'J', 0x37)}, {}, 0, pitch0,
       V{pitch_of(1712), pitch_of(1440), pitch_of(1140), pitch_of(1712), pitch_of(1440), pitch_of(1140)}},
      // A + 3 is C and A + 7 is E of the next octave: periods 1712 / 2 and 1356 / 2.
      {"J37 from A carries into the next octave", {ev(0, note(4, 9), 1, -1, 'J', 0x37)}, {}, 0, pitch0,
       V{pitch_of(1016), pitch_of(856), pitch_of(678), pitch_of(1016), pitch_of(856), pitch_of(678)}},
      {"S42 then R uses the square tremolo", {ev(0, kC4, 1, 32, 'S', 0x42)}, {ev(0, -1, 0, -1, 'R', 0xF4)}, 1,
       mixvol0, V{32768, 32768, 32768, 32768, 36864, 36864}},
      {"R with the sine tremolo", {ev(0, kC4, 1, 32)}, {ev(0, -1, 0, -1, 'R', 0xF4)}, 1, mixvol0,
       // positions 0, 0, 15, 30, 45, 60: sine values 0, 0, 253, 49, -244, -97, depth 4, shifted by 8
       V{32768, 32768, 32768 + 3 * 1024, 32768, 32768 - 4 * 1024, 32768 - 2 * 1024}},
      {"S20 overrides the C2 speed once", {ev(0, kC4, 1, -1, 'S', 0x20)}, {}, 0, pitch0, V(6, pitch_of(1712, 7895))},
      {"... not for another channel", {ev(0, kC4, 1, -1, 'S', 0x20), ev(1, kC4, 1)}, {}, 0, pitch1,
       V(6, pitch_of(1712))},
      {"... nor for the next row", {ev(0, kC4, 1, -1, 'S', 0x20)}, {ev(0, kD4, 1)}, 1, pitch0, V(6, pitch_of(1524))},
      {"V20 global volume", {ev(0, kC4, 1, -1, 'V', 0x20)}, {}, 0, mixvol0, V(6, 32 * 16 * 64)},
      {"period 1712 at C2 8363", {ev(0, kC4, 1)}, {}, 0, pitch0, V(6, 24978)},
      {"note cut", {ev(0, kC4, 1)}, {ev(0, kNoteCut, 0)}, 1, trigger0, V{-1, 0, 0, 0, 0, 0}},
      {"note 255 with an instrument resets the volume", {ev(0, kC4, 2, 10)}, {ev(0, kNoteNone, 2)}, 1, volume0,
       V(6, 64)},
      {"... without retriggering", {ev(0, kC4, 2, 10)}, {ev(0, kNoteNone, 2)}, 1, trigger0, V(6, 0)},
      {"instrument above the count changes nothing", {ev(0, kC4, 2)}, {ev(0, kD4, 9)}, 1, trigger0,
       V{2, 0, 0, 0, 0, 0}},
  };
  // Each case gets its own module and rig, so remembered parameters and waveforms do not carry
  // over from one case to the next.
  for (const EffectCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Four channels, one pattern and two instruments.
    Module m = sound_rig::basic_module(4, 1, 2);
    m.patterns[0].rows[0] = c.row0;
    m.patterns[0].rows[1] = c.row1;
    m.patterns[0].rows[2] = c.row2;
    SeqRig rig(m);
    // Earlier rows are played, not jumped over, because some cases depend on what those rows leave
    // behind, such as the last slide D00 repeats.
    rig.skip(6 * c.row);
    EXPECT_EQ(rig.ticks(6, c.probe), c.expected);
  }
}

TEST(SoundEffects, VibratoDrivingThePeriodBelowZeroGivesPitchZero) {
  Module m = sound_rig::basic_module(4, 1, 2);
  // Period 26 is 1712 halved six times for the six octaves above octave 4, rounded down. A swing
  // of 60 is larger than that.
  m.patterns[0].rows[0] = {ev(0, note(10, 0), 1, -1, 'H', 0xFF)};  // period 26, depth 60
  SeqRig rig(m);
  V p = rig.ticks(6, pitch0);
  EXPECT_GT(p[0], 0);
  // When the swing takes the period below zero, the pitch becomes 0, not a huge or negative value.
  EXPECT_EQ(p[4], 0);
  EXPECT_EQ(S3mSequencer.ch[0].period, 26) << "the vibrato leaves the period itself alone";
}

TEST(SoundEffects, SpeedTempoOffsetPanAndPatternDelay) {
  Module m = sound_rig::basic_module(4, 1, 2);
  // Row 0 tests an offset in units of 256 bytes, a pan in sixteenths and a tempo too low to be
  // taken. Row 1 changes speed and tempo, and row 2 repeats itself once.
  m.patterns[0].rows[0] = {ev(0, kC4, 1, -1, 'O', 0x02), ev(1, kC4, 1, -1, 'S', 0x83), ev(2, -1, 0, -1, 'T', 0x00)};
  m.patterns[0].rows[1] = {ev(0, -1, 0, -1, 'A', 0x03), ev(1, -1, 0, -1, 'T', 150)};
  m.patterns[0].rows[2] = {ev(0, -1, 0, -1, 'S', 0xE1)};
  SeqRig rig(m);
  s3m_tick();
  EXPECT_EQ(MixerChannels[0].start_offset, 512u);
  EXPECT_EQ(MixerChannels[0].trigger, 1);
  EXPECT_EQ(MixerChannels[1].pan, 3u * 4096u);
  EXPECT_DOUBLE_EQ(SequencerTickSlot.tick_seconds, 2.5 / 125) << "T00 changes nothing";
  // Together with the tick above, this completes the six ticks of row 0.
  rig.skip(5);
  s3m_tick();  // row 1
  EXPECT_EQ(S3mSequencer.speed, 3);
  EXPECT_DOUBLE_EQ(SequencerTickSlot.tick_seconds, 2.5 / 150);
  // The new speed already applies to the row that sets it, so row 1 lasts three ticks.
  rig.skip(2);
  s3m_tick();  // row 2 with SE1: 2 x 3 ticks
  EXPECT_EQ(S3mSequencer.rows_read, 3);
  // These complete the 2 * 3 ticks of the delayed row. rows_read rises only when the next row is
  // read, on the tick after.
  rig.skip(5);
  EXPECT_EQ(S3mSequencer.rows_read, 3);
  s3m_tick();
  EXPECT_EQ(S3mSequencer.rows_read, 4);
}

TEST(SoundSequencer, SkipMarkersAndRestartAfterTheLastOrder) {
  Module m = sound_rig::basic_module(4, 4, 4);
  // Pattern p uses instrument p + 1, so the trigger tells which pattern is playing: 4 means
  // pattern 3.
  for (int p = 0; p < 4; ++p) m.patterns[p].rows[0] = {ev(0, kC4, p + 1)};
  m.patterns[3].rows[1] = {ev(1, kC4, 2, 50)};
  // The first order is a skip marker, so play begins at order 1; the last 0 lies behind the end
  // marker and is not reached.
  m.orders = {kOrderSkip, 3, kOrderEnd, 0};
  SeqRig rig(m);
  EXPECT_EQ(snd_music_position(), -1) << "before the first pattern";
  EXPECT_EQ(rig.ticks(1, trigger0), V{4});
  // The position is order * 256 plus the row to be read next, here row 1 of order 1.
  EXPECT_EQ(snd_music_position(), 256 + 1);
  // With the tick already run this makes 64 * 6 = 384, the whole pattern, so the next tick
  // restarts the song.
  rig.skip(63 * 6 + 5);
  EXPECT_EQ(MixerChannels[1].volume, 50u * 64u * 16u) << "channel 1 still sounds at the end of the song";
  EXPECT_EQ(rig.ticks(1, trigger0), V{4}) << "the song restarts at order 0 and skips the marker again";
  EXPECT_EQ(snd_music_position(), 256 + 1);
  // The end of the song stopped every music channel; row 0 only restarted channel 0.
  EXPECT_EQ(MixerChannels[1].trigger, -1);
  EXPECT_EQ(MixerChannels[1].volume, 0u);
  EXPECT_EQ(S3mSequencer.ch[1].volume, 0);
}

TEST(SoundSequencer, PatternBreakAndJumpPickTheirRows) {
  struct Case {
    char command;
    uint8_t param;
    int position;
  } cases[] = {{'C', 0x12, 256 + 13}, {'C', 0x70, 256 + 64}, {'B', 0x02, 512 + 1}};
  for (const Case& c : cases) {
    Module m = sound_rig::basic_module(4, 3, 2);
    m.patterns[0].rows[0] = {ev(0, -1, 0, -1, c.command, c.param)};
    SeqRig rig(m);
    // Six ticks finish row 0 and the seventh reads the row the command picked.
    rig.skip(7);
    EXPECT_EQ(snd_music_position(), c.position) << c.command << std::hex << int(c.param);
  }
}

TEST(SoundSequencer, SeekTakesEffectAtTheNextRow) {
  Module m = sound_rig::basic_module(4, 3, 2);
  for (auto& p : m.patterns)
    for (int r = 0; r < 64; ++r) p.rows[r] = {ev(0, -1, 0, r)};
  struct Case {
    int seek, volume, position;
  } cases[] = {{0x0205, 5, 0x0206}, {0x0146, 63, 0x0140}};  // row 70 starts at row 63
  for (const Case& c : cases) {
    SeqRig rig(m);
    rig.skip(2);
    EXPECT_EQ(snd_music_seek(c.seek), 1);
    // Two of row 0's six ticks have run, so four remain before the seek can act.
    EXPECT_EQ(rig.ticks(4, volume0), V(4, 0)) << "the current row runs out first";
    EXPECT_EQ(rig.ticks(1, volume0), V{c.volume});
    EXPECT_EQ(snd_music_position(), c.position);
  }
}

TEST(SoundSequencer, ASeekAskedBeforeTheStartPicksTheFirstRowPlayed) {
  // The main menu seeks to its start position and only then starts the music.
  Module m = sound_rig::basic_module(4, 3, 2);
  for (auto& p : m.patterns)
    for (int r = 0; r < 64; ++r) p.rows[r] = {ev(0, -1, 0, r)};
  Rig rig;
  rig.load(&m, nullptr);
  EXPECT_EQ(snd_music_seek(0x0205), 1);
  snd_music_start();
  s3m_tick();
  EXPECT_EQ(S3mSequencer.ch[0].volume, 5);
  EXPECT_EQ(snd_music_position(), 0x0206);
}

TEST(SoundSequencer, RowsLastSixTicksOfTwentyMillisecondsAtTempo125) {
  Module m = sound_rig::basic_module(4, 1, 2);
  SeqRig rig(m);
  // 2646 is 6 ticks * 441 frames, so the buffer holds exactly three rows of stereo frames.
  std::vector<int16_t> out(2 * 2646 * 3);
  mix_render(out.data(), 2646 * 3);
  EXPECT_EQ(S3mSequencer.rows_read, 3);
  // A single extra frame crosses into the fourth row, which shows that the boundary is exact to
  // the frame.
  mix_render(out.data(), 1);
  EXPECT_EQ(S3mSequencer.rows_read, 4);
}

TEST(SoundSequencer, WaveformRandomnessNeverTouchesTheGameSequence) {
  // The random vibrato draws from the sequencer's own generator; nothing in the
  // sequencer reaches the game's one (which this test cannot see directly), so
  // check the own generator advances while the period stays put.
  Module m = sound_rig::basic_module(4, 1, 2);
  // S33 selects the random vibrato waveform, which the H on the next row then uses.
  m.patterns[0].rows[0] = {ev(0, kC4, 1, -1, 'S', 0x33)};
  m.patterns[0].rows[1] = {ev(0, -1, 0, -1, 'H', 0x4F)};
  SeqRig rig(m);
  rig.skip(6);
  // The seed is taken after row 0, so any change comes from the vibrato row alone.
  uint32_t seed = S3mSequencer.wave_seed;
  rig.skip(6);
  EXPECT_NE(S3mSequencer.wave_seed, seed);
  EXPECT_EQ(S3mSequencer.ch[0].period, 1712);
}

}  // namespace
