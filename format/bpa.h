// BPA archive layout: a 4339-byte header (entry count + 255 directory rows of
// {scrambled 13-byte name, 32-bit size}) followed by the entries' bytes in order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bpa_format {

inline constexpr size_t kMaxEntries = 255;
inline constexpr size_t kNameBytes = 13;
inline constexpr size_t kRowBytes = 17;
inline constexpr size_t kHeaderBytes = 4 + kMaxEntries * kRowBytes;  // 4339

// Scramble / unscramble a 13-byte name field in place (up to the first zero byte).
void scramble_name(uint8_t name[kNameBytes]);
void unscramble_name(uint8_t name[kNameBytes]);

struct Entry {
  std::string name;  // upper case, at most 12 characters
  std::vector<uint8_t> data;
};

// Builds a whole archive image. Throws std::invalid_argument for a bad name,
// a duplicate, an empty entry or more than 255 entries.
class Writer {
 public:
  void add(const std::string& name, std::vector<uint8_t> data);
  bool contains(const std::string& name) const;
  size_t size() const { return entries_.size(); }
  std::vector<uint8_t> image() const;

 private:
  std::vector<Entry> entries_;
};

}  // namespace bpa_format
