/*
 * Turns an S3M music module and an XM effects module into one library of 8-bit samples for the
 * mixer. Each image is descrambled and checked in full before anything is built from it, so the
 * preparation code follows offsets without testing them again. Music instruments enter the library
 * first and effects after them, then xm_prepare_samples brings them all to one format. The effects
 * image is freed once its samples are copied, while the music image stays because orders and
 * channel settings are read from it. Bad modules end in refuse, which does not return.
 */
#include "sound/loader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/bpa.h"
#include "core/console.h"
#include "core/fatal.h"
#include "core/heap.h"
#include "core/scramble.h"
#include "format/bytes.h"
#include "format/s3m.h"
#include "format/xm.h"
#include "sound/control.h"
#include "sound/device.h"
#include "sound/mixer.h"

SoundModulesState SoundModules;

namespace {

constexpr uint32_t kSampleArenaBytes = 32768;
constexpr uint32_t kMaxInstruments = 255;
constexpr uint8_t kMaxMusicChannels = 16;

using bytes::get_u16le;
using bytes::get_u32le;

// ---- checked layouts ----

struct S3mInstrumentInfo {
  uint32_t data;    // image offset of the sample data
  uint32_t length;  // 0: nothing to play
  uint32_t loop_begin, loop_end;
  bool loop;
  uint8_t volume;
  uint32_t c2;
};

struct XmSampleInfo {
  bool present;
  uint32_t header;  // image offset of the first sample's header
  uint32_t data;    // image offset of its data
  uint32_t length;
};

// Compares by subtraction so that no sum can overflow: offset 90 and length 20 in 100 bytes fail
// because 20 is more than 10.
bool fits(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

// Frees a half-built set before a fatal error so that nothing dangles.
void drop_partial(uint8_t*& music, uint8_t*& effects) {
  if (music) mem_free(music);
  if (effects) mem_free(effects);
  music = effects = nullptr;
}

// Takes down the arena, the library and both images and resets the state before the fatal error.
// M.music may point at the same block as music, so M is cleared and the block is freed once,
// through the parameter.
[[noreturn]] void refuse(int code, const char* entry, uint8_t*& music, uint8_t*& effects) {
  SoundModulesState& M = SoundModules;
  if (M.arena) {
    arena_finish();
    mem_free(M.arena);
  }
  samplelib_free();
  M = {};
  MixActiveChannels = 0;
  SoundFlags.modules_loaded = 0;
  drop_partial(music, effects);
  fatal_error(code, {entry ? entry : ""});
}

// Returns 0 when the image is a playable S3M module, else the fatal code.
int s3m_check(const uint8_t* img, uint32_t size) {
  if (size < s3m_format::kHeaderBytes || std::memcmp(img + s3m_format::kSignature, "SCRM", 4) != 0) return 40;
  const uint32_t orders = get_u16le(img + s3m_format::kOrderCount) & 0xFF;
  const uint32_t ins = get_u16le(img + s3m_format::kInstrumentCount);
  const uint32_t pats = get_u16le(img + s3m_format::kPatternCount);
  if (ins > kMaxInstruments) return 40;
  // Must cover what s3m_prepare takes from the arena: 5 bytes per instrument entry, 4 for c2_speed
  // and 1 for default_volume, with one extra entry 0. Twenty instruments need 105 bytes besides
  // the pattern spans.
  uint64_t tables = (ins + 1) * 5ull + pats * sizeof(S3mPatternSpan) + 8;
  if (tables > kSampleArenaBytes) return 40;
  uint64_t after = s3m_format::kOrders + orders + 2ull * ins + 2ull * pats;
  if (img[s3m_format::kPanMarker] == s3m_format::kPanTableFollows) after += 32;
  if (after > size) return 40;
  int channels = 0;
  for (int i = 0; i < 32; ++i) channels += img[s3m_format::kChannelSettings + i] <= 15;
  if (channels > kMaxMusicChannels) return 40;
  const uint8_t* order_list = img + s3m_format::kOrders;
  const uint8_t* ins_ptrs = order_list + orders;
  const uint8_t* pat_ptrs = ins_ptrs + 2 * ins;
  for (uint32_t i = 0; i < ins; ++i) {
    // Pointers count in 16-byte units: 0x0123 means offset 0x1230. A zero pointer is an empty
    // entry.
    uint64_t at = get_u16le(ins_ptrs + 2 * i) * 16ull;
    if (at == 0) continue;
    if (!fits(at, s3m_format::kInstrumentBytes, size)) return 40;
    const uint8_t* h = img + at;
    // The data position is split into a high byte and a low word, again in 16-byte units: 1 and
    // 0x0002 give 0x10002 * 16 = 0x100020.
    uint64_t data = ((static_cast<uint64_t>(h[s3m_format::kInsDataHigh]) << 16) | get_u16le(h + s3m_format::kInsDataLow)) * 16;
    uint32_t length = get_u32le(h + s3m_format::kInsLength);
    if (length && !fits(data, length, size)) return 40;
  }
  for (uint32_t i = 0; i < pats; ++i) {
    uint64_t at = get_u16le(pat_ptrs + 2 * i) * 16ull;
    if (at == 0) continue;
    if (!fits(at, 2, size)) return 40;
    // The packed length includes its own two bytes, so it is measured from the start of the
    // pattern.
    uint32_t packed = get_u16le(img + at);
    if (!fits(at, packed, size)) return 40;
  }
  if (orders == 0 || order_list[0] == s3m_format::kOrderEnd) return 41;
  for (uint32_t i = 0; i < orders && order_list[i] != s3m_format::kOrderEnd; ++i)
    if (order_list[i] != s3m_format::kOrderSkip && order_list[i] < pats) return 0;
  return 41;  // no order names a pattern: nothing to play, and the search would never end
}

// Repeats no bounds checks, so the image must have passed s3m_check. An empty entry returns all
// zeros, and its length of 0 makes s3m_prepare add an empty sample.
S3mInstrumentInfo s3m_instrument_info(const uint8_t* img, uint32_t i) {
  const uint32_t orders = get_u16le(img + s3m_format::kOrderCount) & 0xFF;
  const uint8_t* ins_ptrs = img + s3m_format::kOrders + orders;
  S3mInstrumentInfo info{};
  uint64_t at = get_u16le(ins_ptrs + 2 * i) * 16ull;
  if (at == 0) return info;
  const uint8_t* h = img + at;
  info.data = static_cast<uint32_t>(
      ((static_cast<uint64_t>(h[s3m_format::kInsDataHigh]) << 16) | get_u16le(h + s3m_format::kInsDataLow)) * 16);
  info.length = get_u32le(h + s3m_format::kInsLength);
  info.loop_begin = get_u32le(h + s3m_format::kInsLoopBegin);
  info.loop_end = get_u32le(h + s3m_format::kInsLoopEnd);
  info.loop = h[s3m_format::kInsFlags] & s3m_format::kInsFlagLoop;
  info.volume = std::min<uint8_t>(h[s3m_format::kInsVolume], 64);
  info.c2 = get_u32le(h + s3m_format::kInsC2Speed);
  return info;
}

// Walks the XM layout; fills `out` (one entry per instrument) when non-null.
// Returns 0 when every part lies inside the image, else 40.
int xm_check(const uint8_t* img, uint32_t size, XmSampleInfo* out) {
  if (size < 64 || std::memcmp(img, xm_format::kIdText, xm_format::kIdBytes) != 0 ||
      img[xm_format::kMarker] != xm_format::kMarkerValue || get_u16le(img + xm_format::kVersion) < xm_format::kMinVersion)
    return 40;
  uint64_t header = get_u32le(img + xm_format::kHeaderSize);
  // The header size counts from its own field; 14 bytes is the least that reaches past the
  // instrument count read below.
  if (header < 14 || !fits(xm_format::kHeaderSize, header, size)) return 40;
  const uint32_t pats = get_u16le(img + xm_format::kPatternCount);
  const uint32_t ins = get_u16le(img + xm_format::kInstrumentCount);
  if (ins > kMaxInstruments) return 40;
  uint64_t at = xm_format::kHeaderSize + header;
  for (uint32_t p = 0; p < pats; ++p) {
    if (!fits(at, xm_format::kPatHeaderBytes, size)) return 40;
    uint64_t len = get_u32le(img + at);
    uint64_t packed = get_u16le(img + at + xm_format::kPatPackedSize);
    if (len < xm_format::kPatHeaderBytes) return 40;
    at += len + packed;
    if (at > size) return 40;
  }
  for (uint32_t i = 0; i < ins; ++i) {
    if (!fits(at, xm_format::kInsBytesEmpty, size)) return 40;
    uint64_t isize = get_u32le(img + at);
    uint32_t samples = get_u16le(img + at + xm_format::kInsSampleCount);
    XmSampleInfo info{};
    // An instrument without samples has no sample header size to read, only its own length to
    // skip.
    if (samples == 0) {
      if (isize < xm_format::kInsBytesEmpty) return 40;
      at += isize;
    } else {
      if (isize < xm_format::kInsSampleHeaderSize + 4 || !fits(at, isize, size)) return 40;
      uint64_t sh = get_u32le(img + at + xm_format::kInsSampleHeaderSize);
      // The relative note is the furthest header field xm_convert_sample reads, so each header
      // must reach it.
      if (sh < xm_format::kSmpRelativeNote + 1) return 40;
      uint64_t headers = at + isize;
      if (!fits(headers, sh * samples, size)) return 40;
      uint64_t data = headers + sh * samples;
      // All sample headers come first, then all the data, so every length counts towards the next
      // instrument's position: lengths 100 and 50 put it 150 bytes after data.
      uint64_t total = 0;
      for (uint32_t s = 0; s < samples; ++s) total += get_u32le(img + headers + sh * s + xm_format::kSmpLength);
      if (!fits(data, total, size)) return 40;
      info = {true, static_cast<uint32_t>(headers), static_cast<uint32_t>(data),
              get_u32le(img + headers + xm_format::kSmpLength)};
      at = data + total;
    }
    if (at > size) return 40;
    if (out) out[i] = info;
  }
  return 0;
}

// ---- preparation ----

void s3m_prepare(const char* entry, uint8_t*& music, uint8_t*& effects) {
  SoundModulesState& M = SoundModules;
  const uint8_t* img = M.music;
  con_printf("============= S3M resize: %6d >>>> ", static_cast<int>(M.music_size));
  const uint32_t orders = get_u16le(img + s3m_format::kOrderCount) & 0xFF;
  const uint32_t ins = M.music_instruments;
  const uint32_t pats = get_u16le(img + s3m_format::kPatternCount);
  M.arena = arena_create(kSampleArenaBytes);
  M.c2_speed = reinterpret_cast<uint32_t*>(arena_alloc((ins + 1) * 4ull));
  M.patterns = reinterpret_cast<S3mPatternSpan*>(arena_alloc(std::max<uint64_t>(pats, 1) * sizeof(S3mPatternSpan)));
  M.default_volume = arena_alloc(ins + 1);
  M.order_count = static_cast<uint8_t>(orders);
  M.pattern_count = static_cast<uint16_t>(pats);
  M.channel_settings = img + s3m_format::kChannelSettings;
  M.orders = img + s3m_format::kOrders;
  const uint8_t* pat_ptrs = M.orders + orders + 2 * ins;
  M.pan_table = img[s3m_format::kPanMarker] == s3m_format::kPanTableFollows ? pat_ptrs + 2 * pats : nullptr;
  M.default_volume[0] = 0;
  M.c2_speed[0] = 0;
  uint64_t patterns_end = s3m_format::kOrders;
  for (uint32_t p = 0; p < pats; ++p) {
    uint32_t at = get_u16le(pat_ptrs + 2 * p) * 16u;
    uint32_t packed = at ? get_u16le(img + at) : 0;
    if (at == 0 || packed < 2) {
      M.patterns[p] = {0, 0};
    } else {
      // Skips the two length bytes: a pattern at 0x400 with a packed length of 50 spans 0x402 to
      // 0x432.
      M.patterns[p] = {at + 2, at + packed};
      patterns_end = std::max<uint64_t>(patterns_end, at + packed);
    }
  }
  uint64_t first_data = M.music_size;
  for (uint32_t i = 0; i < ins; ++i) {
    S3mInstrumentInfo info = s3m_instrument_info(img, i);
    M.default_volume[i + 1] = info.volume;
    M.c2_speed[i + 1] = info.c2;
    // The base values are indexed by effect number, and xm_convert_sample later fills them from
    // index 1 again.
    SampleLibrary.base_volume[i + 1] = 0;
    SampleLibrary.base_pitch[i + 1] = 0;
    bool ok;
    if (info.length == 0) {
      // Empty instruments still take a library entry, so the ones after them keep their numbers.
      ok = samplelib_add_empty();
    } else {
      if (info.data >= patterns_end) first_data = std::min<uint64_t>(first_data, info.data);
      uint32_t length = info.length;
      bool loop = info.loop && info.loop_end > info.loop_begin;
      // Data behind the loop end is dropped: length 1000 with a loop from 200 to 600 stores 600
      // bytes, and the call below gets 199 and 599 as loop positions.
      if (loop) length = std::min(length, info.loop_end);
      ok = samplelib_add(img + info.data, length, static_cast<int64_t>(info.loop_begin) - 1,
                         static_cast<int64_t>(length) - 1, loop ? kLoopForward : 0);
    }
    if (!ok) refuse(40, entry, music, effects);
  }
  con_printf("%6lld\n", static_cast<long long>(first_data));
  arena_finish();
}

// Undoes the delta coding of the instrument's first sample and adds it.
bool xm_convert_sample(uint8_t* img, const XmSampleInfo& info, uint32_t i) {
  SampleLibraryState& L = SampleLibrary;
  if (!info.present) {
    L.base_volume[i + 1] = 0;
    L.base_pitch[i + 1] = 0;
    return samplelib_add_empty();
  }
  const uint8_t* h = img + info.header;
  const uint8_t type = h[xm_format::kSmpType];
  const bool wide = type & xm_format::kType16Bit;
  const uint32_t w = wide ? 2 : 1;
  uint32_t length = info.length & ~(w - 1);
  uint8_t* data = img + info.data;
  if (wide) {
    uint16_t sum = 0;
    for (uint32_t k = 0; k + 1 < length; k += 2) {
      // 16-bit samples stay signed here; xm_prepare_samples makes them unsigned.
      sum = static_cast<uint16_t>(sum + get_u16le(data + k));
      bytes::put_u16le(data + k, sum);
    }
  } else {
    uint8_t sum = 0;
    for (uint32_t k = 0; k < length; ++k) {
      // The module stores differences, so a running sum that wraps at 256 restores the wave, and
      // the XOR makes it unsigned. Bytes 5, 3, 254 sum to 5, 8, 6 and are stored as 133, 136, 134.
      sum = static_cast<uint8_t>(sum + data[k]);
      data[k] = sum ^ 0x80;
    }
  }
  uint64_t loop_start = get_u32le(h + xm_format::kSmpLoopStart) & ~static_cast<uint64_t>(w - 1);
  uint64_t loop_length = get_u32le(h + xm_format::kSmpLoopLength) & ~static_cast<uint64_t>(w - 1);
  uint8_t loop = loop_length ? (type & xm_format::kTypeLoopMask) : 0;
  if (loop == 3) loop = kLoopPingPong;
  int64_t end = static_cast<int64_t>(length) - w;
  int64_t loop_end = static_cast<int64_t>(loop_start + loop_length) - w;
  // end is the offset of the last sample kept. With 1000 bytes of 8-bit data and a loop of 300
  // from 200, loop_end is 499 and 500 bytes are kept. A loop running past the data is pulled back
  // to its end by the next line.
  if (loop && loop_end < end) end = loop_end;
  if (loop) loop_end = end;
  uint8_t volume = std::min<uint8_t>(h[xm_format::kSmpVolume], 64);
  // Full volume, 64, becomes 65536, which is 1.0 in 16.16.
  L.base_volume[i + 1] = volume * 1024;
  // Relative note 0 with finetune 0 gives note 49, period 4544, frequency 8860 and pitch 24712.
  int note = static_cast<int8_t>(h[xm_format::kSmpRelativeNote]) + 49;
  int finetune = static_cast<int8_t>(h[xm_format::kSmpFinetune]);
  L.base_pitch[i + 1] = static_cast<int32_t>(xm_freq_to_pitch(xm_period_to_freq(xm_note_period(note, finetune))));
  // Empty data leaves end negative, and nothing is kept.
  uint32_t kept = end < 0 ? 0 : static_cast<uint32_t>(end + w);
  return samplelib_add(data, kept, static_cast<int64_t>(loop_start) - w, loop_end,
                       static_cast<uint8_t>(loop | (wide ? kSample16Bit : 0)));
}

void xm_load_samples(const char* entry, uint8_t*& music, uint8_t*& effects) {
  SoundModulesState& M = SoundModules;
  con_printf("=============  XM resize: %6d >>>> ", static_cast<int>(M.effects_size));
  uint32_t count = M.effect_instruments;
  auto* infos = static_cast<XmSampleInfo*>(mem_alloc_or_die(sizeof(XmSampleInfo) * std::max<uint32_t>(count, 1)));
  // This second walk only collects positions; snd_load_images has already checked the image.
  xm_check(M.effects, M.effects_size, infos);
  uint64_t lowest = M.effects_size;
  for (uint32_t i = 0; i < count; ++i) {
    if (infos[i].present) lowest = std::min<uint64_t>(lowest, infos[i].data);
    if (!xm_convert_sample(M.effects, infos[i], i)) {
      // Freed first because refuse does not return.
      mem_free(infos);
      refuse(40, entry, music, effects);
    }
  }
  mem_free(infos);
  con_printf("%6lld\n", static_cast<long long>(lowest));
}

// Rebuilds the library with every sample as 8-bit unsigned data.
void xm_prepare_samples() {
  SampleLibraryState& L = SampleLibrary;
  const uint32_t used = L.cursor;
  auto* copy = static_cast<uint8_t*>(mem_alloc_or_die(used));
  std::memcpy(copy, L.data, used);
  const uint64_t capacity = L.capacity;
  mem_free(L.data);
  L.data = nullptr;
  samplelib_create(capacity - 6ull * L.record_capacity - 2, L.record_capacity, true);
  const uint32_t count = L.record_capacity;
  for (uint32_t n = 0; n < count; ++n) {
    // The record's offsets refer to the old layout, so they are used against the copy, not the new
    // library data.
    SampleRecord r = L.records[n];
    if (r.flags & kSampleEmpty) {
      samplelib_add_empty();
      continue;
    }
    uint8_t* src = copy + r.start;
    int64_t span = static_cast<int64_t>(r.end) - r.start;
    int64_t ls = static_cast<int64_t>(r.loop_start) - r.start;
    int64_t le = static_cast<int64_t>(r.loop_end) - r.start;
    uint32_t length;
    uint8_t flags = r.flags;
    if (flags & kSample16Bit) {
      // A 16-bit record ends at the first byte of its last sample: a span of 98 is 50 samples.
      int64_t words = span / 2 + 1;
      // Keeps the high byte of each little-endian sample. This works in place because the write at
      // k stays behind the read at 2k + 1.
      for (int64_t k = 0; k < words; ++k) src[k] = src[2 * k + 1] ^ 0x80;
      length = static_cast<uint32_t>(words);
      ls /= 2;
      le /= 2;
      flags = static_cast<uint8_t>(flags & ~kSample16Bit);
    } else {
      length = static_cast<uint32_t>(span + 1);
    }
    samplelib_add(src, length, ls, le, flags);
  }
  mem_free(copy);
}

// Needs the sizes and instrument counts that snd_load_images stores beforehand. After a successful
// build effects is null and the music image belongs to SoundModules until snd_unload.
void snd_build_samples(const char* music_entry, const char* effects_entry, int effect_channels, uint8_t*& music,
                       uint8_t*& effects) {
  SoundModulesState& M = SoundModules;
  M.effect_channels = effects ? static_cast<uint8_t>(std::max(effect_channels, 1)) : 0;
  if (!music && !effects) return;
  M.music_channels = 0;
  if (music)
    for (int i = 0; i < 32; ++i) M.music_channels += music[s3m_format::kChannelSettings + i] <= 15;
  if (M.music_channels + M.effect_channels > kMixChannels) refuse(40, effects_entry, music, effects);
  M.music = music;
  M.effects = effects;
  if (!samplelib_create(static_cast<uint64_t>(M.music_size) + M.effects_size,
                        static_cast<uint32_t>(M.music_instruments) + M.effect_instruments, false))
    refuse(40, music ? music_entry : effects_entry, music, effects);
  if (music) s3m_prepare(music_entry, music, effects);
  // Effect n is library entry first_effect + n, which snd_play_effect relies on.
  M.first_effect = SampleLibrary.count;
  if (effects) xm_load_samples(effects_entry, music, effects);
  M.effect_count = SampleLibrary.count - M.first_effect;
  M.active_channels = static_cast<uint8_t>(M.music_channels + M.effect_channels);
  if (effects) mem_free(effects);
  effects = nullptr;
  M.effects = nullptr;
  xm_prepare_samples();
  snd_lock();
  MixActiveChannels = M.active_channels;
  snd_unlock();
  // Set last, as the playback calls test it before touching the set.
  SoundFlags.modules_loaded = 1;
}

// Returns null without an error when no entry is named or memory runs out; an archive that did not
// open or a size of 0 is fatal.
uint8_t* read_entry(BpaArchive* archive, const char* entry, uint32_t& size) {
  size = 0;
  if (!entry) return nullptr;
  uint32_t n = 0;
  if (archive) {
    bpa_seek_entry(archive, entry);
    n = bpa_current_size(archive);
  }
  if (n == 0) {
    if (archive) bpa_close(archive);
    std::string text = std::string("Problems with [") + "MUSICS.BPA" + "] " + entry + " file!";
    fatal_message(text.c_str());
  }
  auto* image = static_cast<uint8_t*>(mem_alloc(n));
  if (!image) return nullptr;  // that half of the set stays absent
  bpa_read_current(archive, image);
  // Must come before the checks, which look for the module's plain signature.
  snd_descramble_module(image, n);
  size = n;
  return image;
}

uint32_t kFreqTable[768];

void fill_freq_table() {
  // Entry 0 is 16726 once built, so it doubles as the sign that the table is ready.
  if (kFreqTable[0]) return;
  for (int k = 0; k < 768; ++k) kFreqTable[k] = static_cast<uint32_t>(16726.0 * std::pow(2.0, k / 768.0));
}

}  // namespace

// A semitone is 64 period units and an octave 768. A finetune of 64 lowers the period by 32, half
// a semitone.
int32_t xm_note_period(int note, int finetune) { return 7680 - note * 64 - finetune / 2; }

uint32_t xm_period_to_freq(int32_t period) {
  fill_freq_table();
  // Periods above 7680 count as 7680, which keeps the table index from going negative.
  int32_t b = period > 7680 ? 0 : 7680 - period;
  // A relative note beyond the period table gives a shift past the table: silent.
  if (b / 768 > 10) return 0;
  // Period 4608 gives b = 3072, four octaves with remainder 0: 16726 * 32 >> 6 = 8363.
  return (kFreqTable[b % 768] * 32) >> (10 - b / 768);
}

// The highest frequency xm_period_to_freq returns is about 1.07 million, so the product stays
// inside 32 bits.
uint32_t xm_freq_to_pitch(uint32_t f) { return f * 728u / 261u; }

// Takes over both images. A previous set must already be unloaded, since M is overwritten without
// freeing what it points to.
void snd_load_images(const char* music_entry, uint8_t* music, uint32_t music_size, const char* effects_entry,
                     uint8_t* effects, uint32_t effects_size, int effect_channels) {
  if (music) {
    int code = s3m_check(music, music_size);
    if (code) refuse(code, music_entry, music, effects);
  }
  if (effects && xm_check(effects, effects_size, nullptr)) refuse(40, effects_entry, music, effects);
  SoundModulesState& M = SoundModules;
  M = {};
  M.music_size = music ? music_size : 0;
  M.music_instruments = music ? get_u16le(music + s3m_format::kInstrumentCount) : 0;
  M.effects_size = effects ? effects_size : 0;
  M.effect_instruments = effects ? get_u16le(effects + xm_format::kInstrumentCount) : 0;
  snd_build_samples(music_entry, effects_entry, effect_channels, music, effects);
  snd_lock();
  SoundVolumes = {kGainOne, kGainOne, kGainOne};
  mix_apply_volumes();
  snd_unlock();
  if (SoundFlags.modules_loaded) cleanup_register(snd_unload);
}

void snd_load_modules(int, const char* music_entry, int, const char* effects_entry, int effect_channels) {
  if (!SoundFlags.enabled) return;
  con_printf("[Vrumm.SOUND] MSX: %s, SFX: %s\n", music_entry ? music_entry : "", effects_entry ? effects_entry : "");
  snd_unload();
  BpaArchive* archive = bpa_open("MUSICS.BPA");
  uint32_t music_size = 0, effects_size = 0;
  uint8_t* music = read_entry(archive, music_entry, music_size);
  uint8_t* effects = nullptr;
  if (music) {
    int code = s3m_check(music, music_size);
    if (code) {
      // Closed here because refuse does not return.
      if (archive) bpa_close(archive);
      refuse(code, music_entry, music, effects);
    }
  }
  effects = read_entry(archive, effects_entry, effects_size);
  if (archive) bpa_close(archive);
  snd_load_images(music_entry, music, music_size, effects_entry, effects, effects_size, effect_channels);
}

void snd_unload() {
  snd_music_stop();
  if (SoundFlags.modules_loaded) {
    SoundModulesState& M = SoundModules;
    // The order matters: the music is stopped and the channel count zeroed under the lock before
    // the samples and the music image are freed, so the callback has no channels left to mix from
    // them.
    snd_lock();
    MixActiveChannels = 0;
    snd_unlock();
    if (M.arena) mem_free(M.arena);
    if (M.music) mem_free(M.music);
    samplelib_free();
    M = {};
    SoundFlags.modules_loaded = 0;
  }
  cleanup_unregister(snd_unload);
}
