/*
 * Plays a packed S3M song row by row. Each tick takes a pending seek, reads a row once the ticks
 * of the last one have run out, then runs the tick part of the active effects and counts down.
 * Reading a row unpacks its events, maps them to mixer channels and turns them into channel state,
 * from which pitch, volume and trigger reach the mixer. The effect code changes the same global
 * state: a jump or break only sets fields there, and the next row read acts on them.
 */
#include "sound/s3m_player.h"

#include <algorithm>
#include <cstring>

#include "sound/loader.h"
#include "sound/mixer.h"

S3mSequencerState S3mSequencer;

namespace {

constexpr int32_t kNotePeriods[16] = {1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140,
                                      1076, 1016, 960,  907,  0,    0,    0,    0};

// Reads the next byte of the current pattern; past its end every read is 0,
// which ends the row, so a truncated pattern plays empty rows.
uint8_t next_byte() {
  S3mSequencerState& S = S3mSequencer;
  if (S.cursor >= S.cursor_end) return 0;
  return SoundModules.music[S.cursor++];
}

// Reads one event; false at the end of the row.
bool read_event(uint8_t& channel, S3mRowEvent& e) {
  uint8_t w = next_byte();
  if (w == 0) return false;
  // The low five bits give the channel, and three flags say which fields follow, in this fixed
  // order: 0xA3 is channel 3 with note, instrument, command and parameter, five bytes in all.
  channel = w & 31;
  e = {};
  if (w & 0x20) {
    e.has_note = true;
    e.note = next_byte();
    e.instrument = next_byte();
  }
  if (w & 0x40) {
    e.has_volume = true;
    e.volume = next_byte();
  }
  if (w & 0x80) {
    e.command = next_byte();
    e.param = next_byte();
  }
  return true;
}

void skip_row() {
  uint8_t channel;
  S3mRowEvent e;
  while (read_event(channel, e)) {
  }
}

void stop_music_channel(int c) {
  MixerChannel& mc = MixerChannels[c];
  mc.trigger = -1;
  mc.start_offset = 0;
  mc.pitch = 0;
  mc.volume = 0;
  mc.record = nullptr;
  s3m_reset_channel(c);
}

bool is_note(uint8_t n) { return n != 0 && n != 254 && n != 255; }

void find_next_pattern() {
  S3mSequencerState& S = S3mSequencer;
  const SoundModulesState& M = SoundModules;
  // The load refuses a song without a playable order, so this ends within two
  // passes over the order list; the bound only guards the audio thread.
  for (int guard = 0;; ++guard) {
    if (guard > 2 * 256 + 2) {
      S.cursor = S.cursor_end = 0;
      break;
    }
    if (S.order_pos >= M.order_count || M.orders[S.order_pos] == 255) {
      for (int c = 0; c < M.music_channels && c < kSeqChannels; ++c) stop_music_channel(c);
      S.order_pos = 0;
      S.rows_read = 0;
      S.pattern_delay = 1;
      S.skip_rows = 0;
      S.c2_override = 0;
      continue;
    }
    uint8_t pattern = M.orders[S.order_pos];
    if (pattern == 254 || pattern >= M.pattern_count) {
      ++S.order_pos;
      continue;
    }
    S.cursor = M.patterns[pattern].start;
    S.cursor_end = M.patterns[pattern].end;
    ++S.order_pos;
    break;
  }
  S.rows_read = 0;
  // Skipped rows are decoded, as their length varies, and count as read, so the pattern still ends
  // after 64.
  for (int i = 0; i < S.skip_rows; ++i) {
    skip_row();
    ++S.rows_read;
  }
  S.skip_rows = 0;
  S.new_pattern = false;
}

void handle_event(int c, S3mRowEvent e) {
  S3mSequencerState& S = S3mSequencer;
  const SoundModulesState& M = SoundModules;
  S3mChannel& ch = S.ch[c];
  MixerChannel& mc = MixerChannels[c];

  if (e.has_note && e.note == 254) mc.trigger = -1;
  // 0 means keep the current instrument; it also keeps the default_volume index below in range.
  if (e.instrument > M.music_instruments) e.instrument = 0;

  bool porta_target_only = false;
  // With G a note sets only the target. Period and trigger stay as they are, so the sound already
  // playing slides towards it.
  if (e.command == 7) {
    if (e.param == 0) e.param = ch.param;
    if (e.has_note && is_note(e.note)) {
      if (e.instrument || ch.instrument) {
        ch.porta_target = s3m_note_period(e.note);
        porta_target_only = true;
      } else {
        e.command = 0;
        e.has_note = false;
      }
    } else if (ch.porta_target == 0) {
      e.command = 0;
    }
  }

  // For SDx the event is put aside for s3m_play_delayed and its fields are cleared, so the code
  // below does not start it now.
  if (e.command == 19 && (e.param >> 4) == 13) {
    ch.counter = (e.param & 15) ? 15 : 0;
    ch.delayed_has_note = e.has_note;
    ch.delayed_note = e.note;
    ch.delayed_instrument = e.instrument;
    ch.delayed_has_volume = e.has_volume;
    ch.delayed_volume = e.volume;
    e.has_note = false;
    e.has_volume = false;
    e.instrument = 0;
  }

  if (e.has_note) {
    bool dropped = false;
    if (e.instrument) {
      ch.instrument = e.instrument;
      ch.volume = M.default_volume[e.instrument];
    } else if (ch.instrument > M.music_instruments) {
      dropped = true;
    } else if (e.note == 255 || e.note == 0) {
      ch.volume = M.default_volume[ch.instrument];
    }
    if (!dropped && !porta_target_only && is_note(e.note)) {
      ch.period = s3m_note_period(e.note);
      mc.trigger = static_cast<int16_t>(ch.instrument);
    }
  }

  // Comes after the instrument's default volume so that an explicit volume wins.
  if (e.has_volume) ch.volume = std::min<uint8_t>(e.volume, 64);

  if (e.command) {
    s3m_effect_row(c, e);
    ch.command = e.command;
    ch.param = e.param;
  }

  if (S.c2_override) {
    mc.pitch = s3m_period_to_pitch(ch.period, S.c2_override);
    S.c2_override = 0;
  } else {
    mc.pitch = s3m_channel_pitch(c, ch.period);
  }
  s3m_update_volume(c);
}

void read_row() {
  S3mSequencerState& S = S3mSequencer;
  if (S.new_pattern) find_next_pattern();
  for (auto& ch : S.ch) ch.command = 0;
  uint8_t channel;
  S3mRowEvent e;
  while (read_event(channel, e)) {
    uint8_t c = S.channel_map[channel];
    if (c >= kSeqChannels) continue;
    handle_event(c, e);
  }
  if (++S.rows_read >= 64) S.new_pattern = true;
  // Worked out after the events, so an A or SEy in this very row already counts: speed 6 with SE2
  // gives 6 * 3 = 18 ticks.
  S.ticks_left = static_cast<uint8_t>(S.speed * S.pattern_delay);
  S.row_tick = 0;
}

}  // namespace

int32_t s3m_note_period(unsigned note) {
  unsigned octave = (note >> 4) & 0xFFF;
  if (octave >= 31) return 0;
  // The period halves with each octave: note 0x40 gives 1712 * 16 >> 4 = 1712.
  return (kNotePeriods[note & 15] * 16) >> octave;
}

uint32_t s3m_period_to_pitch(int32_t period, uint32_t c2) {
  // A vibrato can drive the period to zero or below: no pitch, not a division by zero.
  if (period <= 0) return 0;
  // The product outgrows 32 bits once c2 reaches 19. With c2 8363 and period 1712 the quotient is
  // 49955, which is then halved, rounding up, to 24978.
  uint64_t d = static_cast<uint64_t>(c2) * 229072896ull / (static_cast<uint64_t>(period) * 22400ull);
  uint32_t d32 = static_cast<uint32_t>(d);
  return d32 / 2 + (d32 & 1);
}

uint32_t s3m_channel_pitch(int c, int32_t period) {
  uint16_t ins = S3mSequencer.ch[c].instrument;
  uint32_t c2 = (ins <= SoundModules.music_instruments && SoundModules.c2_speed) ? SoundModules.c2_speed[ins] : 0;
  return s3m_period_to_pitch(period, c2);
}

void s3m_reset_channel(int c) { S3mSequencer.ch[c] = {}; }

// Leaves speed, tempo, global volume and the channel map as they are. With ticks_left 0 and
// new_pattern set, the next tick reads a row at once.
void s3m_reset() {
  S3mSequencerState& S = S3mSequencer;
  S.order_pos = 0;
  S.new_pattern = true;
  S.rows_read = 0;
  S.ticks_left = 0;
  S.pattern_delay = 1;
  S.skip_rows = 0;
  S.c2_override = 0;
  S.cursor = S.cursor_end = 0;
  S.row_tick = 0;
  // A pending seek survives: the menus ask for their start position before
  // they start the music, and the first tick takes it.
  for (int c = 0; c < kSeqChannels; ++c) s3m_reset_channel(c);
  mix_stop_all();
}

int s3m_get_position() {
  const S3mSequencerState& S = S3mSequencer;
  if (S.order_pos == 0) return -1;
  // order_pos is already one past the playing order, so 3 with 5 rows read gives 2 * 256 + 5 =
  // 517. Requested as a seek, 517 skips 5 rows of order 2 and goes on with the first unread one.
  return ((S.order_pos - 1) * 256 + S.rows_read) % 65536;
}

void s3m_set_position_request(int p) {
  S3mSequencerState& S = S3mSequencer;
  if (p == -1) {
    S.seek_pending = false;
    return;
  }
  S.seek_pending = true;
  S.seek_order = static_cast<uint8_t>(p / 256);
  S.seek_row = static_cast<uint8_t>(p % 256);
}

void s3m_tick() {
  S3mSequencerState& S = S3mSequencer;
  if (!SoundModules.music) return;
  if (S.seek_pending) {
    S.order_pos = S.seek_order;
    S.skip_rows = std::min<uint8_t>(S.seek_row, 63);
    S.new_pattern = true;
    S.seek_pending = false;
  }
  // A seek does not clear ticks_left, so the row in progress plays out first.
  if (S.ticks_left == 0) read_row();
  if (S.ticks_left != 0) {
    for (int c = 0; c < kSeqChannels; ++c)
      if (S.ch[c].command) s3m_effect_tick(c);
    S.pattern_delay = 1;
    --S.ticks_left;
    ++S.row_tick;
  }
}
