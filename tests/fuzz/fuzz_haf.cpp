// The cut-scene player on animation files held in memory: its own header
// reading, record reading, decoding and frame loop, on the virtual clock. The
// file is the input as it stands, or patches to a small valid file built
// with our writer, so that the frame loop is reached at once. A budget of
// wait steps bounds each run: once it is spent, a key press skips the rest of
// the scene as a player's would. Before that, the input goes straight into
// the decoder as one frame record.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/clock.h"
#include "core/console.h"
#include "core/files.h"
#include "core/heap.h"
#include "core/keyboard.h"
#include "format/bpa.h"
#include "format/bpk.h"
#include "format/bytes.h"
#include "format/haf.h"
#include "menu/haf.h"

namespace {

struct Exited {};
void quiet(const char*, size_t) {}
void throw_exit(int) { throw Exited{}; }

struct Buffers {
  HafDecoder decoder;
  uint8_t picture[64000];
  uint8_t palette[768];
};

constexpr int kWaitBudget = 4000;  // some 280 ticks of frames and delays
int g_waits = 0;
void spend_wait() {
  if (++g_waits == kWaitBudget) kbd_on_key_down(SDL_SCANCODE_ESCAPE);
}

// The menu archive's surround picture, which the player shows around the frames.
const std::vector<uint8_t>& menu_archive() {
  static const std::vector<uint8_t> image = [] {
    std::vector<uint8_t> surround(768 + 64000);
    for (size_t i = 0; i < surround.size(); ++i) surround[i] = static_cast<uint8_t>(i % 64);
    bpa_format::Writer w;
    w.add("FRAMES.BPK", bpk_format::encode(surround));
    return w.image();
  }();
  return image;
}

const std::vector<uint8_t>& base_file() {
  static const std::vector<uint8_t> image = [] {
    std::vector<haf_format::Frame> frames(3);
    for (size_t f = 0; f < frames.size(); ++f) {
      frames[f].palette.assign(768, static_cast<uint8_t>(10 * f));
      for (size_t i = 0; i < 320 * 30; ++i) frames[f].pixels.push_back(static_cast<uint8_t>((i / 7 + f * 31) % 256));
      frames[f].delay = static_cast<uint8_t>(f * 2);
      frames[f].effect = static_cast<uint8_t>(f == 1 ? 2 : 0);
    }
    return haf_format::build(frames);
  }();
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto buffers = std::make_unique<Buffers>();
  static VirtualClock clock(1000, 1);
  static bool once = [] {
    kbd_init_scanmap();
    return true;
  }();
  (void)once;
  console_set_sink(quiet);
  sys_set_exit_hook(throw_exit);

  // Exact-size copy so that any read past the record is caught.
  std::vector<uint8_t> record(data, data + (size < 64000 ? size : 64000));
  HafDecodeResult r = haf_decode(buffers->decoder, record.data(), static_cast<uint32_t>(record.size()),
                                 buffers->picture, buffers->palette);
  if (r.pixels > 64000) __builtin_trap();

  files_set_memory_image("MENU.BPA", menu_archive().data(), menu_archive().size());
  std::vector<uint8_t> file;
  if (size > 0 && (data[0] & 1)) {
    // (offset, value) patches: a 16-bit offset, then the byte.
    file = base_file();
    for (size_t i = 1; i + 2 < size; i += 3) file[bytes::get_u16le(data + i) % file.size()] = data[i + 2];
  } else if (size > 0) {
    file.assign(data + 1, data + size);
  }
  files_set_memory_image("ANIM/FUZZ.HAF", file.data(), file.size());
  clock_set_source(&clock);
  mem_init();
  g_waits = 0;
  kbd_take_scancode();
  sys_set_pump_hook(spend_wait);
  // No file, however bad, ends the game, and the player frees what it took.
  try {
    haf_play("anim/fuzz.haf", 0, nullptr, 0, nullptr, 1, 120);
  } catch (const Exited&) {
    __builtin_trap();
  }
  if (mem_live_blocks() != 0) __builtin_trap();
  sys_set_pump_hook(nullptr);
  kbd_on_key_up(SDL_SCANCODE_ESCAPE);
  kbd_take_scancode();
  mem_free_all();
  files_clear_memory_images();
  return 0;
}
