// Row and tick parts of the S3M effect commands A..Z.
#include <algorithm>

#include "sound/loader.h"
#include "sound/mixer.h"
#include "sound/s3m_player.h"

namespace {

// Numbers follow the alphabet from A = 1, as the pattern data carries them; handle_event compares
// against the same numbers, 7 for G and 19 for S.
enum : uint8_t {
  kCmdA = 1, kCmdB, kCmdC, kCmdD, kCmdE, kCmdF, kCmdG, kCmdH, kCmdI, kCmdJ, kCmdK, kCmdL, kCmdM,
  kCmdN, kCmdO, kCmdP, kCmdQ, kCmdR, kCmdS, kCmdT, kCmdU, kCmdV, kCmdW, kCmdX, kCmdY, kCmdZ
};

constexpr int16_t kSine[64] = {0,    24,   49,   74,   97,   120,  141,  161,  180,  197,  212,  224,  235,
                               244,  250,  253,  255,  253,  250,  244,  235,  224,  212,  197,  180,  161,
                               141,  120,  97,   74,   49,   24,   0,    -24,  -49,  -74,  -97,  -120, -141,
                               -161, -180, -197, -212, -224, -235, -244, -250, -253, -255, -253, -250, -244,
                               -235, -224, -212, -197, -180, -161, -141, -120, -97,  -74,  -49,  -24};

constexpr uint16_t kFinetuneC2[16] = {7895, 7941, 7985, 8046, 8107, 8169, 8232, 8280,
                                      8363, 8413, 8463, 8529, 8581, 8651, 8723, 8757};

// Commands whose parameter 0 repeats the channel's last parameter.
bool uses_last(uint8_t cmd) {
  switch (cmd) {
    case kCmdD: case kCmdE: case kCmdF: case kCmdG: case kCmdH: case kCmdI:
    case kCmdJ: case kCmdK: case kCmdL: case kCmdO: case kCmdQ: case kCmdR:
      return true;
    default:
      return false;
  }
}

// The sequencer's own generator for the random waveform; the game's random
// sequence is never touched from the audio thread.
int wave_random() {
  uint32_t& seed = S3mSequencer.wave_seed;
  seed = seed * 1103515245u + 12345u;
  // The low bits of such a generator repeat quickly, so bits 16 to 30 are taken, giving 0 to
  // 32767; callers subtract 16384 to centre the range on zero.
  return static_cast<int>((seed >> 16) & 0x7FFF);
}

// Holds right after read_row has loaded a row without pattern delay, when ticks_left equals speed.
// Volume slides, wave steps and retriggers leave that tick out.
bool first_tick() { return S3mSequencer.ticks_left == S3mSequencer.speed; }

uint16_t add_semitones(uint16_t note, unsigned k) {
  // The low four bits hold the semitone, 0 to 11, and the bits above them the octave, so a sum
  // past 11 has to jump the four unused values: 0x4A plus 3 becomes 0x4A + 7 = 0x51.
  return static_cast<uint16_t>(((note & 15) + k > 11) ? note + k + 4 : note + k);
}

int vibrato_value(const S3mChannel& ch) {
  int d = (ch.wave_param & 15) * 4;
  int p = ch.wave_pos & 63;
  switch (ch.waveforms & 3) {
    // Depth 4 gives d = 16, and at the sine's peak the offset is (16 * 255 + 1) >> 9 = 7 period
    // units.
    case 0: return (d * kSine[p] + 1) >> 9;
    case 1: return (d * (32 - p)) >> 4;
    case 2: return kSine[p] < 0 ? d : 0;
    default: return (d * (wave_random() - 16384)) >> 14;
  }
}

int tremolo_value(const S3mChannel& ch) {
  int d = ch.wave_param & 15;
  int p = ch.wave_pos & 63;
  // Tremolo has its own waveform bits but shares wave_param and wave_pos with vibrato.
  switch ((ch.waveforms >> 2) & 3) {
    case 0: return (d * kSine[p]) >> 8;
    case 1: return (d * (32 - p)) >> 6;
    case 2: return kSine[p] < 0 ? d : 0;
    default: return (d * (wave_random() - 16384)) >> 13;
  }
}

void slide_volume(S3mChannel& ch, unsigned x, unsigned y) {
  // Acts only when one of the digits is zero. With both set, as in DxF and DFy, nothing moves
  // here, since the row part has already made that fine slide.
  if (y == 0)
    ch.volume = static_cast<uint8_t>(std::min<unsigned>(ch.volume + x, 64));
  else if (x == 0)
    ch.volume = static_cast<uint8_t>(ch.volume > y ? ch.volume - y : 0);
}

void vibrato(int c) {
  S3mChannel& ch = S3mSequencer.ch[c];
  // The offset goes into the mixer's pitch and not into ch.period, so the wobble does not add up
  // over the ticks.
  int offset = vibrato_value(ch);
  if (!first_tick()) {
    ch.wave_pos = static_cast<uint8_t>(ch.wave_pos + (ch.wave_param >> 4));
    if (ch.wave_pos >= 64) ch.wave_pos -= 64;
  }
  MixerChannels[c].pitch = s3m_channel_pitch(c, ch.period + offset);
}

void tone_portamento(int c, uint8_t speed) {
  S3mChannel& ch = S3mSequencer.ch[c];
  if (ch.period == ch.porta_target) return;
  ch.porta_speed = speed;
  // Speed 2 moves the period 8 units a tick; the min and max below stop it exactly on the target,
  // where the early return above takes over.
  int32_t delta = 4 * speed;
  if (ch.period < ch.porta_target)
    ch.period = std::min(ch.period + delta, ch.porta_target);
  else
    ch.period = std::max(std::max(ch.period - delta, 0), ch.porta_target);
  s3m_update_pitch(c);
}

void stop_channel(int c) { MixerChannels[c].trigger = -1; }

void retrigger_volume(S3mChannel& ch, unsigned x) {
  int v = ch.volume;
  switch (x) {
    case 1: v -= 1; break;
    case 2: v -= 2; break;
    case 3: v -= 4; break;
    case 4: v -= 8; break;
    case 5: v -= 16; break;
    case 6: v = v * 2 / 3; break;
    case 7: v = v / 2; break;
    case 9: v += 1; break;
    case 10: v += 2; break;
    case 11: v += 4; break;
    case 12: v += 8; break;
    case 13: v += 16; break;
    case 14: v = v * 3 / 2; break;
    case 15: v = v * 2; break;
    default: break;
  }
  ch.volume = static_cast<uint8_t>(std::clamp(v, 0, 64));
}

}  // namespace

void s3m_update_volume(int c) {
  const S3mSequencerState& S = S3mSequencer;
  MixerChannels[c].volume = static_cast<uint32_t>(S.global_volume) * 16u * S.ch[c].volume;
}

void s3m_update_pitch(int c) { MixerChannels[c].pitch = s3m_channel_pitch(c, S3mSequencer.ch[c].period); }

// Runs the event that handle_event put aside for SDx, once the tick part finds ch.counter at zero.
// The delayed instrument was range-checked before it was stored, so it can index default_volume
// here.
void s3m_play_delayed(int c) {
  S3mSequencerState& S = S3mSequencer;
  const SoundModulesState& M = SoundModules;
  S3mChannel& ch = S.ch[c];
  uint8_t note = ch.delayed_has_note ? ch.delayed_note : 0;
  bool have = true;
  if (ch.delayed_instrument) {
    ch.instrument = ch.delayed_instrument;
    ch.volume = M.default_volume[ch.instrument];
  } else if (ch.instrument == 0 || ch.instrument > M.music_instruments) {
    have = false;
  } else if (note == 255 || note == 0) {
    ch.volume = M.default_volume[ch.instrument];
  }
  if (have) {
    if (note == 254) {
      stop_channel(c);
    } else {
      MixerChannels[c].trigger = static_cast<int16_t>(ch.instrument);
      if (note != 0 && note != 255) ch.period = s3m_note_period(note);
    }
    if (ch.delayed_has_volume) ch.volume = std::min<uint8_t>(ch.delayed_volume, 64);
    s3m_update_pitch(c);
    s3m_update_volume(c);
  }
  // Clearing the command keeps the event from firing again on the row's later ticks.
  ch.command = 0;
  ch.param = 0;
}

// Setting e.command to 0 marks an effect as finished with the row: handle_event copies it to
// ch.command afterwards, and s3m_tick skips channels whose command is 0. What stays set goes on in
// s3m_effect_tick. The parameter is stored either way.
void s3m_effect_row(int c, S3mRowEvent& e) {
  S3mSequencerState& S = S3mSequencer;
  S3mChannel& ch = S.ch[c];
  MixerChannel& mc = MixerChannels[c];
  // One remembered parameter serves the whole channel, whatever command set it, so A06 followed by
  // D00 slides with 06.
  if (uses_last(e.command) && e.param == 0) e.param = ch.param;
  const uint8_t xy = e.param;
  const unsigned x = xy >> 4, y = xy & 15;
  switch (e.command) {
    case kCmdA:
      S.speed = xy;
      SequencerTickSlot.tick_seconds = 2.5 / S.tempo;
      e.command = 0;
      break;
    case kCmdB:
      S.order_pos = xy;
      S.new_pattern = true;
      e.command = 0;
      break;
    case kCmdC:
      S.new_pattern = true;
      // The digits are decimal: 0x32 means row 32, not 50. The cap of 63 leaves at least one row
      // of a 64-row pattern to play.
      S.skip_rows = static_cast<uint8_t>(std::min<unsigned>(10 * x + y, 63));
      e.command = 0;
      break;
    case kCmdD:
      if (y == 15) ch.volume = static_cast<uint8_t>(std::min<unsigned>(ch.volume + x, 64));
      if (xy >= 0xF0) ch.volume = static_cast<uint8_t>(ch.volume > y ? ch.volume - y : 0);
      break;
    case kCmdE:
    case kCmdF:
      if (xy >= 0xE0) {
        // EFy and FFy move by 4 * y, EEy and FEy by y: 0xF3 gives 12 units, 0xE3 gives 3.
        int32_t amount = x == 0xF ? 4 * static_cast<int32_t>(y) : static_cast<int32_t>(y);
        bool down = e.command == kCmdE;
        if (down ? ch.period > 32255 - 4 * static_cast<int32_t>(y) : ch.period < 512 + 4 * static_cast<int32_t>(y)) {
          stop_channel(c);
        } else {
          ch.period += down ? amount : -amount;
          s3m_update_pitch(c);
        }
        e.command = 0;
      }
      break;
    case kCmdH:
    case kCmdR:
      ch.wave_param = xy;
      break;
    case kCmdJ: {
      uint16_t base = (e.has_note && e.note != 0 && e.note < 254) ? e.note : ch.note;
      ch.counter = 0;
      ch.note = static_cast<uint8_t>(base);
      ch.arp[0] = add_semitones(base, x);
      ch.arp[1] = add_semitones(base, y);
      break;
    }
    case kCmdG: case kCmdI: case kCmdK: case kCmdL: case kCmdQ:
      break;
    case kCmdO:
      mc.start_offset = static_cast<uint32_t>(xy) * 256;
      mc.trigger = static_cast<int16_t>(ch.instrument);
      e.command = 0;
      break;
    case kCmdS:
      switch (x) {
        case 0x2: S.c2_override = kFinetuneC2[y]; e.command = 0; break;
        case 0x3: ch.waveforms = static_cast<uint8_t>((ch.waveforms & ~3) | (y & 3)); e.command = 0; break;
        case 0x4: ch.waveforms = static_cast<uint8_t>((ch.waveforms & ~12) | ((y & 3) << 2)); e.command = 0; break;
        case 0x8: mc.pan = y * 4096u; e.command = 0; break;
        // Left set for the tick part, which counts it down: SC3 passes ticks 0, 1 and 2 and cuts
        // on tick 3.
        case 0xC: ch.counter = static_cast<uint8_t>(y); break;
        case 0xD: break;  // the row read already stored the delayed event
        case 0xE: S.pattern_delay = static_cast<uint8_t>(y + 1); break;
        default: e.command = 0; break;
      }
      break;
    case kCmdT:
      // Tempo 0 is ignored because the tick length divides by it; 125 gives 0.02 seconds.
      if (xy) {
        S.tempo = xy;
        SequencerTickSlot.tick_seconds = 2.5 / S.tempo;
      }
      e.command = 0;
      break;
    case kCmdV:
      S.global_volume = xy;
      e.command = 0;
      break;
    default:  // M, N, P, U, W..Z and numbers outside A..Z: no effect
      e.command = 0;
      break;
  }
}

void s3m_effect_tick(int c) {
  S3mSequencerState& S = S3mSequencer;
  S3mChannel& ch = S.ch[c];
  MixerChannel& mc = MixerChannels[c];
  const uint8_t xy = ch.param;
  const unsigned x = xy >> 4, y = xy & 15;
  switch (ch.command) {
    case kCmdD:
      if (!first_tick()) slide_volume(ch, x, y);
      s3m_update_volume(c);
      break;
    case kCmdE:
      if (xy <= 0xDF) {
        // Checked before the step, so this slide cannot carry the period past 32255; a step that
        // would do so stops the channel instead.
        if (ch.period > 32255 - 4 * static_cast<int32_t>(xy)) {
          stop_channel(c);
        } else {
          ch.period += 4 * xy;
          s3m_update_pitch(c);
        }
      }
      break;
    case kCmdF:
      if (xy <= 0xDF) {
        if (ch.period < 512 + 4 * static_cast<int32_t>(xy)) {
          stop_channel(c);
        } else {
          ch.period -= 4 * xy;
          s3m_update_pitch(c);
        }
      }
      break;
    case kCmdG:
      tone_portamento(c, xy);
      break;
    case kCmdH:
      vibrato(c);
      break;
    case kCmdI:
      // I21 sounds for 3 ticks and is silent for 2. The counts carry over between rows, so the
      // rhythm does not restart with each one.
      if (ch.tremor_on < x + 1) {
        ++ch.tremor_on;
        s3m_update_volume(c);
      } else if (ch.tremor_off < y + 1) {
        mc.volume = 0;
        if (++ch.tremor_off >= y + 1) ch.tremor_on = ch.tremor_off = 0;
      }
      break;
    case kCmdJ: {
      uint16_t note = ch.counter == 0 ? ch.note : ch.arp[ch.counter - 1];
      // Only the mixer's pitch changes; ch.period stays, so a later slide starts from the
      // unshifted note.
      mc.pitch = s3m_channel_pitch(c, s3m_note_period(note));
      ch.counter = static_cast<uint8_t>((ch.counter + 1) % 3);
      break;
    }
    case kCmdK:
    case kCmdL:
      // K goes on with the stored wave_param and L with the stored porta_speed, because their own
      // parameter holds the volume slide.
      if (ch.command == kCmdK)
        vibrato(c);
      else
        tone_portamento(c, ch.porta_speed);
      if (xy != 0 && !first_tick()) {
        slide_volume(ch, x, y);
        s3m_update_volume(c);
      }
      break;
    case kCmdQ:
      // y is tested before it is used as a divisor. Q03 at speed 6 retriggers on tick 3 only.
      if (!first_tick() && y != 0 && S.row_tick % y == 0) {
        mc.trigger = static_cast<int16_t>(ch.instrument);
        retrigger_volume(ch, x);
        s3m_update_volume(c);
      }
      break;
    case kCmdR: {
      int value = tremolo_value(ch);
      if (!first_tick()) ch.wave_pos = static_cast<uint8_t>((ch.wave_pos + (ch.wave_param >> 4)) % 64);
      // The swing is applied to a copy, so ch.volume stays the centre it moves around.
      int v = std::clamp(ch.volume + value, 0, 64);
      mc.volume = static_cast<uint32_t>(S.global_volume) * 16u * static_cast<uint32_t>(v);
      break;
    }
    case kCmdS:
      if (x == 0xC) {
        if (ch.counter == 0) {
          stop_channel(c);
          ch.command = 0;
          ch.param = 0;
        } else {
          --ch.counter;
        }
      } else if (x == 0xD) {
        if (ch.counter == 0)
          s3m_play_delayed(c);
        else
          --ch.counter;
      }
      break;
    default:
      break;
  }
}
