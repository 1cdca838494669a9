// The S3M sequencer: its tick handler runs on the audio thread inside the mix,
// reads one packed row per row and drives the music channels' effects.
#pragma once
#include <cstdint>

inline constexpr int kSeqChannels = 16;

struct S3mChannel {
  uint8_t command;      // current command of the row (0 none)
  uint8_t param;        // last parameter
  uint8_t volume;       // 0..64
  uint8_t wave_pos;     // vibrato/tremolo position 0..63
  uint8_t wave_param;   // vibrato/tremolo parameter
  uint8_t waveforms;    // bits 0-1 vibrato, 2-3 tremolo
  uint16_t instrument;  // current instrument, 1-based (0 none)
  int32_t period;
  int32_t porta_target;
  uint8_t porta_speed;
  uint8_t counter;      // note delay, note cut, arpeggio
  uint8_t note;         // last note (arpeggio)
  uint16_t arp[2];      // arpeggio notes
  uint8_t delayed_note, delayed_instrument, delayed_volume;
  bool delayed_has_note, delayed_has_volume;
  uint8_t tremor_on, tremor_off;
};

struct S3mSequencerState {
  uint8_t order_pos;   // next order to read; 0 before the first pattern
  uint8_t rows_read;   // rows of the current pattern read (0..64)
  uint8_t ticks_left;
  uint8_t speed, tempo, global_volume;
  uint8_t pattern_delay;
  bool new_pattern;
  uint8_t skip_rows;
  uint16_t c2_override;
  uint32_t cursor, cursor_end;  // packed row data of the current pattern (image offsets)
  uint8_t row_tick;             // ticks run since the row was read
  uint32_t wave_seed = 1;       // the random waveform's own generator, seeded like the game's
  // Pending seek, written by the game thread under the device lock.
  bool seek_pending;
  uint8_t seek_order, seek_row;
  uint8_t channel_map[32];      // S3M channel -> music mixer channel, 255 none
  S3mChannel ch[kSeqChannels];
};
extern S3mSequencerState S3mSequencer;

void s3m_tick();
void s3m_reset();
void s3m_reset_channel(int c);
int s3m_get_position();
void s3m_set_position_request(int p);
uint32_t s3m_period_to_pitch(int32_t period, uint32_t c2);
uint32_t s3m_channel_pitch(int c, int32_t period);
int32_t s3m_note_period(unsigned note);

// Effect commands (row part when the row is read; tick part on every tick of
// the row, the first included).
struct S3mRowEvent {
  bool has_note;
  uint8_t note;
  uint8_t instrument;
  bool has_volume;
  uint8_t volume;
  uint8_t command;
  uint8_t param;
};
void s3m_effect_row(int c, S3mRowEvent& e);
void s3m_effect_tick(int c);
void s3m_update_volume(int c);
void s3m_update_pitch(int c);
void s3m_play_delayed(int c);
