// BPK packing: an LZW code stream (9- to 12-bit codes, least significant bit
// first) whose decoded bytes are rotated right before they are stored. The
// game's decoder lives in core/bpk.h; this is the writer side.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bpk_format {

inline constexpr uint16_t kEndCode = 256;
inline constexpr uint16_t kResetCode = 257;
inline constexpr uint16_t kFirstString = 258;
inline constexpr unsigned kMinWidth = 9;
inline constexpr unsigned kMaxWidth = 12;
inline constexpr size_t kDictEntries = 4096;
// The decoder builds a string on a stack of this many bytes.
inline constexpr size_t kMaxString = 1024;

struct EncodeOptions {
  // Emit a reset after this many data codes since the last one (0 = only when
  // the dictionary is full). Lets tests cross the reset path on small inputs.
  size_t reset_every = 0;
};

// Packs `data` (the bytes as they must come out of the decoder) into a stream
// that ends with the end code; the last partial byte is filled with zero bits.
std::vector<uint8_t> encode(const uint8_t* data, size_t size, const EncodeOptions& options = {});
inline std::vector<uint8_t> encode(const std::vector<uint8_t>& data, const EncodeOptions& options = {}) {
  return encode(data.data(), data.size(), options);
}

// As encode, then padded with zero bytes after the end code to exactly
// `exact_size` bytes. Throws std::length_error when the stream is longer.
std::vector<uint8_t> encode_padded(const std::vector<uint8_t>& data, size_t exact_size);

}  // namespace bpk_format
