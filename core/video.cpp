/*
 * Drawing code writes palette indices into two plain byte arrays; SDL surfaces wrap them, and a
 * present converts the chosen one through its palette into a streaming texture and shows it.
 * vid_init has to run before a mode is chosen, because choosing one copies the surface and texture
 * pointers of that moment. The vesa functions move 640x480 pixels through 64 KiB banks of the same
 * array, and their result reaches the window only at the next present.
 */
#include "core/video.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

uint8_t ScreenBuffer320[kScreen320Bytes];
uint8_t ScreenBuffer640[kScreen640Bytes];
uint8_t* BankWindow = ScreenBuffer640;
uint8_t* DrawTarget = nullptr;
uint8_t* SecondBuffer = nullptr;
uint8_t* MenuBackBuffer = nullptr;
uint8_t* SaveBuffer = nullptr;

namespace {

// The 307200-byte screen spans banks 0 to 4: four full ones make 262144 bytes, and the last holds
// the other 45056.
constexpr int kBankBytes = 65536;

// current and current_texture only borrow one of the surface and texture pairs, so shutdown frees
// the pairs and not these. The default values are also the state shutdown returns to.
struct VideoState {
  int mode = 0;
  SDL_Surface* surface320 = nullptr;
  SDL_Surface* surface640 = nullptr;
  SDL_Surface* current = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  // One streaming texture per screen, made with the renderer and updated in
  // place by every present.
  SDL_Texture* texture320 = nullptr;
  SDL_Texture* texture640 = nullptr;
  SDL_Texture* current_texture = nullptr;
  uint32_t texture_format = SDL_PIXELFORMAT_UNKNOWN;
  bool shown = false;
} g_video;

int g_bank = 0;

// The surface borrows the pixel array, so freeing it leaves the array alone; the pitch equals the
// width because a pixel is one byte.
SDL_Surface* make_surface(uint8_t* pixels, int w, int h) {
  return SDL_CreateRGBSurfaceFrom(pixels, w, h, 8, w, 0, 0, 0, 0);
}

void choose_mode(SDL_Surface* surface, SDL_Texture* texture, int w, int h, int mode) {
  if (g_video.mode == mode) return;
  g_video.current = surface;
  g_video.current_texture = texture;
  // The renderer fits this size into the window and keeps its shape: 320x200 in a 1024x768 window
  // grows 3.2 times to 1024x640, with bars above and below.
  if (g_video.renderer) SDL_RenderSetLogicalSize(g_video.renderer, w, h);
  if (g_video.window && !g_video.shown) {
    SDL_ShowWindow(g_video.window);
    g_video.shown = true;
  }
  g_video.mode = mode;
}

// Every write through the bank window lands inside the 307200-byte screen.
void bank_copy(int bank, int window_offset, const uint8_t* src, int n) {
  long start = static_cast<long>(bank) * kBankBytes + window_offset;
  if (start < 0 || start >= kScreen640Bytes || n <= 0) return;
  // A copy that starts on the screen but runs past its end is cut: bank 4 at offset 45000 has room
  // for 56 bytes.
  long len = std::min<long>(n, kScreen640Bytes - start);
  std::memcpy(ScreenBuffer640 + start, src, static_cast<size_t>(len));
}

// The window's own pixel format where the renderer takes it, so that showing
// a frame is a plain scaled copy with no conversion of its own.
uint32_t texture_format() {
  uint32_t window = SDL_GetWindowPixelFormat(g_video.window);
  SDL_RendererInfo info{};
  // update_texture wraps the texture memory as 32-bit pixels, so only a four-byte format will do.
  if (SDL_BYTESPERPIXEL(window) == 4 && !SDL_ISPIXELFORMAT_INDEXED(window) && !SDL_ISPIXELFORMAT_FOURCC(window) &&
      SDL_GetRendererInfo(g_video.renderer, &info) == 0)
    for (uint32_t i = 0; i < info.num_texture_formats; ++i)
      if (info.texture_formats[i] == window) return window;
  return SDL_PIXELFORMAT_ARGB8888;
}

SDL_Texture* make_texture(uint32_t format, int w, int h) {
  SDL_Texture* t = SDL_CreateTexture(g_video.renderer, format, SDL_TEXTUREACCESS_STREAMING, w, h);
  // Every pixel is opaque: a plain copy, never a blend.
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
  return t;
}

void make_textures() {
  g_video.texture_format = texture_format();
  g_video.texture320 = make_texture(g_video.texture_format, 320, 200);
  g_video.texture640 = make_texture(g_video.texture_format, 640, 480);
}

// Converts the 8-bit screen through its palette straight into the texture's
// memory, with SDL's own blitter (fast in every build of the game).
bool update_texture(SDL_Texture* texture, SDL_Surface* surface) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormatFrom(pixels, surface->w, surface->h, 32, pitch,
                                                           g_video.texture_format);
  bool ok = target && SDL_BlitSurface(surface, nullptr, target, nullptr) == 0;
  // SDL accepts a null surface here, and the unlock has to follow a successful lock even when the
  // blit failed.
  SDL_FreeSurface(target);
  SDL_UnlockTexture(texture);
  return ok;
}

}  // namespace

void vid_init() {
  SDL_ShowCursor(SDL_DISABLE);
  SDL_DisableScreenSaver();
  if (!g_video.surface320) g_video.surface320 = make_surface(ScreenBuffer320, 320, 200);
  if (!g_video.surface640) g_video.surface640 = make_surface(ScreenBuffer640, 640, 480);
  if (!g_video.window)
    g_video.window = SDL_CreateWindow("Vrumm / Open Source Engine / Ruinway [1996]", SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, 1024, 768, SDL_WINDOW_HIDDEN);
  if (!g_video.renderer && g_video.window) {
    // SDL reads this hint when a texture is created, so it has to be set before make_textures.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "2");
    g_video.renderer = SDL_CreateRenderer(g_video.window, -1, SDL_RENDERER_ACCELERATED);
    // Without a GPU (a virtual display, a headless machine) the software renderer still shows the game.
    if (!g_video.renderer) g_video.renderer = SDL_CreateRenderer(g_video.window, -1, SDL_RENDERER_SOFTWARE);
    if (g_video.renderer) make_textures();
  }
}

void vid_shutdown() {
  if (g_video.surface320) SDL_FreeSurface(g_video.surface320);
  if (g_video.surface640) SDL_FreeSurface(g_video.surface640);
  // Textures go before the renderer that made them, and the renderer before its window.
  if (g_video.texture320) SDL_DestroyTexture(g_video.texture320);
  if (g_video.texture640) SDL_DestroyTexture(g_video.texture640);
  if (g_video.renderer) SDL_DestroyRenderer(g_video.renderer);
  if (g_video.window) SDL_DestroyWindow(g_video.window);
  g_video = VideoState{};
}

void vid_mode_640x480() { choose_mode(g_video.surface640, g_video.texture640, 640, 480, 2); }
void vid_mode_320x200() { choose_mode(g_video.surface320, g_video.texture320, 320, 200, 1); }
// Only the mode number is cleared: the window stays open, but presents and palette calls do
// nothing until a mode is chosen again.
void vid_mode_off() { g_video.mode = 0; }
int vid_mode() { return g_video.mode; }
SDL_Renderer* vid_renderer() { return g_video.renderer; }
bool vid_window_shown() { return g_video.shown; }

void vid_present() {
  if (g_video.mode == 0 || !g_video.current_texture || !g_video.current) return;
  if (!update_texture(g_video.current_texture, g_video.current)) return;
  SDL_RenderCopy(g_video.renderer, g_video.current_texture, nullptr, nullptr);
  SDL_RenderPresent(g_video.renderer);
}

void vid_flip() { vid_present(); }

void vid_set_color(int blue, int green, int red, int index) {
  if (g_video.mode == 0 || !g_video.current || index < 0 || index > 255) return;
  // Six-bit levels become eight-bit ones by repeating the top two bits at the bottom: 63 gives 252
  // | 3 = 255 and 32 gives 128 | 2 = 130. Dividing by 4 in vid_get_color returns 63 and 32 again.
  auto widen = [](int c) { return static_cast<Uint8>(((c & 63) * 4) | ((c & 63) / 16)); };
  SDL_Color c{widen(red), widen(green), widen(blue), 255};
  SDL_SetPaletteColors(g_video.current->format->palette, &c, index, 1);
}

void vid_get_color(uint8_t out_rgb[3], int index) {
  if (g_video.mode == 0 || !g_video.current || index < 0 || index > 255) return;
  const SDL_Color& c = g_video.current->format->palette->colors[index];
  out_rgb[0] = c.r / 4;
  out_rgb[1] = c.g / 4;
  out_rgb[2] = c.b / 4;
}

void vid_get_palette(uint8_t out[768]) {
  if (g_video.mode == 0 || !g_video.current) return;
  for (int i = 0; i < 256; ++i) vid_get_color(out + i * 3, i);
}

void vid_black_palette() {
  for (int i = 0; i < 256; ++i) vid_set_color(0, 0, 0, i);
}

uint8_t* vesa_set_bank(int bank) {
  g_bank = std::clamp(bank, 0, 4);
  BankWindow = ScreenBuffer640 + g_bank * kBankBytes;
  return BankWindow;
}

// Puts 0 at the start of bank 1 and 1 at the start of bank 0, then reads bank 1 back: a 1 there
// would mean both banks show the same memory. A result of 0 leaves bank 0 selected and both probed
// pixels at 0.
int vesa_test_banking() {
  // Written through bank_copy so that the probe obeys the same bounds as any copy.
  const uint8_t zero = 0, one = 1;
  vesa_set_bank(1);
  bank_copy(1, 0, &zero, 1);
  vesa_set_bank(0);
  bank_copy(0, 0, &one, 1);
  vesa_set_bank(1);
  if (BankWindow[0] == 1) return 1;
  vesa_set_bank(0);
  bank_copy(0, 0, &zero, 1);
  return 0;
}

void vesa_copy_screen() {
  if (!DrawTarget) return;
  for (int bank = 0; bank < 4; ++bank) {
    vesa_set_bank(bank);
    bank_copy(bank, 0, DrawTarget + bank * kBankBytes, kBankBytes);
  }
  vesa_set_bank(4);
  bank_copy(4, 0, DrawTarget + 4 * kBankBytes, 45056);
}

// The copy starts at byte 196608, which is row 307, column 128.
void vesa_copy_lower() {
  if (!DrawTarget) return;
  vesa_set_bank(3);
  bank_copy(3, 0, DrawTarget + 3 * kBankBytes, kBankBytes);
  vesa_set_bank(4);
  bank_copy(4, 0, DrawTarget + 4 * kBankBytes, 45056);
}

// offset is a byte position on the screen, and source rows also lie 640 bytes apart. A row wider
// than the space to its right continues on the next screen row.
int vesa_blit_rect(int32_t offset, const uint8_t* source, int width, int height) {
  if (!source || width <= 0) return height;
  for (int row = 0; row < height; ++row) {
    long start = static_cast<long>(offset) + static_cast<long>(row) * 640;
    const uint8_t* src = source + static_cast<long>(row) * 640;
    if (start < 0 || start >= kScreen640Bytes) continue;
    int bank = static_cast<int>(start / kBankBytes);
    int in_bank = static_cast<int>(start % kBankBytes);
    if (in_bank + width <= kBankBytes) {
      vesa_set_bank(bank);
      bank_copy(bank, in_bank, src, width);
    } else {
      // A row that crosses a bank boundary is split: at offset 65280 with width 300, the first 256
      // bytes end bank 0 and the other 44 open bank 1.
      int first = kBankBytes - in_bank;
      vesa_set_bank(bank);
      bank_copy(bank, in_bank, src, first);
      vesa_set_bank(bank + 1);
      bank_copy(bank + 1, 0, src + first, width - first);
    }
  }
  return height;
}

// Takes the pointer as it is now, so a later change of MenuBackBuffer needs another call; while
// DrawTarget is null the vesa screen copies do nothing.
uint8_t* screen_select_main() {
  DrawTarget = MenuBackBuffer;
  return DrawTarget;
}

uint8_t* screen_select_alt() {
  SecondBuffer = SaveBuffer;
  return SecondBuffer;
}
