/*
 * Serialises a module into a complete XM image by growing one byte vector from front to back:
 * header, a single empty pattern, then each instrument, directly followed by its sample header and
 * sample data if it has one. Every block is first appended as zeros and then filled in by offset,
 * so unset fields are zero. Positions are kept as indices because growing the vector may move its
 * storage.
 */
#include "format/xm.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "format/bytes.h"

namespace xm_format {

namespace {

// Cuts text longer than `max` and adds no terminator; shorter text is padded by the zeros already
// in the field.
void put_text(std::vector<uint8_t>& out, size_t at, const std::string& s, size_t max) {
  std::memcpy(&out[at], s.data(), std::min(s.size(), max));
}

}  // namespace

std::vector<uint8_t> write(const Module& m) {
  if (m.instruments.size() > 255) throw std::length_error("too many XM instruments");
  // The stored header size counts from offset 60, so the whole header takes 60 + 276 = 336 bytes.
  std::vector<uint8_t> out(kHeaderSize + kStandardHeaderSize, 0);
  std::memcpy(out.data(), kIdText, kIdBytes);
  put_text(out, 17, m.title, 20);
  out[kMarker] = kMarkerValue;
  put_text(out, 38, "vrumm datagen", 20);
  bytes::put_u16le(&out[kVersion], 0x0104);
  bytes::put_u32le(&out[kHeaderSize], kStandardHeaderSize);
  // One song position; the order table stays zero and so names pattern 0, the only one written.
  bytes::put_u16le(&out[64], 1);  // song length
  bytes::put_u16le(&out[68], m.channels);
  bytes::put_u16le(&out[kPatternCount], 1);
  bytes::put_u16le(&out[kInstrumentCount], static_cast<uint16_t>(m.instruments.size()));
  bytes::put_u16le(&out[74], 1);    // linear frequencies
  bytes::put_u16le(&out[76], 6);    // speed
  bytes::put_u16le(&out[78], 125);  // tempo

  // One empty pattern of 64 rows (packed size 0).
  size_t at = out.size();
  out.resize(at + kPatHeaderBytes, 0);
  bytes::put_u32le(&out[at], kPatHeaderBytes);
  bytes::put_u16le(&out[at + 5], 64);

  for (const Instrument& ins : m.instruments) {
    at = out.size();
    // The 29-byte form ends right after the sample count, which stays zero, so no sample header or
    // data follows.
    if (!ins.has_sample) {
      out.resize(at + kInsBytesEmpty, 0);
      bytes::put_u32le(&out[at + kInsSize], kInsBytesEmpty);
      put_text(out, at + 4, ins.name, 22);
      continue;
    }
    const Sample& s = ins.sample;
    out.resize(at + kInsBytesWithSamples, 0);
    bytes::put_u32le(&out[at + kInsSize], kInsBytesWithSamples);
    put_text(out, at + 4, ins.name, 22);
    bytes::put_u16le(&out[at + kInsSampleCount], 1);
    bytes::put_u32le(&out[at + kInsSampleHeaderSize], kSampleHeaderBytes);
    // Lengths and loop points are given in frames but stored in bytes: 1000 frames of 16-bit sound
    // become 2000, and a loop start of 100 becomes 200.
    uint32_t w = s.sixteen_bit ? 2 : 1;
    uint32_t frames = static_cast<uint32_t>(s.sixteen_bit ? s.pcm16.size() : s.pcm8.size());
    size_t sh = out.size();
    out.resize(sh + kSampleHeaderBytes, 0);
    bytes::put_u32le(&out[sh + kSmpLength], frames * w);
    bytes::put_u32le(&out[sh + kSmpLoopStart], s.loop_start * w);
    bytes::put_u32le(&out[sh + kSmpLoopLength], s.loop_length * w);
    out[sh + kSmpVolume] = s.volume;
    out[sh + kSmpFinetune] = static_cast<uint8_t>(s.finetune);
    out[sh + kSmpType] = static_cast<uint8_t>((s.loop_type & kTypeLoopMask) | (s.sixteen_bit ? kType16Bit : 0));
    out[sh + 15] = 128;  // centre pan
    out[sh + kSmpRelativeNote] = static_cast<uint8_t>(s.relative_note);
    put_text(out, sh + 18, s.name, 22);
    // Sample data is stored as differences from the previous sample.
    if (s.sixteen_bit) {
      int16_t prev = 0;
      for (int16_t v : s.pcm16) {
        // The subtraction is unsigned so that it wraps modulo 65536, and a reader adding with the
        // same wrap gets the exact value back. The low byte goes first.
        uint16_t d = static_cast<uint16_t>(static_cast<uint16_t>(v) - static_cast<uint16_t>(prev));
        out.push_back(static_cast<uint8_t>(d));
        out.push_back(static_cast<uint8_t>(d >> 8));
        prev = v;
      }
    } else {
      int8_t prev = 0;
      for (int8_t v : s.pcm8) {
        // The same wrap in 8 bits: from 100 to -100 the difference is 156 - 100 = 56, and 100 + 56
        // = 156 reads as -100 again.
        out.push_back(static_cast<uint8_t>(static_cast<uint8_t>(v) - static_cast<uint8_t>(prev)));
        prev = v;
      }
    }
  }
  return out;
}

}  // namespace xm_format
