/*
 * Packs plain bytes as BPK and adds them to a BPA archive under an upper-case name, after
 * unpacking the result again and comparing it with the input. The add_bpk variants differ in what
 * else they demand: a plain size, a read buffer other than the staging one, or an exact packed
 * size. Raw entries skip the codec and have just their length checked. A failed check throws
 * std::runtime_error before the entry reaches the archive.
 */
#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "core/bpa.h"
#include "core/bpk.h"
#include "format/bpk.h"
#include "tools/datagen/datagen.h"

namespace {

std::string upper(std::string s) {
  // std::toupper needs a value in the unsigned char range, hence the inner cast for negative
  // chars.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void check_unpacks_to(const Bytes& packed, const Bytes& plain, const std::string& what,
                      size_t limit = kBpaStagingBytes) {
  if (packed.size() > limit)
    throw std::runtime_error(what + ": packed size " + std::to_string(packed.size()) + " exceeds the " +
                             (limit == kBpaStagingBytes ? std::string("staging buffer") : std::to_string(limit) + " bytes it is read into"));
  // The spare byte lets a stream that yields too much show up as a wrong count instead of stopping
  // exactly at plain.size().
  Bytes out(plain.size() + 1);
  uint32_t n = bpk_unpack(out.data(), static_cast<uint32_t>(out.size()), packed.data(), packed.size());
  if (bpk_last_result() != kBpkEnded || n != plain.size() || !std::equal(plain.begin(), plain.end(), out.begin()))
    throw std::runtime_error(what + ": does not unpack to its " + std::to_string(plain.size()) + " bytes");
}

}  // namespace

Bytes pack_checked(const Bytes& plain, const std::string& what) {
  Bytes packed = bpk_format::encode(plain);
  check_unpacks_to(packed, plain, what);
  return packed;
}

void add_bpk(bpa_format::Writer& archive, const std::string& name, const Bytes& plain) {
  archive.add(upper(name), pack_checked(plain, name));
}

void add_bpk_sized(bpa_format::Writer& archive, const std::string& name, const Bytes& plain, size_t expected_size) {
  if (plain.size() != expected_size)
    throw std::runtime_error(name + ": drawn " + std::to_string(plain.size()) + " bytes where the game expands " +
                             std::to_string(expected_size));
  add_bpk(archive, name, plain);
}

void add_bpk_read_into(bpa_format::Writer& archive, const std::string& name, const Bytes& plain, size_t buffer) {
  Bytes packed = bpk_format::encode(plain);
  check_unpacks_to(packed, plain, name, buffer);
  archive.add(upper(name), std::move(packed));
}

void add_bpk_padded(bpa_format::Writer& archive, const std::string& name, const Bytes& plain, size_t exact_size) {
  Bytes packed = pack_checked(plain, name);
  if (packed.size() > exact_size)
    throw std::runtime_error(name + ": packed size " + std::to_string(packed.size()) + " exceeds " +
                             std::to_string(exact_size));
  packed.resize(exact_size, 0);
  // The check runs again because the zeros now follow the packed stream: the padded bytes must
  // still unpack to the same data and fit the staging buffer.
  check_unpacks_to(packed, plain, name);
  archive.add(upper(name), std::move(packed));
}

void add_raw(bpa_format::Writer& archive, const std::string& name, Bytes data, size_t expected_size) {
  if (data.size() != expected_size)
    throw std::runtime_error(name + ": " + std::to_string(data.size()) + " bytes where the game loads " +
                             std::to_string(expected_size));
  archive.add(upper(name), std::move(data));
}
