// S3M module layout (the music modules) and a writer that builds whole images.
// Little-endian throughout; "parapointers" are byte offsets divided by 16.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace s3m_format {

// Song header.
inline constexpr size_t kOrderCount = 32;       // 16-bit
inline constexpr size_t kInstrumentCount = 34;  // 16-bit
inline constexpr size_t kPatternCount = 36;     // 16-bit
inline constexpr size_t kSignature = 44;        // "SCRM"
inline constexpr size_t kGlobalVolume = 48;
inline constexpr size_t kInitialSpeed = 49;
inline constexpr size_t kInitialTempo = 50;
inline constexpr size_t kPanMarker = 53;  // kPanTableFollows: a 32-byte pan table follows the parapointers
inline constexpr size_t kChannelSettings = 64;  // 32 bytes: 0-7 left, 8-15 right, others off
inline constexpr size_t kOrders = 96;
inline constexpr size_t kHeaderBytes = 96;
inline constexpr uint8_t kPanTableFollows = 252;
inline constexpr uint8_t kPanTableUse = 0x20;  // pan table entry: the low nibble is the pan
inline constexpr uint8_t kChannelOff = 255;

// Order list entries.
inline constexpr uint8_t kOrderSkip = 254;
inline constexpr uint8_t kOrderEnd = 255;

// Instrument (sample) header, 80 bytes.
inline constexpr size_t kInstrumentBytes = 80;
inline constexpr size_t kInsType = 0;          // 1 = sampled instrument
inline constexpr size_t kInsDataHigh = 13;     // high byte of the data paragraph
inline constexpr size_t kInsDataLow = 14;      // low 16 bits of the data paragraph
inline constexpr size_t kInsLength = 16;       // 32-bit
inline constexpr size_t kInsLoopBegin = 20;    // 32-bit
inline constexpr size_t kInsLoopEnd = 24;      // 32-bit
inline constexpr size_t kInsVolume = 28;
inline constexpr size_t kInsFlags = 31;        // bit 0 loop
inline constexpr size_t kInsC2Speed = 32;      // 32-bit
inline constexpr uint8_t kInsFlagLoop = 0x01;

// Packed pattern rows: byte w per event, 0 ends the row.
inline constexpr uint8_t kEventChannelMask = 31;
inline constexpr uint8_t kEventNoteInstrument = 0x20;
inline constexpr uint8_t kEventVolume = 0x40;
inline constexpr uint8_t kEventCommand = 0x80;
inline constexpr uint8_t kNoteCut = 254;
inline constexpr uint8_t kNoteNone = 255;
inline constexpr int kRowsPerPattern = 64;

// Command letters A..Z are numbered 1..26.
constexpr uint8_t cmd(char letter) { return static_cast<uint8_t>(letter - 'A' + 1); }
// Note byte: octave in the high nibble, semitone 0-11 in the low one.
constexpr uint8_t note(int octave, int semitone) { return static_cast<uint8_t>((octave << 4) | semitone); }

struct Event {
  uint8_t channel = 0;
  int note = -1;        // -1 absent (with an instrument, written as kNoteNone)
  uint8_t instrument = 0;
  int volume = -1;      // -1 absent
  uint8_t command = 0;  // 0 absent
  uint8_t param = 0;
};

struct Pattern {
  std::array<std::vector<Event>, kRowsPerPattern> rows;
};

struct Instrument {
  std::vector<uint8_t> data;  // 8-bit unsigned samples
  bool loop = false;
  uint32_t loop_begin = 0;
  uint32_t loop_end = 0;
  uint8_t volume = 64;
  uint32_t c2_speed = 8363;
  std::string name;
};

struct Module {
  std::string title;
  uint8_t global_volume = 64;
  uint8_t speed = 6;
  uint8_t tempo = 125;
  std::array<uint8_t, 32> channels;  // kChannelOff by default
  bool has_pan_table = false;
  std::array<uint8_t, 32> pan_table{};
  std::vector<uint8_t> orders;
  std::vector<Instrument> instruments;
  std::vector<Pattern> patterns;
  Module() { channels.fill(kChannelOff); }
};

// Packs one pattern's rows (without the 16-bit length word).
std::vector<uint8_t> pack_pattern(const Pattern& p);

// The whole module image, every part at a paragraph boundary.
std::vector<uint8_t> write(const Module& m);

}  // namespace s3m_format
