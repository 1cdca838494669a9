// The software mixer: 32 channels of 8-bit unsigned library samples mixed into
// signed 16-bit stereo, and the sample library they play from. Rendering here
// knows nothing of the audio device; the device's callback and the offline
// tests and benchmarks all call mix_render.
#pragma once
#include <cstdint>

inline constexpr int kMixChannels = 32;
inline constexpr int kMixBlockFrames = 256;
inline constexpr int kDefaultMixRate = 22050;

struct MixFormatState {
  uint16_t rate = kDefaultMixRate;
};
extern MixFormatState MixFormat;

// Sample record flags.
inline constexpr uint8_t kLoopTypeMask = 0x03;  // 0 none, 1 forward, 2 or 3 ping-pong
inline constexpr uint8_t kLoopForward = 1;
inline constexpr uint8_t kLoopPingPong = 2;
inline constexpr uint8_t kSample16Bit = 0x04;
inline constexpr uint8_t kSampleEmpty = 0x08;  // nothing to play

// Positions are byte offsets into the library's data block. `end` is the last
// sample byte; a looped sample ends where its loop ends.
struct SampleRecord {
  uint32_t start;
  uint32_t end;
  uint32_t loop_start;
  uint32_t loop_end;
  uint8_t flags;
};

struct MixerChannel {
  // Written by the game thread (under the device lock) and by the sequencer.
  int16_t trigger;        // -1 stop, 0 playing or idle, n > 0 start library sample n - 1
  uint32_t start_offset;  // bytes from the sample start for the next trigger
  uint32_t pitch;         // 16.16 source bytes per output frame at 22050 Hz
  uint32_t volume;        // 16.16
  uint32_t pan;           // bits 12-15 used
  uint32_t group_gain;    // 16.16
  // Owned by the mixer.
  const SampleRecord* record;
  uint32_t position;
  uint32_t fraction;
  bool backward;
};
extern MixerChannel MixerChannels[kMixChannels];
// Channels the mix walks: the loaded set's music plus effect channels.
extern uint8_t MixActiveChannels;

using SequencerHandler = void (*)();

struct SequencerTickSlotState {
  SequencerHandler handler;
  double tick_seconds;
  double frames_to_tick;
};
extern SequencerTickSlotState SequencerTickSlot;

struct SampleLibraryState {
  uint8_t* data;       // tracked block
  uint32_t capacity;   // bytes in the data block
  uint32_t cursor;     // next free byte
  void* records_block;  // tracked block holding the arrays below
  SampleRecord* records;
  uint32_t record_capacity;
  uint32_t count;
  int32_t* base_volume;  // [record_capacity + 1], by effect sample number
  int32_t* base_pitch;
};
extern SampleLibraryState SampleLibrary;

// 16.16 product, the low 32 bits of (a * b) >> 16.
inline uint32_t fix16_mul(uint32_t a, uint32_t b) {
  return static_cast<uint32_t>((static_cast<uint64_t>(a) * b) >> 16);
}

void mix_idle_handler();
bool mix_tables_ready();
// Fills the volume, interpolation and rate tables (tracked blocks) once.
void mix_init();
void mix_free_tables();
void mix_stop_all();
// Stores the rate clamped to 8000..44100; applies from the next mix_init.
int snd_set_rate(int rate);

// Renders `frames` frames of interleaved stereo into `out`, running the
// sequencer handler at its tick rate. Needs the tables; silence without them.
void mix_render(int16_t* out, int frames);

// Per-channel steps of the mix (exposed for tests).
void mix_channel_start(int c);
void mix_channel_clear(int c);
// Mixes frames first .. first + count - 1 of channel c into the accumulators.
void mix_channel_render(int c, int first, int count);

// Sample library. create: false when a data block exists already or the
// allocation failed. add: false when the sample would not fit.
bool samplelib_create(uint64_t size, uint32_t count, bool keep_records);
// Adds `length` bytes of sample data (the last frame starts `w` bytes before
// the end, w = 2 for 16-bit data); loop points are byte offsets from `data`.
bool samplelib_add(const uint8_t* data, uint32_t length, int64_t loop_start, int64_t loop_end, uint8_t flags);
// Adds a record that plays nothing (an empty instrument keeps its number).
bool samplelib_add_empty();
const SampleRecord* samplelib_get(uint32_t n);
void samplelib_free();
