#include "format/bpk.h"

#include <stdexcept>
#include <string>

#include "format/bits.h"
#include "format/constants.h"

namespace bpk_format {

namespace {

// The encoder keeps a copy of the decoder's view (next entry index, code
// width) so that every code goes out at the width the decoder will read.
class Encoder {
 public:
  Encoder(std::vector<uint8_t>& out, const EncodeOptions& options)
      : bits_(out), options_(options), child_(shared_table()) {
    reset_tables();
  }
  // Leaves the table all zero for the next encoder on this thread.
  ~Encoder() { reset_tables(); }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  void run(const uint8_t* data, size_t size) {
    if (size > 0) {
      uint16_t w = rotl8_byte(data[0], fmtc::kBpkRotation);
      size_t wlen = 1;
      for (size_t i = 1; i < size; ++i) {
        uint8_t ch = rotl8_byte(data[i], fmtc::kBpkRotation);
        if (wlen < kMaxString) {
          uint16_t x = child_[static_cast<size_t>(w) * 256 + ch];
          if (x != 0) {
            w = x;
            ++wlen;
            continue;
          }
        }
        emit_data(w);
        // The decoder defines this entry when it reads the next code.
        if (next_ < kDictEntries && wlen + 1 <= kMaxString) {
          size_t slot = static_cast<size_t>(w) * 256 + ch;
          child_[slot] = static_cast<uint16_t>(next_);
          used_.push_back(slot);
        }
        if (next_ >= kDictEntries || (options_.reset_every && codes_since_reset_ >= options_.reset_every)) {
          bits_.put(kResetCode, width_);
          reset_tables();
        }
        w = ch;
        wlen = 1;
      }
      emit_data(w);
    }
    bits_.put(kEndCode, width_);
    bits_.finish();
  }

 private:
  void reset_tables() {
    for (size_t slot : used_) child_[slot] = 0;
    used_.clear();
    width_ = kMinWidth;
    limit_ = 1u << kMinWidth;
    next_ = kResetCode;
    codes_since_reset_ = 0;
  }

  void emit_data(uint16_t code) {
    bits_.put(code, width_);
    ++codes_since_reset_;
    uint32_t was = next_++;
    if (was != kResetCode && next_ >= limit_ && width_ < kMaxWidth) {
      ++width_;
      limit_ <<= 1;
    }
  }

  LsbBitWriter bits_;
  EncodeOptions options_;
  // The 2 MB (prefix code, byte) -> code table, 0 when absent: one per thread,
  // cleared entry by entry, so that packing many small pictures stays cheap.
  static std::vector<uint16_t>& shared_table() {
    thread_local std::vector<uint16_t> table(kDictEntries * 256, 0);
    return table;
  }
  std::vector<uint16_t>& child_;
  std::vector<size_t> used_;
  unsigned width_ = kMinWidth;
  uint32_t limit_ = 0;
  uint32_t next_ = kResetCode;
  size_t codes_since_reset_ = 0;
};

}  // namespace

std::vector<uint8_t> encode(const uint8_t* data, size_t size, const EncodeOptions& options) {
  std::vector<uint8_t> out;
  out.reserve(size / 2 + 16);
  Encoder enc(out, options);
  enc.run(data, size);
  return out;
}

std::vector<uint8_t> encode_padded(const std::vector<uint8_t>& data, size_t exact_size) {
  std::vector<uint8_t> out = encode(data);
  if (out.size() > exact_size)
    throw std::length_error("BPK stream of " + std::to_string(out.size()) + " bytes does not fit in " +
                            std::to_string(exact_size));
  out.resize(exact_size, 0);
  return out;
}

}  // namespace bpk_format
