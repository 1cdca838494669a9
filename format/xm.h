// XM module layout (the effect banks: only the instruments' first samples are
// used) and a writer that builds whole images with delta-coded sample data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xm_format {

inline constexpr char kIdText[] = "Extended Module: ";  // 17 characters at offset 0
inline constexpr size_t kIdBytes = 17;
inline constexpr size_t kMarker = 37;  // byte 26
inline constexpr uint8_t kMarkerValue = 26;
inline constexpr size_t kVersion = 58;     // 16-bit
inline constexpr uint16_t kMinVersion = 260;
inline constexpr size_t kHeaderSize = 60;  // 32-bit, counted from this offset
inline constexpr size_t kPatternCount = 70;
inline constexpr size_t kInstrumentCount = 72;
inline constexpr uint32_t kStandardHeaderSize = 276;

// Pattern: {header length (32-bit), packing type, rows (16-bit), packed size (16-bit at 7)}.
inline constexpr size_t kPatHeaderLength = 0;
inline constexpr size_t kPatPackedSize = 7;
inline constexpr uint32_t kPatHeaderBytes = 9;

// Instrument: {size (32-bit), name, type, sample count (16-bit at 27), sample header size (32-bit at 29)}.
inline constexpr size_t kInsSize = 0;
inline constexpr size_t kInsSampleCount = 27;
inline constexpr size_t kInsSampleHeaderSize = 29;
inline constexpr uint32_t kInsBytesWithSamples = 263;
inline constexpr uint32_t kInsBytesEmpty = 29;

// Sample header, 40 bytes.
inline constexpr size_t kSmpLength = 0;      // bytes
inline constexpr size_t kSmpLoopStart = 4;   // bytes
inline constexpr size_t kSmpLoopLength = 8;  // bytes
inline constexpr size_t kSmpVolume = 12;     // 0-64
inline constexpr size_t kSmpFinetune = 13;   // signed
inline constexpr size_t kSmpType = 14;       // bits 0-1 loop type, bit 4 16-bit
inline constexpr size_t kSmpRelativeNote = 16;  // signed
inline constexpr uint32_t kSampleHeaderBytes = 40;
inline constexpr uint8_t kTypeLoopMask = 0x03;
inline constexpr uint8_t kTypeLoopForward = 1;
inline constexpr uint8_t kTypeLoopPingPong = 2;
inline constexpr uint8_t kType16Bit = 0x10;

struct Sample {
  bool sixteen_bit = false;
  std::vector<int8_t> pcm8;    // used when !sixteen_bit
  std::vector<int16_t> pcm16;  // used when sixteen_bit
  uint8_t loop_type = 0;       // 0 none, 1 forward, 2 ping-pong
  uint32_t loop_start = 0;     // in sample frames (the writer converts to bytes)
  uint32_t loop_length = 0;    // in sample frames
  uint8_t volume = 64;
  int8_t finetune = 0;
  int8_t relative_note = 0;
  std::string name;
};

struct Instrument {
  std::string name;
  bool has_sample = true;  // false: an instrument without samples
  Sample sample;
};

struct Module {
  std::string title;
  std::vector<Instrument> instruments;
  uint16_t channels = 8;
};

// The whole module image: header, one empty pattern, the instruments.
std::vector<uint8_t> write(const Module& m);

}  // namespace xm_format
