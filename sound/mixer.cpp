/*
 * Mixes looped, panned 8-bit samples into 16-bit stereo and keeps the library of sample bytes and
 * records they come from. mix_render works in blocks of up to 256 frames; render_block cuts each
 * block where the sequencer handler is due, then acts on every active channel's trigger and adds
 * its frames to shared accumulators. Between chunks a channel carries its record, position,
 * fraction and direction, which wrap_position adjusts when a sample runs out. mix_init must build
 * the tables before there is sound, and samplelib_create must come before samples are added.
 */
#include "sound/mixer.h"

#include <algorithm>
#include <cstring>

#include "core/console.h"
#include "core/heap.h"
#include "sound/device.h"

MixFormatState MixFormat;
MixerChannel MixerChannels[kMixChannels];
SequencerTickSlotState SequencerTickSlot = {mix_idle_handler, 0.06, 0.0};
SampleLibraryState SampleLibrary;
uint8_t MixActiveChannels = 0;

namespace {

struct MixTablesData {
  // Channels only add to this, so it must be zero when a block starts; mix_render clears each
  // entry once it has been output.
  int32_t acc[kMixBlockFrames * 2];  // left, right interleaved
  int32_t volume[128][256];
  uint32_t rate_factor;
};
MixTablesData* g_tables = nullptr;

// Right-side share by pan nibble; the left side reads it at 16 - nibble.
constexpr uint8_t kPanShare[17] = {255, 243, 230, 216, 201, 185, 168, 150, 150, 132, 113, 93, 72, 50, 27, 0, 0};

enum PanMode { kRightOnly, kLeftOnly, kBoth, kSame };

// Mode and Backward are template arguments so the tests on them drop out of the per-frame loop. x
// is a 16.16 position in 64 bits; the caller picks a frame count that keeps every read within the
// sample and its guard byte. The row of an unused side may be null.
template <PanMode Mode, bool Backward>
void run_frames(int32_t* __restrict acc, const uint8_t* __restrict data, int64_t& x_io, int64_t step, int frames,
                const int32_t* __restrict row_l, const int32_t* __restrict row_r) {
  int64_t x = x_io;
  for (int i = 0; i < frames; ++i) {
    const uint8_t* p = data + (x >> 16);
    int b0 = p[0];
    // Linear interpolation at 1/32 steps of the fraction: ((k * d + 16) >> 5),
    // computed in place (a table of it is no faster than the multiply).
    int d = p[1] - b0;
    // The top five fraction bits weight the step to the next byte: from 100 to 150 at half way,
    // (16 * 50 + 16) >> 5 = 25 gives 125.
    unsigned s = static_cast<unsigned>(b0 + ((static_cast<int>((x >> 11) & 31) * d + 16) >> 5)) & 255u;
    if (Mode == kSame) {
      int32_t v = row_l[s];
      acc[2 * i] += v;
      acc[2 * i + 1] += v;
    } else {
      if (Mode != kRightOnly) acc[2 * i] += row_l[s];
      if (Mode != kLeftOnly) acc[2 * i + 1] += row_r[s];
    }
    if (Backward)
      x -= step;
    else
      x += step;
  }
  x_io = x;
}

// The sample ran out: loop it, reflect it or drop it. Returns false when the
// channel has stopped.
bool wrap_position(MixerChannel& ch, int64_t& x) {
  const SampleRecord& r = *ch.record;
  const int64_t e = r.end, s = r.loop_start;
  const int64_t len = e - s;
  const uint8_t loop = r.flags & kLoopTypeMask;
  // A loop of no length is dropped as well, since the remainders below divide by len.
  if (loop == 0 || len <= 0) {
    ch.record = nullptr;
    x = 0;
    return false;
  }
  if (loop == kLoopForward) {
    // With a loop from 100 to 200, position 201 becomes 101. Position 450 becomes 350, still past
    // the end, and the remainder then gives 101 + 249 % 100 = 150.
    int64_t pos = (x >> 16) - len;
    // A step longer than the loop can overshoot by several loop lengths.
    if (pos > e) pos = s + 1 + (pos - s - 1) % len;
    x = (pos << 16) | (x & 0xFFFF);
    return true;
  }
  // Ping-pong: each reflection maps x to (2 * mirror + 1) * 65536 - x; two of
  // them translate by 2 * len, so fold the overshoot first and reflect at most
  // a few times.
  const int64_t period = 2 * len * 65536;
  if (!ch.backward && x > e * 65536) {
    int64_t over = x - e * 65536;
    x = e * 65536 + (over - 1) % period + 1;
  } else if (ch.backward && x < s * 65536) {
    int64_t under = s * 65536 - x;
    x = s * 65536 - ((under - 1) % period + 1);
  }
  for (int i = 0; i < 4; ++i) {
    if (!ch.backward && (x >> 16) > e) {
      // With the end at 200, a position of 203.25 turns into 401 - 203.25 = 197.75 and the channel
      // runs backward from there.
      x = (2 * e + 1) * 65536 - x;
      ch.backward = true;
    } else if (ch.backward && (x >> 16) < s) {
      x = (2 * s + 1) * 65536 - x;
      ch.backward = false;
    } else {
      break;
    }
  }
  x = std::clamp<int64_t>(x, s * 65536, e * 65536);
  return true;
}

}  // namespace

void mix_channel_render(int c, int first, int count) {
  MixerChannel& ch = MixerChannels[c];
  if (!ch.record) return;
  // Volume and group gain multiply to a 16.16 level, which is cut to 128 steps. Full level 65536
  // gives 128 and so table row 127; 512 gives row 0; louder products stay at row 127. Below 512
  // the function returns without moving the position, so the sample resumes where it was.
  uint32_t g = fix16_mul(ch.volume, ch.group_gain);
  if (g / 512 == 0) return;  // silent and frozen
  int v = g / 512 > 128 ? 127 : static_cast<int>(g / 512) - 1;
  // Pitch is relative to 22050 Hz, so the factor rescales it to the output rate: at 44100 a pitch
  // of 65536 steps half a byte per frame.
  const int64_t step = fix16_mul(ch.pitch, g_tables->rate_factor);

  unsigned f = (ch.pan >> 12) & 15;
  // -1 marks a side that gets nothing, as row 0 is still audible. Nibble 0 is right only and 15
  // left only; nibble 1 also ends up right only, because its left share, entry 15, is 0.
  int vl = -1, vr = -1;
  if (f == 0) {
    vr = v;
  } else if (f == 15) {
    vl = v;
  } else if (f == 7 || f == 8) {
    vl = vr = v * 150 / 256;
  } else {
    if (kPanShare[f]) vr = v * kPanShare[f] / 256;
    if (kPanShare[16 - f]) vl = v * kPanShare[16 - f] / 256;
  }
  const int32_t* row_l = vl >= 0 ? g_tables->volume[vl] : nullptr;
  const int32_t* row_r = vr >= 0 ? g_tables->volume[vr] : nullptr;
  // Equal rows let one lookup serve both sides. That covers the centre, and also quiet channels
  // whose two shares round to the same row.
  PanMode mode = !row_l ? kRightOnly : !row_r ? kLeftOnly : row_l == row_r ? kSame : kBoth;

  const uint8_t* data = SampleLibrary.data;
  int32_t* acc = g_tables->acc + 2 * first;
  int64_t x = (static_cast<int64_t>(ch.position) << 16) | (ch.fraction & 0xFFFF);
  int remaining = count;
  while (remaining > 0) {
    const SampleRecord& r = *ch.record;
    int64_t pos = x >> 16;
    if ((!ch.backward && pos > r.end) || (ch.backward && pos < r.loop_start)) {
      if (!wrap_position(ch, x)) break;
      continue;
    }
    int64_t room = ch.backward ? pos - r.loop_start : r.end - pos;
    if (room < 0) room = 0;
    // Counts the frames whose read position has not gone beyond the last byte, so the inner loop
    // needs no bounds test. With 10 bytes of room and a step of 1.5, 10 / 1.5 gives 6, plus 1 for
    // the frame at the current position. A step of 0 never runs out and must not reach the
    // division.
    int64_t frames = step == 0 ? remaining : std::min<int64_t>(remaining, room * 65536 / step + 1);
    int n = static_cast<int>(frames);
    if (ch.backward) {
      switch (mode) {
        case kRightOnly: run_frames<kRightOnly, true>(acc, data, x, step, n, row_l, row_r); break;
        case kLeftOnly: run_frames<kLeftOnly, true>(acc, data, x, step, n, row_l, row_r); break;
        case kBoth: run_frames<kBoth, true>(acc, data, x, step, n, row_l, row_r); break;
        case kSame: run_frames<kSame, true>(acc, data, x, step, n, row_l, row_r); break;
      }
    } else {
      switch (mode) {
        case kRightOnly: run_frames<kRightOnly, false>(acc, data, x, step, n, row_l, row_r); break;
        case kLeftOnly: run_frames<kLeftOnly, false>(acc, data, x, step, n, row_l, row_r); break;
        case kBoth: run_frames<kBoth, false>(acc, data, x, step, n, row_l, row_r); break;
        case kSame: run_frames<kSame, false>(acc, data, x, step, n, row_l, row_r); break;
      }
    }
    acc += 2 * n;
    remaining -= n;
    // Frames left over mean the sample ran out; a run that ends exactly at the
    // chunk's end may also have stepped past it (by more than one loop, with a
    // large step), and is wrapped now so the stored position stays inside.
    int64_t after = x >> 16;
    bool ended = remaining > 0 || (!ch.backward && after > r.end) || (ch.backward && after < r.loop_start);
    if (ended && !wrap_position(ch, x)) break;
  }
  if (!ch.record) {
    ch.position = 0;
    ch.fraction = 0;
    ch.backward = false;
    return;
  }
  ch.position = static_cast<uint32_t>(x >> 16);
  ch.fraction = static_cast<uint32_t>(x & 0xFFFF);
}

namespace {

// Splits n frames at sequencer ticks, so that what the handler writes to the channels takes effect
// on the exact frame of the tick and not at the next block.
void render_block(int n) {
  int done = 0;
  while (done < n) {
    int chunk = n - done;
    SequencerTickSlotState& t = SequencerTickSlot;
    if (static_cast<int64_t>(t.frames_to_tick) == 0) {
      t.handler();
      // Adding, rather than assigning, carries the fraction of a frame over so the tempo does not
      // drift: ticks of 220.5 frames come out as 220 and 221 in turn.
      t.frames_to_tick += MixFormat.rate * t.tick_seconds;
    }
    int64_t due = static_cast<int64_t>(t.frames_to_tick);
    if (due < 1) due = 1;  // a tick shorter than a frame still moves the mix on
    chunk = static_cast<int>(std::min<int64_t>(chunk, due));
    t.frames_to_tick -= chunk;
    int active = std::min<int>(MixActiveChannels, kMixChannels);
    for (int c = 0; c < active; ++c) {
      MixerChannel& ch = MixerChannels[c];
      // Triggers are read after the handler has run, so a note it sets starts in this same chunk.
      // Both clear and start reset the trigger to 0, which makes each request act once.
      if (ch.trigger < 0) {
        mix_channel_clear(c);
      } else {
        if (ch.trigger > 0) mix_channel_start(c);
        mix_channel_render(c, done, chunk);
      }
    }
    done += chunk;
  }
}

}  // namespace

void mix_idle_handler() {}

bool mix_tables_ready() { return g_tables != nullptr; }

// Returns the rate actually stored, so a request for 96000 yields 44100.
int snd_set_rate(int rate) {
  int r = std::clamp(rate, 8000, 44100);
  snd_lock();
  MixFormat.rate = static_cast<uint16_t>(r);
  snd_unlock();
  return r;
}

// Does nothing when sound is disabled or the tables exist, so a new rate reaches rate_factor only
// after mix_free_tables.
void mix_init() {
  if (!SoundFlags.enabled || g_tables) return;
  auto* t = static_cast<MixTablesData*>(mem_alloc_or_die(sizeof(MixTablesData)));
  std::memset(t->acc, 0, sizeof(t->acc));
  // The loudest row scales by 128 * 96 / 64 = 192, so one channel spans -24576 to 24384. Two loud
  // channels can exceed 16 bits, hence the 32-bit sums and the clamp in mix_render.
  for (int v = 0; v < 128; ++v)
    for (int s = 0; s < 256; ++s) t->volume[v][s] = ((s - 128) * (v + 1) * 96) >> 6;
  t->rate_factor = static_cast<uint32_t>(22050u * 65536u / MixFormat.rate);
  // The tables are filled before the lock is taken and the pointer is set under it, after the
  // channels are reset, because mix_render takes a non-null g_tables as leave to mix.
  snd_lock();
  for (auto& ch : MixerChannels) {
    ch.position = 0;
    ch.fraction = 0;
    ch.backward = false;
  }
  // Zero makes the first block call the handler before it mixes anything.
  SequencerTickSlot.frames_to_tick = 0;
  g_tables = t;
  SoundFlags.tables_ready = 1;
  snd_unlock();
}

void mix_free_tables() {
  // Callers pause the device first (idle handler), so the callback is done with them.
  if (!g_tables) return;
  mem_free(g_tables);
  g_tables = nullptr;
  SoundFlags.tables_ready = 0;
}

// Dropping the record silences a channel at once; the -1 trigger has render_block reset the
// position of active channels on its next pass.
void mix_stop_all() {
  for (auto& ch : MixerChannels) {
    ch.trigger = -1;
    ch.start_offset = 0;
    ch.pitch = 0;
    ch.volume = 0;
    ch.record = nullptr;
  }
}

void mix_render(int16_t* out, int frames) {
  while (frames > 0) {
    int n = std::min(frames, kMixBlockFrames);
    if (!g_tables) {
      std::memset(out, 0, static_cast<size_t>(n) * 4);
    } else {
      render_block(n);
      for (int i = 0; i < 2 * n; ++i) {
        out[i] = static_cast<int16_t>(std::clamp(g_tables->acc[i], -32768, 32767));
        g_tables->acc[i] = 0;
      }
    }
    out += 2 * n;
    frames -= n;
  }
}

// Turns a positive trigger into a playing record. A number outside the library, an empty record,
// or an offset at or past the end of an unlooped sample leaves the channel idle.
void mix_channel_start(int c) {
  MixerChannel& ch = MixerChannels[c];
  const SampleRecord* r = samplelib_get(static_cast<uint32_t>(ch.trigger - 1));
  ch.record = nullptr;
  ch.backward = false;
  if (r && !(r->flags & kSampleEmpty)) {
    int64_t pos = static_cast<int64_t>(r->start) + ch.start_offset;
    const int64_t e = r->end, s = r->loop_start, len = e - s;
    const uint8_t loop = r->flags & kLoopTypeMask;
    bool plays = true;
    if (pos >= e) {
      if (loop == 0 || len <= 0) {
        plays = false;
      } else if (loop == kLoopForward) {
        // An offset past the end lands where the loop would have carried it: with a loop from 100
        // to 200, 250 becomes 150.
        pos = s + (pos - s) % len;
      } else {
        int64_t q = pos - s;
        // An odd number of whole loop lengths means the sample is on its way back. With the same
        // loop, 250 gives q = 150, one length, so it starts at 200 - 50 = 150 going backward; 350
        // gives two lengths and starts at 150 going forward.
        if ((q / len) & 1) {
          pos = e - q % len;
          ch.backward = true;
        } else {
          pos = s + q % len;
        }
      }
    }
    if (plays) {
      ch.record = r;
      ch.position = static_cast<uint32_t>(pos);
    }
  }
  if (!ch.record) ch.position = 0;
  ch.fraction = 0;
  ch.trigger = 0;
  ch.start_offset = 0;
}

// Pitch, volume, pan and group gain are left as they were.
void mix_channel_clear(int c) {
  MixerChannel& ch = MixerChannels[c];
  ch.record = nullptr;
  ch.position = 0;
  ch.fraction = 0;
  ch.backward = false;
  ch.trigger = 0;
  ch.start_offset = 0;
}

// ---- sample library ----

bool samplelib_create(uint64_t size, uint32_t count, bool keep_records) {
  SampleLibraryState& L = SampleLibrary;
  uint64_t bytes = size + 6ull * count + 2;
  if (bytes > 0xFFFF0000ull) return false;  // positions are 32-bit
  if (!keep_records && L.records_block) {
    con_printf("SampleLib already created!\n");
    return false;
  }
  auto* data = static_cast<uint8_t*>(mem_alloc_or_die(bytes));
  data[0] = data[1] = 0;
  L.data = data;
  L.capacity = static_cast<uint32_t>(bytes);
  // Samples start after two zero bytes because samplelib_add accepts a loop start up to one frame
  // before the sample, which for the first one must still lie inside the block.
  L.cursor = 2;
  L.count = 0;
  if (keep_records) return true;
  // One block holds both int32 arrays, then the records, so a single free releases them. For 10
  // samples the arrays take 11 * 4 * 2 = 88 bytes and the records begin at offset 88.
  uint64_t arrays = (static_cast<uint64_t>(count) + 1) * 4 * 2;
  auto* block = static_cast<uint8_t*>(mem_alloc_or_die(arrays + static_cast<uint64_t>(count) * sizeof(SampleRecord)));
  std::memset(block, 0, arrays);
  L.records_block = block;
  L.base_volume = reinterpret_cast<int32_t*>(block);
  L.base_pitch = reinterpret_cast<int32_t*>(block + (static_cast<uint64_t>(count) + 1) * 4);
  L.records = reinterpret_cast<SampleRecord*>(block + arrays);
  L.record_capacity = count;
  for (uint32_t i = 0; i < count; ++i) L.records[i] = {0, 0, 0, 0, 0};
  return true;
}

bool samplelib_add_empty() {
  SampleLibraryState& L = SampleLibrary;
  if (!L.data || L.count >= L.record_capacity) return false;
  L.records[L.count++] = {L.cursor, L.cursor, L.cursor, L.cursor, kSampleEmpty};
  return true;
}

// An 8-bit sample of 100 bytes added at cursor 2 gets start 2 and end 101, its guard byte goes to
// 102, and the cursor moves to 103. Data shorter than one frame still uses up a record number, as
// an empty record.
bool samplelib_add(const uint8_t* data, uint32_t length, int64_t loop_start, int64_t loop_end, uint8_t flags) {
  SampleLibraryState& L = SampleLibrary;
  const uint32_t w = (flags & kSample16Bit) ? 2 : 1;
  if (length < w) return samplelib_add_empty();
  if (!L.data || L.count >= L.record_capacity) return false;
  // The sum is made in 64 bits so a huge length cannot wrap round and pass the test.
  if (static_cast<uint64_t>(L.cursor) + length + w > L.capacity) return false;
  const uint32_t start = L.cursor;
  const int64_t n = length - w;  // distance of the last frame from the start
  uint8_t loop = flags & kLoopTypeMask;
  // Loop points outside the sample, or a loop of no length, make no loop.
  if (loop && (loop_start < -static_cast<int64_t>(w) || loop_end > n || loop_end <= loop_start ||
               start + loop_start < 0))
    loop = 0;
  flags = static_cast<uint8_t>((flags & ~kLoopTypeMask) | loop);
  std::memcpy(L.data + start, data, length);
  SampleRecord r;
  r.start = start;
  r.end = static_cast<uint32_t>(start + n);
  r.loop_start = loop ? static_cast<uint32_t>(start + loop_start) : start;
  r.loop_end = loop ? static_cast<uint32_t>(start + loop_end) : r.end;
  r.flags = flags;
  // Guard bytes after the sample let the interpolation read one frame ahead.
  int64_t from = loop == 0 ? r.end : loop == kLoopForward ? r.loop_start : static_cast<int64_t>(r.loop_end) - w;
  from = std::clamp<int64_t>(from, 0, static_cast<int64_t>(start) + length - w);
  // An unlooped sample repeats its last frame, a forward loop takes the frame at the loop start,
  // and a ping-pong loop the one just before its end.
  for (uint32_t i = 0; i < w; ++i) L.data[start + length + i] = L.data[from + i];
  L.cursor = start + length + w;
  L.records[L.count++] = r;
  return true;
}

// Checks against the records added so far, not the capacity. The pointer is good until
// samplelib_free.
const SampleRecord* samplelib_get(uint32_t n) {
  if (!SampleLibrary.records || n >= SampleLibrary.count) return nullptr;
  return &SampleLibrary.records[n];
}

// Playing channels point into the records block, so they must be stopped first. Zeroing the state
// makes samplelib_get return null and lets samplelib_create run again.
void samplelib_free() {
  SampleLibraryState& L = SampleLibrary;
  if (L.data) mem_free(L.data);
  if (L.records_block) mem_free(L.records_block);
  L = {};
}
