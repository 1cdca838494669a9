/*
 * Checks the HAF frame decoder, the file builder and the scene player. The decoder tests turn
 * pixels or hand-packed codes into a frame record, decode it into a guarded buffer, and compare
 * the stop reason, pixel count and picture. The player tests write a scene and its surround into a
 * temporary directory, run haf_play on a virtual clock, and read back what the recording sound
 * functions stored in g_calls. Those recorders also steer a run: they can request a stall or press
 * a key, so the shared globals have to be reset before each player test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "format/haf.h"
#include "menu/haf.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A picture with guard bytes on both sides, so any write outside the
// 64000-byte picture shows up.
struct Output {
  // One guard size serves three zones: before the picture, after it, and after the 768-byte
  // palette. guards_intact walks them with a single index, so they must stay equally long.
  static constexpr size_t kGuard = 4096;
  Bytes buffer = Bytes(kGuard + 64000 + kGuard, 0xEE);
  Bytes palette = Bytes(768 + kGuard, 0xEE);
  uint8_t* picture() { return buffer.data() + kGuard; }
  bool guards_intact() const {
    for (size_t i = 0; i < kGuard; ++i)
      if (buffer[i] != 0xEE || buffer[kGuard + 64000 + i] != 0xEE || palette[768 + i] != 0xEE) return false;
    return true;
  }
};

Bytes test_palette() {
  Bytes p(768);
  // The modulo keeps each palette component in 0..63.
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>((i * 7) % 64);
  return p;
}

// Frame record from raw code-stream bytes: palette, code size, sub-blocks.
Bytes record_from_stream(int min_code_size, const Bytes& stream, bool terminator = true) {
  // The record starts with 768 palette bytes, so the code size lands at offset 768 and the first
  // sub-block count at 769. Other tests rely on these offsets when they damage a record.
  Bytes r = test_palette();
  r.push_back(static_cast<uint8_t>(min_code_size));
  // A sub-block count is one byte, so a stream is split every 255 bytes: 600 bytes become blocks
  // of 255, 255 and 90. An empty stream yields no block, just the terminator.
  for (size_t pos = 0; pos < stream.size(); pos += 255) {
    size_t n = std::min<size_t>(255, stream.size() - pos);
    r.push_back(static_cast<uint8_t>(n));
    r.insert(r.end(), stream.begin() + static_cast<long>(pos), stream.begin() + static_cast<long>(pos + n));
  }
  if (terminator) r.push_back(0);
  return r;
}

// Packs (code, width) pairs least significant bit first, as a hand-made stream.
Bytes pack(const std::vector<std::pair<int, int>>& codes) {
  std::vector<std::pair<unsigned, unsigned>> u;
  for (auto [code, width] : codes) u.push_back({static_cast<unsigned>(code), static_cast<unsigned>(width)});
  return assemble_codes(u);
}

Bytes record_from_pixels(const Bytes& pixels, int m = 8, bool clear_when_full = true) {
  Bytes r = test_palette();
  // The encoder's output already carries the code size byte and the sub-block counts, so it is
  // appended straight after the palette.
  Bytes codes = haf_format::lzw_encode(pixels.data(), pixels.size(), m, clear_when_full);
  r.insert(r.end(), codes.begin(), codes.end());
  return r;
}

bool same(const uint8_t* got, const Bytes& want, size_t n) {
  // An empty vector may return a null data pointer, which memcmp must not be given even for zero
  // bytes, so the zero length is answered first.
  return n == 0 || std::memcmp(got, want.data(), n) == 0;
}

HafDecodeResult decode(const Bytes& record, Output& out) {
  auto dec = std::make_unique<HafDecoder>();
  return haf_decode(*dec, record.data(), static_cast<uint32_t>(record.size()), out.picture(), out.palette.data());
}

Bytes noise(size_t n, int values, unsigned seed) {
  // mt19937 gives the same sequence for the same seed on every platform, so a failing case can be
  // repeated. The modulo limits pixels to 0..values-1, which has to fit the code size used: 4
  // values for m = 2, 32 for m = 5.
  std::mt19937 rng(seed);
  Bytes p(n);
  for (auto& b : p) b = static_cast<uint8_t>(rng() % static_cast<unsigned>(values));
  return p;
}

TEST(HafDecode, RoundTripsEncoderOutput) {
  Bytes gradient(64000);
  // The ramp spans 16 to 255 across a row: column 0 gives 16, and column 319 gives 16 + 319 * 240
  // / 320 = 16 + 239 = 255.
  for (size_t i = 0; i < gradient.size(); ++i) gradient[i] = static_cast<uint8_t>(16 + (i % 320) * 240 / 320);
  struct Case {
    const char* name;
    Bytes pixels;
    int m;
    bool clear_when_full;
  } cases[] = {
      {"empty", {}, 8, true},
      {"one pixel", {42}, 8, true},
      {"all the same (KwKwK runs)", Bytes(64000, 17), 8, true},
      {"gradient", gradient, 8, true},
      {"noise, clears mid-stream", noise(64000, 256, 1), 8, true},
      {"noise, table full at 12 bits", noise(64000, 256, 2), 8, false},
      {"small alphabet, full table", noise(64000, 4, 3), 2, false},
      {"small alphabet, clears", noise(64000, 4, 4), 2, true},
      {"five-bit alphabet", noise(20000, 32, 5), 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes record = record_from_pixels(c.pixels, c.m, c.clear_when_full);
    Output out;
    HafDecodeResult r = decode(record, out);
    EXPECT_EQ(r.stop, HafStop::EndCode);
    // The count must match before the pictures are compared, because the next check uses the
    // expected size as its length.
    ASSERT_EQ(r.pixels, c.pixels.size());
    EXPECT_TRUE(same(out.picture(), c.pixels, c.pixels.size()));
    EXPECT_EQ(0, std::memcmp(out.palette.data(), test_palette().data(), 768));
    EXPECT_TRUE(out.guards_intact());
  }
}

TEST(HafDecode, EncoderClearsOnlyWhenAskedAndStartsWithClear) {
  Bytes pixels = noise(30000, 256, 9);
  // In the encoded bytes, index 0 is the code size and index 1 the first sub-block count, so
  // packed codes begin at index 2. The 9-bit first code therefore takes all of byte 2 and the
  // lowest bit of byte 3.
  Bytes with_clear = haf_format::lzw_encode(pixels.data(), pixels.size(), 8, true);
  Bytes frozen = haf_format::lzw_encode(pixels.data(), pixels.size(), 8, false);
  EXPECT_NE(with_clear, frozen);
  // First code (9 bits) is the clear code 256.
  EXPECT_EQ(with_clear[2] | ((with_clear[3] & 1) << 8), 256);
  // The noise contains values above 15, which four bits cannot hold, so the encoder has to refuse
  // rather than write wrong literals.
  EXPECT_THROW(haf_format::lzw_encode(pixels.data(), pixels.size(), 4), std::invalid_argument);
  EXPECT_THROW(haf_format::lzw_encode(pixels.data(), pixels.size(), 9), std::invalid_argument);
}

// Hand-made streams with m = 2: clear 4, end 5, first free code 6, width 3
// until code 8 is due.
TEST(HafDecode, HandMadeStreams) {
  struct Case {
    const char* name;
    int m;
    // Widths must follow the decoder's table growth. In the first case 2 adds entry 6 and 3 adds
    // entry 7, so 8 is due next and both the literal 0 and the end code are packed in four bits.
    std::vector<std::pair<int, int>> codes;
    // For the KwKwK case, code 6 arrives while 6 is still the next free entry. It means the
    // previous string plus that string's first pixel, so after the literal 1 it adds 1, 1 and the
    // output is 1, 1, 1.
    Bytes expected;
    // Pixels decoded before an error are kept and counted: code 7 arriving while 6 is next stops
    // with CodeAboveNext, but the earlier 1 remains. A bad code size stops before any pixel.
    HafStop stop;
  } cases[] = {
      {"literals only", 2, {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}, {5, 4}}, {1, 2, 3, 0}, HafStop::EndCode},
      {"KwKwK: code equal to the next free code", 2, {{4, 3}, {1, 3}, {6, 3}, {5, 3}}, {1, 1, 1}, HafStop::EndCode},
      {"table entry reused", 2, {{4, 3}, {2, 3}, {3, 3}, {6, 3}, {5, 4}}, {2, 3, 2, 3}, HafStop::EndCode},
      {"clear mid-stream", 2, {{4, 3}, {1, 3}, {2, 3}, {4, 3}, {3, 3}, {3, 3}, {6, 3}, {5, 4}},
       {1, 2, 3, 3, 3, 3}, HafStop::EndCode},
      {"code above the next free code", 2, {{4, 3}, {1, 3}, {7, 3}, {2, 3}, {5, 3}}, {1}, HafStop::CodeAboveNext},
      {"no leading clear", 2, {{1, 3}, {2, 3}, {5, 3}}, {}, HafStop::NoLeadingClear},
      {"first code after clear not a literal", 2, {{4, 3}, {6, 3}, {5, 3}}, {}, HafStop::BadFirstCode},
      {"first code after a later clear not a literal", 2, {{4, 3}, {1, 3}, {4, 3}, {7, 3}, {5, 3}}, {1},
       HafStop::BadFirstCode},
      {"stream ends without end code", 2, {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}}, {1, 2, 3, 0}, HafStop::OutOfData},
      {"code size 1", 1, {{2, 2}, {1, 2}, {3, 2}}, {}, HafStop::BadCodeSize},
      {"code size 9", 9, {{512, 10}, {1, 10}, {513, 10}}, {}, HafStop::BadCodeSize},
      {"code size 0", 0, {{1, 1}}, {}, HafStop::BadCodeSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Output out;
    HafDecodeResult r = decode(record_from_stream(c.m, pack(c.codes)), out);
    EXPECT_EQ(r.stop, c.stop);
    ASSERT_EQ(r.pixels, c.expected.size());
    EXPECT_TRUE(same(out.picture(), c.expected, c.expected.size()));
    EXPECT_TRUE(out.guards_intact());
  }
}

TEST(HafDecode, BadSubBlocksStopWithoutReadingPastTheRecord) {
  Bytes pixels = noise(4000, 256, 11);
  Bytes good = record_from_pixels(pixels);
  struct Case {
    const char* name;
    Bytes record;
  } cases[] = {
      {"count runs past the record", [&] {
         Bytes r = good;
         r.erase(r.end() - 40, r.end());  // cut inside a later sub-block
         return r;
       }()},
      {"first count past the record", [&] {
         Bytes r = test_palette();
         // The count promises 200 bytes while only two follow.
         r.insert(r.end(), {8, 200, 0x00, 0x01});
         return r;
       }()},
      {"terminator before the end code", [&] {
         Bytes r = good;
         // The palette fills 0..767, the code size is at 768, the first count of 255 at 769 and
         // its data at 770..1024, so the second count sits at 1025 = 769 + 256. A zero there reads
         // as the terminator and leaves the decoder with one sub-block.
         r[769 + 256] = 0;  // the second count byte
         return r;
       }()},
      {"no sub-blocks at all", [&] {
         Bytes r = test_palette();
         r.push_back(8);
         return r;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Copy into an exact-size heap block so a read past it is caught by ASan.
    auto exact = std::make_unique<uint8_t[]>(c.record.size());
    std::memcpy(exact.get(), c.record.data(), c.record.size());
    Output out;
    auto dec = std::make_unique<HafDecoder>();
    HafDecodeResult r = haf_decode(*dec, exact.get(), static_cast<uint32_t>(c.record.size()), out.picture(),
                                   out.palette.data());
    EXPECT_EQ(r.stop, HafStop::OutOfData);
    EXPECT_LT(r.pixels, pixels.size());
    // Whatever was decoded before the data ran out must be a correct prefix of the picture, not
    // merely a smaller count.
    EXPECT_TRUE(same(out.picture(), pixels, r.pixels));
    EXPECT_TRUE(out.guards_intact());
  }
  Output out;
  // A record of exactly 768 bytes has a palette but no code size byte, so there is nothing to
  // decode.
  Bytes short_record(768, 1);
  EXPECT_EQ(decode(short_record, out).pixels, 0u);
  EXPECT_TRUE(out.guards_intact());
}

TEST(HafDecode, OutputIsCutAt64000Pixels) {
  // The constant picture makes one string straddle the limit. LZW codes such a run as strings of
  // 1, 2, 3 and so on pixels; the first 357 cover 63903, so the 358-pixel string after them must
  // be cut partway.
  for (const Bytes& pixels : {noise(70000, 256, 21), Bytes(90000, 3)}) {
    Output out;
    HafDecodeResult r = decode(record_from_pixels(pixels), out);
    // Reaching the limit does not stop decoding: the codes are still followed to the end code,
    // while the pixel count stays at 64000.
    EXPECT_EQ(r.stop, HafStop::EndCode);
    EXPECT_EQ(r.pixels, 64000u);
    EXPECT_EQ(0, std::memcmp(out.picture(), pixels.data(), 64000));
    EXPECT_TRUE(out.guards_intact());
  }
}

TEST(HafFormat, FileLayout) {
  haf_format::Frame a{test_palette(), Bytes(640, 20), 3, 0};
  haf_format::Frame b{test_palette(), Bytes(320, 21), 0, 7};
  Bytes file = haf_format::build({a, b});
  EXPECT_EQ(file[0] | (file[1] << 8), 2);
  EXPECT_EQ(file[2], 0);  // effects
  EXPECT_EQ(file[3], 7);
  EXPECT_EQ(file[4], 3);  // delays
  EXPECT_EQ(file[5], 0);
  // With two frames the header is 2 count bytes, 2 effects and 2 delays, so the first record's
  // length is at offset 6 and its data at 8. Numbers are stored low byte first.
  size_t len_a = file[6] | (file[7] << 8);
  Bytes data_a = haf_format::frame_data(a);
  ASSERT_EQ(len_a, data_a.size());
  EXPECT_EQ(0, std::memcmp(file.data() + 8, data_a.data(), len_a));
  size_t at_b = 8 + len_a;
  size_t len_b = file[at_b] | (file[at_b + 1] << 8);
  // The last record must end the file exactly, with no trailer.
  EXPECT_EQ(file.size(), at_b + 2 + len_b);
  EXPECT_THROW(haf_format::frame_data({Bytes(767), Bytes(10), 1, 0}), std::invalid_argument);
}

}  // namespace

// ---------------------------------------------------------------------------
// The player, on the virtual clock with its sound calls recorded.

#include <SDL.h>

#include <fstream>
#include <string>

#include "core/clock.h"
#include "core/heap.h"
#include "core/keyboard.h"
#include "core/timer.h"
#include "core/video.h"
#include "format/bpa.h"
#include "format/bpk.h"

namespace {

// One recorded sound call. Play calls fill the numeric fields, the tick and the three colours; the
// other recorders put everything into the text. The colours are read during the call, which lets a
// test see the palette that was active when a frame's effect sounded, even though the scene later
// fades to black.
struct SoundCall {
  std::string what;
  int slot = 0, sample = 0;
  uint32_t offset = 0, volume = 0, pitch = 0, pan = 0;
  int32_t tick = 0;
  uint8_t colour16[3] = {}, colour255[3] = {}, colour0[3] = {};
};
std::vector<SoundCall> g_calls;
int g_stall_ms = 0;          // time the next poll will take
bool g_stall_after_effect = false;
size_t g_key_after_plays = 0;  // press Space once this many effects were heard

void rec_load(int mk, const char* m, int ek, const char* e, int slots) {
  g_calls.push_back({std::string("load ") + std::to_string(mk) + " " + m + " " + std::to_string(ek) + " " + e + " " +
                     std::to_string(slots)});
}
int rec_rate(int r) {
  g_calls.push_back({"rate " + std::to_string(r)});
  return r;
}
void rec_start() { g_calls.push_back({"start"}); }
int rec_play(int slot, int sample, uint32_t offset, uint32_t volume, uint32_t pitch, uint32_t pan) {
  SoundCall c{"play", slot, sample, offset, volume, pitch, pan, timer_counter()};
  vid_get_color(c.colour16, 16);
  vid_get_color(c.colour255, 255);
  vid_get_color(c.colour0, 0);
  // The call is stored before plays are counted, so the count includes this one and a key set for
  // 2 is pressed during the second effect.
  g_calls.push_back(c);
  if (g_stall_after_effect) g_stall_ms = 140;
  size_t heard = 0;
  for (const auto& k : g_calls) heard += k.what == "play";
  // Equality, not at least, means the key goes down once. It stays down until the test releases
  // it.
  if (g_key_after_plays != 0 && heard == g_key_after_plays) kbd_on_key_down(SDL_SCANCODE_SPACE);
  return slot;
}
void rec_stop(int slot) { g_calls.push_back({"stop " + std::to_string(slot)}); }
const HafSoundOps kRecorder = {rec_load, rec_rate, rec_start, rec_play, rec_stop};

VirtualClock* g_clock = nullptr;
// Runs inside every timer poll: a pending stall makes that poll take its time.
void stall_hook() {
  // The clock pointer is null outside the player fixture. Clearing the stall after the advance
  // makes one request delay one poll only.
  if (g_stall_ms > 0 && g_clock) {
    g_clock->advance(static_cast<uint32_t>(g_stall_ms));
    g_stall_ms = 0;
  }
}

std::vector<SoundCall> plays() {
  std::vector<SoundCall> out;
  for (const auto& c : g_calls)
    if (c.what == "play") out.push_back(c);
  return out;
}

Bytes frame_palette(int seed) {
  Bytes p(768);
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>((i + static_cast<size_t>(seed) * 5) % 64);
  return p;
}

// A 320x120 picture whose every row is its own value, so rows can be told apart.
Bytes row_picture(int base) {
  // Values stay in 16..215, while the surround uses 0..15, so a picture pixel can never pass for a
  // surround pixel. With base 0, row 0 is 16 and row 119 is 135.
  Bytes px(320 * 120);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(16 + (base + i / 320) % 200);
  return px;
}

// Sets up the heap, the virtual clock, the recorder and the surround archive for each scene.
// TearDown detaches the hooks and the clock source while the clock member still exists, since they
// point into the fixture and the next test gets a new one.
class HafPlay : public DummyVideoTest {
 protected:
  void SetUp() override {
    mem_init();
    timer_reset_for_tests();
    g_clock = &clock;
    clock_set_source(&clock);
    sys_set_pump_hook(stall_hook);
    haf_set_sound_ops(&kRecorder);
    g_calls.clear();
    g_stall_ms = 0;
    g_stall_after_effect = false;
    g_key_after_plays = 0;
    // Scancodes left by an earlier test are drained here, because a pending key would end a
    // skippable scene at once.
    while (kbd_take_scancode() != 0) {
    }
    write_surround();
  }
  void TearDown() override {
    haf_set_sound_ops(nullptr);
    sys_set_pump_hook(nullptr);
    clock_set_source(nullptr);
    g_clock = nullptr;
    timer_reset_for_tests();
    mem_free_all();
  }
  void write_surround() {
    surround_palette = Bytes(768);
    // Only the first component of the first 16 colours is set, from 0 to 60 in steps of 4; the
    // rest of the palette stays zero.
    for (int i = 0; i < 16; ++i) surround_palette[static_cast<size_t>(i) * 3] = static_cast<uint8_t>(i * 4);
    surround = Bytes(64000);
    for (size_t i = 0; i < surround.size(); ++i) surround[i] = static_cast<uint8_t>((i / 320) % 16);
    // The surround is stored as 768 palette bytes followed by 64000 pixels, compressed as one
    // entry inside the archive.
    Bytes plain = surround_palette;
    plain.insert(plain.end(), surround.begin(), surround.end());
    bpa_format::Writer w;
    w.add("FRAMES.BPK", bpk_format::encode(plain));
    write_file("MENU.BPA", w.image());
  }
  void write_file(const std::string& name, const Bytes& data) {
    // Opening truncates an existing file, so loops can rewrite the same scene. The stream closes
    // when the function returns, so the data is on disk before playback opens it.
    std::ofstream out(dir.path() / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  void write_scene(const std::vector<haf_format::Frame>& frames) { write_file("CUT.HAF", haf_format::build(frames)); }
  void play(int skippable = 1, int height = 120, int music_kind = 1) {
    // The file is written as CUT.HAF but requested in lower case, so on a case-sensitive file
    // system the lookup has to ignore case.
    haf_play("cut.haf", music_kind, "tr0-mus.cmf", 2, "sanim-e.cmf", skippable, height);
  }
  static haf_format::Frame frame(int delay, int effect, int seed = 0) {
    return {frame_palette(seed), row_picture(seed), static_cast<uint8_t>(delay), static_cast<uint8_t>(effect)};
  }
  bool screen_rows_equal(int screen_row, const uint8_t* src, int rows) const {
    return std::memcmp(ScreenBuffer320 + screen_row * 320, src, static_cast<size_t>(rows) * 320) == 0;
  }

  VirtualClock clock{1000, 1};
  TempDir dir;
  // Declared after dir because its initialiser needs the path. Members are destroyed in reverse
  // order, so this one goes before the directory object.
  ScopedCwd cwd{dir.path()};
  ExitTrap trap;
  Bytes surround_palette, surround;
};

TEST_F(HafPlay, DelaysCountFromTheStartOfReadingAndZeroStillTakesATick) {
  const int delays[] = {0, 0, 3, 5, 1, 0, 10};
  std::vector<haf_format::Frame> frames;
  for (int d : delays) frames.push_back(frame(d, 9));
  write_scene(frames);
  play();
  auto p = plays();
  ASSERT_EQ(p.size(), 7u);
  // A delay is the gap before its own frame: frame 2 has delay 3 and sounds three ticks after
  // frame 1. Frame 0 has no predecessor, so the loop starts at 1.
  for (size_t i = 1; i < p.size(); ++i)
    EXPECT_EQ(p[i].tick - p[i - 1].tick, std::max(1, delays[i])) << "frame " << i;
  const std::string& out = trap.output();
  EXPECT_NE(out.find("[Vrumm.CINEM] HAF: cut.haf\n"), std::string::npos);
  // The logged length is the plain sum of the delays, 0 + 0 + 3 + 5 + 1 + 0 + 10 = 19, without the
  // extra ticks taken by zero delays. At 70 ticks a second that is 0.27 s.
  EXPECT_NE(out.find("[Vrumm.CINEM] Frames: 7, Length: 19 [0.27s]\n"), std::string::npos);
  EXPECT_NE(out.find("[Vrumm.CINEM] Real playing time: "), std::string::npos);
}

TEST_F(HafPlay, LateFrameIsShownOneTickAfterItIsReady) {
  write_scene({frame(2, 9), frame(2, 9), frame(2, 9)});
  g_stall_after_effect = true;  // the poll after each display takes ten periods
  play(0);
  auto p = plays();
  ASSERT_EQ(p.size(), 3u);
  // The stall falls inside the read of the next frame: its delay of 2 has long
  // passed, so it shows on the tick after the one the stall ended in.
  EXPECT_EQ(p[1].tick - p[0].tick, 11);
  EXPECT_EQ(p[2].tick - p[1].tick, 11);
}

TEST_F(HafPlay, EffectsCycleThroughSixSlotsAtFullVolume) {
  std::vector<haf_format::Frame> frames;
  // Effect 0 means no sound, so nine frames give eight plays. The silent frame does not use up a
  // slot: sample 12 plays in slot 3 and sample 14 in slot 4.
  for (int i = 0; i < 9; ++i) frames.push_back(frame(1, i == 3 ? 0 : 10 + i));
  write_scene(frames);
  play();
  auto p = plays();
  ASSERT_EQ(p.size(), 8u);
  const int slots[] = {1, 2, 3, 4, 5, 6, 1, 2};
  const int samples[] = {10, 11, 12, 14, 15, 16, 17, 18};
  for (size_t i = 0; i < p.size(); ++i) {
    EXPECT_EQ(p[i].slot, slots[i]) << i;
    EXPECT_EQ(p[i].sample, samples[i]) << i;
    EXPECT_EQ(p[i].offset, 0u);
    EXPECT_EQ(p[i].volume, 0x10000u);
    EXPECT_EQ(p[i].pitch, 0x10000u);
    EXPECT_EQ(p[i].pan, 0x8000u);
  }
  std::vector<std::string> rest;
  for (const auto& c : g_calls)
    if (c.what != "play") rest.push_back(c.what);
  std::vector<std::string> expected = {"load 1 tr0-mus.cmf 2 sanim-e.cmf 6", "rate 22050", "start", "stop 1",
                                       "stop 2", "stop 3", "stop 4", "stop 5", "stop 6"};
  EXPECT_EQ(rest, expected);
}

TEST_F(HafPlay, MusicKindZeroPlaysSilently) {
  write_scene({frame(1, 0)});
  play(1, 120, 0);
  // A position of 0 means the text begins with "stop". Stops are allowed even without music, but a
  // load, rate, start or play call fails the test.
  for (const auto& c : g_calls) EXPECT_EQ(c.what.rfind("stop", 0), 0u) << c.what;
}

TEST_F(HafPlay, FramePaletteAndSurroundColoursAndBlackAtTheEnd) {
  // The effect is needed so that rec_play samples the colours while the frame is showing.
  write_scene({frame(1, 5, 3)});
  timer_set_rate(60, 0);  // the menus' rate; the scene leaves its own 70 in place
  play();
  EXPECT_EQ(timer_rate(), 70);
  auto p = plays();
  ASSERT_EQ(p.size(), 1u);
  Bytes pal = frame_palette(3);
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(p[0].colour16[j], pal[16 * 3 + j]);
    EXPECT_EQ(p[0].colour255[j], pal[255 * 3 + j]);
    // Colour 0 must come from the surround: its first entry is 0, 0, 0, whereas the frame's
    // palette would give 15, 16, 17 for seed 3.
    EXPECT_EQ(p[0].colour0[j], surround_palette[j]);
  }
  // Starting from ones makes the check fail if the call writes nothing.
  uint8_t c[3] = {1, 1, 1};
  vid_get_color(c, 200);
  EXPECT_EQ(c[0] | c[1] | c[2], 0);
  EXPECT_EQ(vid_mode(), 1);
}

TEST_F(HafPlay, ZeroFramesShowsTheSurroundAndLogsZeroLength) {
  write_scene({});
  play();
  EXPECT_TRUE(plays().empty());
  const std::string& out = trap.output();
  EXPECT_NE(out.find("[Vrumm.CINEM] Frames: 0, Length: 0 [0.00s]\n"), std::string::npos);
  EXPECT_NE(out.find("[Vrumm.CINEM] Real playing time: 0.0"), std::string::npos);
  EXPECT_TRUE(screen_rows_equal(0, surround.data(), 200));
}

TEST_F(HafPlay, KeyBeforeTheFirstFrameSkipsTheWholeScene) {
  write_scene({frame(1, 5), frame(1, 6)});
  kbd_on_key_down(SDL_SCANCODE_SPACE);
  play();
  kbd_on_key_up(SDL_SCANCODE_SPACE);
  EXPECT_TRUE(plays().empty());
  EXPECT_EQ(trap.output().find("Real playing time"), std::string::npos);
  // Rows 40 to 159 are where the picture would go, so finding the surround there shows that no
  // frame was drawn.
  EXPECT_TRUE(screen_rows_equal(40, surround.data() + 40 * 320, 120));

  // Not skippable: the key is left alone and every frame plays.
  g_calls.clear();
  kbd_on_key_down(SDL_SCANCODE_SPACE);
  play(0);
  kbd_on_key_up(SDL_SCANCODE_SPACE);
  EXPECT_EQ(plays().size(), 2u);
}

TEST_F(HafPlay, KeyDuringTheSceneEndsItBeforeTheNextFrame) {
  write_scene({frame(1, 5), frame(1, 6), frame(1, 7), frame(1, 8)});
  g_key_after_plays = 2;
  play();
  kbd_on_key_up(SDL_SCANCODE_SPACE);
  EXPECT_EQ(plays().size(), 2u);
  EXPECT_EQ(trap.output().find("Real playing time"), std::string::npos);
}

TEST_F(HafPlay, LetterboxHeights) {
  Bytes picture = row_picture(7);
  struct Case {
    // Heights above 120 are limited to 120, and smaller ones show the middle of the picture. The
    // first row is (120 - height) / 2 and lands 40 rows lower on screen: 80 gives rows 20 and 60,
    // and 1 gives 59 and 99.
    int height, picture_row, screen_row, rows;
  } cases[] = {{120, 0, 40, 120}, {200, 0, 40, 120}, {80, 20, 60, 80}, {1, 59, 99, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    write_scene({frame(1, 0, 7)});
    play(1, c.height);
    EXPECT_TRUE(screen_rows_equal(c.screen_row, picture.data() + c.picture_row * 320, c.rows));
    EXPECT_TRUE(screen_rows_equal(0, surround.data(), c.screen_row));
    int after = c.screen_row + c.rows;
    EXPECT_TRUE(screen_rows_equal(after, surround.data() + after * 320, 200 - after));
  }
}

// Frame records written by hand: {length, data} after the header.
Bytes scene_with_records(const std::vector<Bytes>& records, const std::vector<uint8_t>& effects) {
  // The header is a two-byte count, then one effect and one delay per record. Only the low count
  // byte is written, so at most 255 records fit; each delay is 1.
  Bytes out(2 + 2 * records.size(), 0);
  out[0] = static_cast<uint8_t>(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    out[2 + i] = effects[i];
    out[2 + records.size() + i] = 1;
  }
  for (const Bytes& r : records) {
    out.push_back(static_cast<uint8_t>(r.size()));
    out.push_back(static_cast<uint8_t>(r.size() >> 8));
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

TEST_F(HafPlay, DamagedFilesEndOrRealignWithoutHarm) {
  Bytes good = haf_format::frame_data(frame(1, 0, 1));
  Bytes oversized = good;
  // 64500 still fits the 16-bit length field, so the record is over-long for the player but
  // correctly described in the file.
  oversized.resize(64500, 0xAB);  // junk after the code stream, past the 64000 cut
  Bytes tiny(700, 0);
  struct Case {
    const char* name;
    Bytes file;
    std::vector<int> samples_heard;
  } cases[] = {
      {"over-long record is cut and the next one stays aligned",
       scene_with_records({oversized, good, good}, {1, 2, 3}), {1, 2, 3}},
      {"record shorter than a palette ends playback", scene_with_records({good, tiny, good}, {1, 2, 3}), {1}},
      {"file cut inside a record ends playback",
       [&] {
         Bytes f = scene_with_records({good, good, good}, {1, 2, 3});
         f.erase(f.end() - 100, f.end());
         return f;
       }(),
       {1, 2}},
      {"header claims more frames than the file holds",
       [&] {
         Bytes f = scene_with_records({good}, {1});
         // A count of 200 implies a header of 2 + 2 * 200 = 402 bytes, so the first length would
         // be read from inside the only record's palette, and no effect is heard.
         f[0] = 200;
         return f;
       }(),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls.clear();
    write_file("CUT.HAF", c.file);
    // The block count is compared around each run, so a playback that ends early must still
    // release everything it allocated.
    int before = mem_live_blocks();
    play();
    std::vector<int> heard;
    for (const auto& p : plays()) heard.push_back(p.sample);
    EXPECT_EQ(heard, c.samples_heard);
    EXPECT_EQ(mem_live_blocks(), before);
  }
}

TEST_F(HafPlay, MissingFileStillLoadsSoundAndSwitchesScreen) {
  int before = mem_live_blocks();
  haf_play("nothere.haf", 1, "tr0-mus.cmf", 2, "endani-e.cmf", 1, 120);
  EXPECT_EQ(trap.output(), "");
  EXPECT_EQ(vid_mode(), 1);
  // At least three calls must exist before the first is indexed; otherwise the test would read an
  // empty vector.
  ASSERT_GE(g_calls.size(), 3u);
  EXPECT_EQ(g_calls[0].what, "load 1 tr0-mus.cmf 2 endani-e.cmf 6");
  EXPECT_EQ(mem_live_blocks(), before);
}

}  // namespace
