// HAF cut-scene layout and writer.
//
// File: u16 frame count N, N effect bytes, N delay bytes, then N records of
// {u16 length L, L bytes of frame data}. Frame data: a 768-byte palette of
// 6-bit components, the LZW minimum code size, then GIF-style data sub-blocks
// (count byte 1..255 and that many bytes) carrying the code stream.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace haf_format {

inline constexpr size_t kPaletteBytes = 768;
inline constexpr size_t kMaxFrameBytes = 64000;    // record length limit
inline constexpr size_t kMaxPictureBytes = 64000;  // decoded pixels kept
inline constexpr int kPictureWidth = 320;
inline constexpr size_t kMinFrameBytes = kPaletteBytes + 1;
inline constexpr int kMaxCodeBits = 12;
inline constexpr int kTableSize = 1 << kMaxCodeBits;  // 4096 codes
inline constexpr int kMinCodeSizeLow = 2;
inline constexpr int kMinCodeSizeHigh = 8;

// Encodes `count` pixels (each below 2^min_code_size) as the LZW code stream
// of a frame: the minimum code size byte, the sub-blocks and a zero block.
// The stream starts with a clear code, tracks the decoder's code width code by
// code and clears again before the decoder's table would fill.
// `clear_when_full` = false keeps coding at 12 bits without new entries once
// the table is full, which a decoder must also accept.
// Throws std::invalid_argument for a bad code size or pixel.
std::vector<uint8_t> lzw_encode(const uint8_t* pixels, size_t count, int min_code_size = 8,
                                bool clear_when_full = true);

struct Frame {
  std::vector<uint8_t> palette;  // 768 bytes, 6-bit components
  std::vector<uint8_t> pixels;   // row by row, 320 wide
  uint8_t delay = 1;             // ticks at 70 per second
  uint8_t effect = 0;            // 0 none, else an effect sample number
};

// Frame data of one frame (palette, code size, sub-blocks). Throws
// std::invalid_argument when the palette is not 768 bytes or the result
// would exceed the 64000-byte record limit.
std::vector<uint8_t> frame_data(const Frame& frame);

// A whole HAF file image.
std::vector<uint8_t> build(const std::vector<Frame>& frames);

}  // namespace haf_format
