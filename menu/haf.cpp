/*
 * Plays a cut-scene file: a frame count, one effect byte and one delay byte per frame, then the
 * frame records. haf_play reads a record, has it decoded into g_player's picture and palette,
 * waits for the frame's tick and presents it inside a surround that stays on screen. The decoder
 * is an LZW reader in three layers: sub-blocks are refilled into a buffer, bytes are taken from
 * it, and codes of growing width are assembled from the bytes. Damaged data ends the current
 * frame's decode but not the playback, while a record that can't be read ends the playback.
 */
#include "menu/haf.h"

#include <cstring>

#include "core/bpa.h"
#include "core/clock.h"
#include "core/console.h"
#include "core/files.h"
#include "core/heap.h"
#include "core/keyboard.h"
#include "core/timer.h"
#include "core/video.h"
#include "format/bytes.h"
#include "format/haf.h"
#include "sound/control.h"
#include "sound/loader.h"
#include "sound/mixer.h"

namespace {

using haf_format::kMaxPictureBytes;
using haf_format::kPaletteBytes;
using haf_format::kTableSize;

// Refills the block buffer from the next sub-block. A zero count (the block
// terminator) or a count that runs past the record ends the code stream.
bool next_block(HafDecoder& d) {
  if (d.exhausted || d.pos >= d.length) {
    d.exhausted = true;
    return false;
  }
  uint32_t n = d.data[d.pos];
  // pos is below length here, so the subtraction can't wrap. With length 780 and pos 769, 10 bytes
  // follow the count, and a count of 11 is refused.
  if (n == 0 || n > d.length - d.pos - 1) {
    d.exhausted = true;
    return false;
  }
  std::memcpy(d.block, d.data + d.pos + 1, n);
  d.pos += 1 + n;
  d.block_left = static_cast<int>(n);
  d.block_pos = 0;
  return true;
}

bool next_byte(HafDecoder& d, uint32_t& out) {
  if (d.block_left == 0 && !next_block(d)) return false;
  out = d.block[d.block_pos++];
  --d.block_left;
  return true;
}

}  // namespace

// Codes are packed low bits first. At width 9 with nothing left over, two bytes give 16 bits: the
// low 9 are the code and the other 7 wait in bit_buffer. The next 9-bit code then needs one more
// byte, which makes 15 bits and leaves 6.
int haf_read_code(HafDecoder& d) {
  if (d.bits_left == 0) {
    if (!next_byte(d, d.bit_buffer)) return -1;
    d.bits_left = 8;
  }
  uint32_t code = d.bit_buffer;
  int have = d.bits_left;
  while (have < d.width) {
    uint32_t b;
    if (!next_byte(d, b)) return -1;
    code |= b << have;
    have += 8;
  }
  // Bits of the last byte beyond this code stay for the next one.
  d.bits_left = have - d.width;
  d.bit_buffer = d.bits_left ? (code >> d.width) & ((1u << d.bits_left) - 1) : 0;
  return static_cast<int>(code & ((1u << d.width) - 1));
}

HafDecodeResult haf_decode(HafDecoder& d, const uint8_t* data, uint32_t length, uint8_t* picture,
                           uint8_t* palette) {
  HafDecodeResult r{0, HafStop::OutOfData};
  if (length < haf_format::kMinFrameBytes) return r;
  std::memcpy(palette, data, kPaletteBytes);
  const int m = data[kPaletteBytes];
  if (m < haf_format::kMinCodeSizeLow || m > haf_format::kMinCodeSizeHigh) {
    r.stop = HafStop::BadCodeSize;
    return r;
  }
  d.data = data;
  d.length = length;
  d.pos = kPaletteBytes + 1;
  d.block_left = 0;
  d.block_pos = 0;
  d.bit_buffer = 0;
  d.bits_left = 0;
  d.exhausted = false;

  // Codes below clear are plain pixels. With m = 8, clear is 256, end is 257, the first table
  // string is 258, and codes start 9 bits wide with limit 512.
  const int clear = 1 << m;
  const int end = clear + 1;
  int next = clear + 2, limit = 0;
  auto reset = [&] {
    d.width = m + 1;
    limit = 1 << d.width;
    next = clear + 2;
  };
  reset();

  int code = haf_read_code(d);
  if (code < 0) return r;
  if (code != clear) {
    r.stop = HafStop::NoLeadingClear;
    return r;
  }
  bool after_clear = true;
  int prev = 0;
  uint8_t first = 0;
  uint32_t out = 0;

  for (;;) {
    int k = haf_read_code(d);
    if (k < 0) {
      r.stop = HafStop::OutOfData;
      break;
    }
    if (k == clear) {
      reset();
      after_clear = true;
      continue;
    }
    if (k == end) {
      r.stop = HafStop::EndCode;
      break;
    }
    if (after_clear) {
      // Clear and end were handled above, so a larger code would name a table string, and the
      // table is empty at this point.
      if (k > clear) {
        r.stop = HafStop::BadFirstCode;
        break;
      }
      if (out < kMaxPictureBytes) picture[out++] = static_cast<uint8_t>(k);
      prev = k;
      first = static_cast<uint8_t>(k);
      after_clear = false;
      continue;
    }
    // A code equal to next is legal because it names the string about to be added, but once the
    // table is full no such string can follow.
    if (k > next || (k == next && next >= kTableSize)) {
      r.stop = HafStop::CodeAboveNext;
      break;
    }
    // Build the string backwards: the KwKwK case ends in the previous
    // string's first byte, then both cases follow the prefix chain.
    int sp = 0;
    int c = k;
    // If the previous string was A B, code next means A B A. The stack receives A, then B and A
    // from the chain, and is read back in reverse.
    if (k == next) {
      d.stack[sp++] = first;
      c = prev;
    }
    // The chain must end: an entry's prefix is the code before it, which is smaller than the
    // entry's own number, and clear and end are not stored as prefixes. It stops at a plain pixel.
    while (c >= clear + 2) {
      d.stack[sp++] = d.suffix[c];
      c = d.prefix[c];
    }
    d.stack[sp++] = static_cast<uint8_t>(c);
    const uint8_t new_first = static_cast<uint8_t>(c);
    // out stays within kMaxPictureBytes, so room can't wrap. Pixels beyond a full picture are
    // dropped while decoding goes on.
    uint32_t room = kMaxPictureBytes - out;
    uint32_t n = static_cast<uint32_t>(sp) < room ? static_cast<uint32_t>(sp) : room;
    for (uint32_t i = 0; i < n; ++i) picture[out + i] = d.stack[sp - 1 - static_cast<int>(i)];
    out += n;

    if (next < kTableSize) {
      d.prefix[next] = static_cast<uint16_t>(prev);
      d.suffix[next] = new_first;
      ++next;
      // Width grows as soon as next reaches the limit: after entry 511 is stored, codes are read
      // with 10 bits. At kMaxCodeBits it stays put until a clear code.
      if (next == limit && d.width < haf_format::kMaxCodeBits) {
        ++d.width;
        limit <<= 1;
      }
    }
    prev = k;
    first = new_first;
  }
  r.pixels = out;
  return r;
}

uint32_t haf_read_record(FILE* f, uint8_t* frame) {
  uint8_t len_bytes[2];
  if (std::fread(len_bytes, 1, 2, f) != 2) return 0;
  uint32_t length = bytes::get_u16le(len_bytes);
  if (length < haf_format::kMinFrameBytes) return 0;
  uint32_t kept = length < haf_format::kMaxFrameBytes ? length : static_cast<uint32_t>(haf_format::kMaxFrameBytes);
  if (std::fread(frame, 1, kept, f) != kept) return 0;
  if (kept < length && std::fseek(f, static_cast<long>(length - kept), SEEK_CUR) != 0) return 0;
  return kept;
}

namespace {

constexpr int kCutsceneEffectSlots = 6;
constexpr int kLetterboxRows = 120;
constexpr int kSurroundPaletteColours = 16;
constexpr uint32_t kSurroundBytes = 768 + 64000;

const HafSoundOps kRealSound = {snd_load_modules, snd_set_rate, snd_music_start, snd_play_effect, snd_effect_stop};
const HafSoundOps* g_sound = &kRealSound;

// The frame being shown: the record as read, the decoded picture and its palette.
struct HafPlayer {
  uint8_t* frame = nullptr;
  uint32_t frame_length = 0;
  uint8_t* picture = nullptr;
  uint8_t palette[768] = {};
};
// haf_play allocates and frees both buffers, so haf_decode_frame may run only during a playback.
HafPlayer g_player;

// The wrapped difference is read as signed, so the test holds when the counter overflows: now =
// -2147483648 is one tick past target = 2147483647.
bool tick_reached(int32_t now, int32_t target) {
  return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(target)) >= 0;
}

void set_colours(const uint8_t* rgb, int first, int last) {
  for (int i = first; i <= last; ++i) vid_set_color(rgb[i * 3 + 2], rgb[i * 3 + 1], rgb[i * 3], i);
}

void show_surround() {
  // The palette is black while the surround is copied, so its pixels don't appear in the previous
  // colours. Its first 16 colours then stay in force for the whole playback.
  vid_black_palette();
  uint8_t* surround = bpk_load_new("MENU.BPA", "FRAMES.BPK", kSurroundBytes);
  std::memcpy(ScreenBuffer320, surround + 768, kScreen320Bytes);
  vid_present();
  set_colours(surround, 0, kSurroundPaletteColours - 1);
  vid_present();
  mem_free(surround);
}

// The letterbox: h picture rows from the middle of the 120 shown, centred on screen.
void show_picture(int height) {
  int h = height < kLetterboxRows ? height : kLetterboxRows;
  if (h <= 0) return;
  // A height of 100 takes picture rows 10 to 109 and puts them on screen rows 50 to 149.
  int src = (kLetterboxRows - h) / 2;
  int dst = (200 - h) / 2;
  std::memcpy(ScreenBuffer320 + dst * 320, g_player.picture + src * 320, static_cast<size_t>(h) * 320);
}

}  // namespace

void haf_set_sound_ops(const HafSoundOps* ops) { g_sound = ops ? ops : &kRealSound; }

void haf_decode_frame() {
  // The string tables live only for one frame's decode, in the tracked heap.
  auto* decoder = static_cast<HafDecoder*>(mem_alloc_or_die(sizeof(HafDecoder)));
  // The picture is cleared once per playback, not per frame, so a decode that stops early leaves
  // the previous frame's pixels in the rest.
  haf_decode(*decoder, g_player.frame, g_player.frame_length, g_player.picture, g_player.palette);
  mem_free(decoder);
}

void haf_play(const char* path, int music_kind, const char* music_entry, int effects_kind, const char* effects_entry,
              int skippable, int height) {
  g_player.picture = static_cast<uint8_t*>(mem_alloc_or_die(kMaxPictureBytes));
  std::memset(g_player.picture, 0, kMaxPictureBytes);
  g_player.frame = static_cast<uint8_t*>(mem_alloc_or_die(haf_format::kMaxFrameBytes));
  g_player.frame_length = 0;

  if (music_kind != 0)
    g_sound->load_modules(music_kind, music_entry, effects_kind, effects_entry, kCutsceneEffectSlots);
  timer_free_run();
  vid_mode_320x200();
  timer_install(70, 1);
  if (music_kind != 0) {
    g_sound->set_rate(22050);
    g_sound->music_start();
  }

  uint8_t* timing = nullptr;  // N effect bytes, then N delay bytes
  if (FILE* f = strupr_fopen(path, "rb")) {
    uint8_t count_bytes[2] = {0, 0};
    uint32_t frames = std::fread(count_bytes, 1, 2, f) == 2 ? bytes::get_u16le(count_bytes) : 0;
    // The two extra bytes keep the block from being empty when the count is 0.
    timing = static_cast<uint8_t*>(mem_alloc_or_die(2 * frames + 2));
    std::memset(timing, 0, 2 * frames + 2);
    // A short header leaves zeros; the first record read then ends playback.
    size_t got = std::fread(timing, 1, 2 * frames, f);
    (void)got;
    const uint8_t* effects = timing;
    const uint8_t* delays = timing + frames;
    uint32_t length = 0;
    for (uint32_t i = 0; i < frames; ++i) length += delays[i];
    con_printf("[Vrumm.CINEM] HAF: %s\n", path);
    con_printf("[Vrumm.CINEM] Frames: %d, Length: %d [%.2fs]\n", static_cast<int>(frames), static_cast<int>(length),
               length / 70.0);

    show_surround();
    uint32_t start_ms = sys_ticks();
    bool skipped = false;
    int slot = 0;
    for (uint32_t i = 0; i < frames; ++i) {
      if (skippable && input_poll_key() != 0) {
        skipped = true;
        break;
      }
      // Taken before reading and decoding, so that work counts towards the frame's delay.
      int32_t t0 = timer_poll();
      g_player.frame_length = haf_read_record(f, g_player.frame);
      if (g_player.frame_length == 0) break;
      haf_decode_frame();
      int32_t display = static_cast<int32_t>(static_cast<uint32_t>(t0) + delays[i]);
      int32_t now = timer_poll();
      // A late frame is still shown, one tick from now. With t0 = 100 and a delay of 7 the target
      // is 107; if decoding ends at 110, it becomes 111. The next frame starts from its own t0, so
      // lost time isn't caught up.
      if (tick_reached(now, display)) display = static_cast<int32_t>(static_cast<uint32_t>(now) + 1u);
      while (!tick_reached(timer_poll(), display)) {
      }
      // Colours 0 to 15 belong to the surround and are left alone.
      set_colours(g_player.palette, kSurroundPaletteColours, 255);
      show_picture(height);
      vid_present();
      if (effects[i] != 0) {
        // Effects take slots 1 to 6 in turn, so a seventh reuses slot 1 and up to six can overlap.
        g_sound->play_effect(slot + 1, effects[i], 0, kGainOne, 0x10000, kPanCentre);
        slot = (slot + 1) % kCutsceneEffectSlots;
      }
    }
    if (!skipped) con_printf("[Vrumm.CINEM] Real playing time: %.2fs\n", (sys_ticks() - start_ms) / 1000.0);
    std::fclose(f);
  }

  // Reached as well when the file didn't open. Video mode and timer rate are left for the caller
  // to restore.
  vid_black_palette();
  for (int s = 1; s <= kCutsceneEffectSlots; ++s) g_sound->effect_stop(s);
  if (timing) mem_free(timing);
  mem_free(g_player.frame);
  mem_free(g_player.picture);
  g_player.frame = nullptr;
  g_player.picture = nullptr;
}
