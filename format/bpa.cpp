/*
 * Packs named blocks of data into one archive image: add checks and collects the entries, then
 * image lays out the directory and appends the data in the same order. No offsets are stored, so
 * an entry's position is the header size plus the sizes before it.
 */
#include "format/bpa.h"

#include <cctype>
#include <stdexcept>

#include "format/constants.h"
#include "format/bytes.h"

namespace bpa_format {

// The subtraction wraps modulo 256, and unscramble_name undoes it: a first byte of 0x41 is stored
// as 0xA1, and 0xA1 + 0xA0 gives 0x41 again.
void scramble_name(uint8_t name[kNameBytes]) {
  for (size_t k = 0; k < kNameBytes && name[k] != 0; ++k)
    name[k] = static_cast<uint8_t>(name[k] - (fmtc::kBpaNameBase + fmtc::kBpaNameStep * k));
}

void unscramble_name(uint8_t name[kNameBytes]) {
  for (size_t k = 0; k < kNameBytes && name[k] != 0; ++k)
    name[k] = static_cast<uint8_t>(name[k] + (fmtc::kBpaNameBase + fmtc::kBpaNameStep * k));
}

void Writer::add(const std::string& name, std::vector<uint8_t> data) {
  // Twelve characters leave the thirteenth byte of the name field as its zero terminator.
  if (name.empty() || name.size() > 12) throw std::invalid_argument("BPA entry name length: " + name);
  for (char c : name) {
    if (std::islower(static_cast<unsigned char>(c)) || c == 0)
      throw std::invalid_argument("BPA entry name must be upper case: " + name);
  }
  if (data.empty()) throw std::invalid_argument("BPA entry is empty: " + name);
  if (contains(name)) throw std::invalid_argument("BPA entry twice: " + name);
  if (entries_.size() >= kMaxEntries) throw std::invalid_argument("BPA has more than 255 entries");
  entries_.push_back({name, std::move(data)});
}

bool Writer::contains(const std::string& name) const {
  for (const auto& e : entries_)
    if (e.name == name) return true;
  return false;
}

std::vector<uint8_t> Writer::image() const {
  std::vector<uint8_t> out(kHeaderBytes, 0);
  bytes::put_u32le(out.data(), static_cast<uint32_t>(entries_.size()));
  for (size_t i = 0; i < entries_.size(); ++i) {
    uint8_t* row = out.data() + 4 + i * kRowBytes;
    const std::string& n = entries_[i].name;
    for (size_t k = 0; k < n.size(); ++k) row[k] = static_cast<uint8_t>(n[k]);
    // Scrambling keeps a stored zero as the terminator, so no plain byte may scramble to 0.
    scramble_name(row);
    // A byte equal to its own offset becomes 0 and would end the name early when read back; for k
    // = 0 that byte is 0xA0, for k = 1 it is 0xAB.
    for (size_t k = 0; k < n.size(); ++k)
      if (row[k] == 0) throw std::invalid_argument("BPA entry name scrambles to a zero byte: " + n);
    bytes::put_u32le(row + kNameBytes, static_cast<uint32_t>(entries_[i].data.size()));
  }
  for (const auto& e : entries_) out.insert(out.end(), e.data.begin(), e.data.end());
  return out;
}

}  // namespace bpa_format
