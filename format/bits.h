// Variable-width codes packed least significant bit first, as both LZW
// streams of the data files store them.
#pragma once
#include <cstdint>
#include <vector>

// 8-bit rotations by 0 to 7 (the count is taken modulo 8), shared by every
// byte transformation of the data files.
inline uint8_t rotl8_byte(uint8_t v, unsigned n) {
  n &= 7;
  return n ? static_cast<uint8_t>((v << n) | (v >> (8 - n))) : v;
}
inline uint8_t rotr8_byte(uint8_t v, unsigned n) {
  n &= 7;
  return n ? static_cast<uint8_t>((v >> n) | (v << (8 - n))) : v;
}

class LsbBitWriter {
 public:
  explicit LsbBitWriter(std::vector<uint8_t>& out) : out_(out) {}
  void put(uint32_t code, unsigned width) {
    acc_ |= static_cast<uint64_t>(code) << fill_;
    fill_ += width;
    while (fill_ >= 8) {
      out_.push_back(static_cast<uint8_t>(acc_));
      acc_ >>= 8;
      fill_ -= 8;
    }
  }
  // Writes the last partial byte, if any.
  void finish() {
    if (fill_ > 0) out_.push_back(static_cast<uint8_t>(acc_));
    acc_ = 0;
    fill_ = 0;
  }

 private:
  std::vector<uint8_t>& out_;
  uint64_t acc_ = 0;
  unsigned fill_ = 0;
};
