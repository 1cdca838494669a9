// The HAF cut-scene player: LZW frames letterboxed over a fixed surround on
// the 320x200 screen, each with its palette, delay and optional effect.
#pragma once
#include <cstdint>
#include <cstdio>

// Why a frame's decode ended. Everything but EndCode means the code stream
// was damaged; the pixels decoded up to that point are kept.
enum class HafStop { EndCode, BadCodeSize, NoLeadingClear, BadFirstCode, CodeAboveNext, OutOfData };

struct HafDecodeResult {
  uint32_t pixels;  // pixels written into the picture (at most 64000)
  HafStop stop;
};

// The decoder's state: string table, output stack, bit and sub-block readers.
struct HafDecoder {
  uint16_t prefix[4096];
  uint8_t suffix[4096];
  uint8_t stack[4097];
  const uint8_t* data;  // the frame record's bytes
  uint32_t length;
  uint32_t pos;         // next unread byte of the record
  uint8_t block[256];
  int block_left;       // bytes of the current sub-block not yet taken
  int block_pos;
  uint32_t bit_buffer;  // the current byte's bits not yet taken, low first
  int bits_left;
  int width;            // current code width
  bool exhausted;       // a sub-block ran out or past the record
};

// Decodes one frame record (`length` bytes: palette, code size, sub-blocks)
// into `picture` (64000 bytes, 320 wide) and `palette` (768 bytes). Never
// reads past `length` bytes nor writes past either buffer.
HafDecodeResult haf_decode(HafDecoder& dec, const uint8_t* data, uint32_t length, uint8_t* picture,
                           uint8_t* palette);
// Decodes the player's current frame record into its picture and palette.
void haf_decode_frame();
// Next code of the current width from the sub-blocks, or -1 when they ran out.
int haf_read_code(HafDecoder& dec);

// Reads the next frame record from `f` into `frame` (64000 bytes) and
// returns the number of bytes kept. A record longer than 64000 bytes is cut
// and its rest skipped, so the next record stays aligned. Returns 0 (playback
// ends) at the end of the file, for a record shorter than a palette and code
// size, or when the file ends inside the record.
uint32_t haf_read_record(FILE* f, uint8_t* frame);

// Plays one cut-scene file. `path` is the file's path as the caller built it
// from the animation directory. A music kind of 0 plays it silently.
void haf_play(const char* path, int music_kind, const char* music_entry, int effects_kind,
              const char* effects_entry, int skippable, int height);

// The sound calls the player makes, replaceable so that tests can record them.
struct HafSoundOps {
  void (*load_modules)(int music_kind, const char* music, int effects_kind, const char* effects, int slots);
  int (*set_rate)(int rate);
  void (*music_start)();
  int (*play_effect)(int slot, int sample, uint32_t offset, uint32_t volume, uint32_t pitch, uint32_t pan);
  void (*effect_stop)(int slot);
};
// Null restores the real sound calls.
void haf_set_sound_ops(const HafSoundOps* ops);
