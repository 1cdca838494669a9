/*
 * Draws the menu's dialogue widgets and runs the ones that wait for a key as closed loops. Those
 * loops poll the network menu messages on every turn, so a network session is still served while a
 * prompt is open. Text entry gets its polling, cursor blink and turning car from one tick
 * function, and edits a private copy that reaches the caller only on Enter. Blink counters,
 * licence choices, the car frame and the saved waiting strip are file-wide state, so two widgets
 * of a kind cannot run independently.
 */
#include "menu/widgets.h"

#include <algorithm>
#include <cstring>

#include "core/draw.h"
#include "core/font.h"
#include "core/keyboard.h"
#include "core/palette.h"
#include "core/video.h"
#include "format/menu_frames.h"
#include "menu/menu.h"
#include "menu/menu_gfx.h"
#include "menu/menu_pump.h"
#include "menu/menu_res.h"
#include "net/transport.h"
#include "records/roster.h"

// Indexed by scan code; 0 marks a key that types nothing.
uint8_t TextEntryKeyMap[256];
TextEntryLicence TextEntryLicenceState = {0, 128};
int32_t DealerCarFrame = 0;

namespace {

// Both ends are inclusive, so make_allow('0', '9') marks ten entries and leaves the other 246 at
// 0.
constexpr auto make_allow(int lo, int hi) {
  std::array<uint8_t, 256> t{};
  for (int c = lo; c <= hi; ++c) t[static_cast<size_t>(c)] = 1;
  return t;
}

constexpr int kEntryBytes = 64;  // the working copy; max_length is cut to fit it
constexpr int kRowsBig = 32;
constexpr uint8_t kFrameLineColour = 22;
// The counter runs from 1 to 21 before it returns to 0: the cursor shows for ticks 1 to 10 and is
// blank for ticks 11 to 21.
constexpr int kCursorBlinkOn = 10, kCursorBlinkWrap = 20;

int g_blink = 0;
int g_half_rate = 0;

// The text entry adds and subtracts these single-character widths to keep its running width
// without measuring the whole line again.
int big_advance(char c) {
  const char s[2] = {c, 0};
  return font_text_width_big(s);
}

// The bright font marks the chosen answer, so both words are redrawn whenever the choice changes.
void draw_yes_no(int x, int y, int answer) {
  font_draw(answer ? kFontBigBright : kFontBig, "yes", x + 30, y - 7);
  font_draw(answer ? kFontBig : kFontBigBright, "no", x + 200, y - 7);
}

void show_face(int face) {
  if (face < 0 || face >= 20) return;
  gfx_sprite(FacePictures[face], kFaceSide, 90, 191, kFaceSide, kFaceSide, false);
  gfx_present_rect(90, 191, 64, 64);
}

// The 68x16 arrows of the licence card: block 0 up, 1 down, 2 up pressed, 3 down pressed.
void show_arrow(int block, int y) {
  const uint8_t* arrows = menu_res("facearr1.bpk");
  if (!arrows) return;
  gfx_sprite(arrows + block * 68 * 16, 68, 88, y, 68, 16, false);
  gfx_present_rect(88, y, 68, 16);
}

// The fill wipes the old knob before the strip and the new knob are drawn. The knob covers 10
// pixels from 184 + colour, while the presented area is 14 wide from 182 + colour. One key press
// moves the knob 2 pixels, so the old position is refreshed too, whichever way it moved.
void show_colour_slider(int colour) {
  gfx_fill(164, 251, 294, 24, kBoxColour);
  gfx_sprite(menu_res("slidcop2.bpk"), 294, 170, 255, 294, 16, true);
  gfx_sprite(menu_res("slidcur3.bpk"), 10, 184 + colour, 251, 10, 24, true);
  gfx_present_rect(182 + colour, 251, 14, 24);
}

// Each colour takes three bytes, so colour 128 starts at byte 384. While the palette is not
// loaded, the car ramps stay as they are.
void apply_car_colour(int colour) {
  const uint8_t* c = CarColourPalette ? CarColourPalette + std::clamp(colour, 0, 255) * 3 : nullptr;
  if (c) pal_set_car_ramps_f(c[0], c[1], c[2]);
}

}  // namespace

const std::array<uint8_t, 256> kAllowPrintable = make_allow(32, 126);
const std::array<uint8_t, 256> kAllowDigits = make_allow('0', '9');

// Letters are stored as capitals: the text entry checks the capital against its allowed table and
// only then turns it into lower case.
void text_entry_build_keymap() {
  std::memset(TextEntryKeyMap, 0, sizeof TextEntryKeyMap);
  static const struct {
    uint8_t code;
    char c;
  } kKeys[] = {{kScanA, 'A'},     {kScanB, 'B'},      {kScanC, 'C'},     {kScanD, 'D'},      {kScanE, 'E'},
               {kScanF, 'F'},     {kScanG, 'G'},      {kScanH, 'H'},     {kScanI, 'I'},      {kScanJ, 'J'},
               {kScanK, 'K'},     {kScanL, 'L'},      {kScanM, 'M'},     {kScanN, 'N'},      {kScanO, 'O'},
               {kScanP, 'P'},     {kScanQ, 'Q'},      {kScanR, 'R'},     {kScanS, 'S'},      {kScanT, 'T'},
               {kScanU, 'U'},     {kScanV, 'V'},      {kScanW, 'W'},     {kScanX, 'X'},      {kScanY, 'Y'},
               {kScanZ, 'Z'},     {kScan1, '1'},      {kScan2, '2'},     {kScan3, '3'},      {kScan4, '4'},
               {kScan5, '5'},     {kScan6, '6'},      {kScan7, '7'},     {kScan8, '8'},      {kScan9, '9'},
               {kScan0, '0'},     {kScanMinus, '-'},  {kScanEquals, '='}, {kScanComma, ','}, {kScanPeriod, '.'},
               {kScanSlash, '/'}, {kScanSpace, ' '}};
  for (const auto& k : kKeys) TextEntryKeyMap[k.code] = static_cast<uint8_t>(k.c);
}

// On entry *answer picks the highlighted word, and a null pointer means "no". Enter returns 1 with
// the choice in *answer; Esc, where allowed, returns 0 and forces the answer to 0, so a caller
// that needs to tell "no" from Esc must look at the return value.
int ui_confirm_yes_no(int x, int y, int esc_allowed, int* answer) {
  int a = answer && *answer ? 1 : 0;
  int result = 1;
  draw_yes_no(x, y, a);
  vesa_copy_screen();
  // Moving onto the other answer clicks; pressing towards the current one is silent.
  auto choose = [&](int answer_now) {
    if (a != answer_now) menu_play_sample(kSampleMove);
    gfx_fill(x + 2, y, 240, 25, kBoxColour);
    a = answer_now;
    draw_yes_no(x, y, a);
  };
  for (bool done = false; !done;) {
    mp_poll_menu_messages();
    mp_poll_menu_messages();
    // The cursor stands at x + 7 beside "yes" (a = 1) and at x + 177 beside "no" (a = 0). The fill
    // removes the previous animation frame before the next one is drawn.
    gfx_fill(x + 7 + 170 * (1 - a), y, kCursorSide, kCursorSide, kBoxColour);
    menu_cursor_frame_draw(x + 7 + 170 * (1 - a), y);
    gfx_present_rect(x + 2, y, 240, 28);
    menu_cursor_advance();
    switch (input_poll_key() & 0xFF) {
      case kScanEsc:
        if (esc_allowed) {
          a = 0;
          result = 0;
          done = true;
        }
        break;
      case kScanY:
      case kScanKpLeft:
      case kScanLeft:
        choose(1);
        break;
      case kScanN:
      case kScanKpRight:
      case kScanRight:
        choose(0);
        break;
      case kScanEnter:
      case kScanKpEnter:
        done = true;
        break;
      case kScanF1:
        menu_open_chat();
        break;
      default:
        break;
    }
  }
  menu_play_sample(kSampleSelect);
  if (answer) *answer = a;
  return result;
}

// Only the model is range-checked here; the caller keeps the frame within 0-63.
void ui_draw_car_frame(int model, int frame, int x, int y) {
  if (model < 0 || model > 5) return;
  // The six car sets follow four other entries, so model 0 is entry 4 and model 5 is entry 9.
  const uint8_t* cars = ShopAnimations[4 + model];
  if (!cars || !FrameUnpackBufferBlock) return;
  gfx_draw_packed_96x64(x, y, frame, cars, CarRotationFrameSizes[model].data(),
                        menu_frames::kAnimations[menu_frames::kCarRow + model].block_bytes);
  gfx_present_rect(x, y, 96, 64);
}

// One turn of a waiting input line. The entry loop calls it once per key poll and also uses it as
// a short delay, so the blink and car speeds follow the number of calls and not a clock.
void ui_input_cursor_tick(int x, int y, int text_width, int licence_mode, int card_x, int card_y) {
  mp_poll_menu_messages();
  ++g_blink;
  if (g_blink <= kCursorBlinkOn) {
    const char cursor[2] = {127, 0};
    font_draw(kFontBig, cursor, x + text_width, y);
  } else {
    gfx_fill(x + text_width, y + 2, 20, 30, kBoxColour);
  }
  if (g_blink > kCursorBlinkWrap) g_blink = 0;
  gfx_present_rect(x + text_width, y, 20, kRowsBig);
  g_half_rate ^= 1;
  // The toggle lets the car move on every second tick only.
  if (g_half_rate && licence_mode) {
    ui_draw_car_frame(0, DealerCarFrame, card_x + 416, card_y + 80);
    DealerCarFrame = DealerCarFrame >= 63 ? 0 : DealerCarFrame + 1;
  }
}

// Returns 1 when Enter accepts a non-empty text, and 0 on an allowed Esc or an unusable buffer.
// The caller's buffer is written only on acceptance, so Esc leaves the old text intact.
int ui_text_entry_bounded(char* buffer, int buffer_bytes, int x, int y, const uint8_t* allowed, int max_length,
                          int max_width, int chat_allowed, int esc_allowed, int licence_mode) {
  if (!buffer || buffer_bytes <= 0) return 0;
  text_entry_build_keymap();
  // One byte is kept for the terminator: with a 16-byte buffer and a max_length of 20, the limit
  // becomes 15.
  max_length = std::clamp(max_length, 0, std::min(kEntryBytes, buffer_bytes) - 1);
  char text[kEntryBytes] = {};
  // strncpy adds no terminator when the source fills the count; the zeroed array supplies it.
  std::strncpy(text, buffer, static_cast<size_t>(std::min(kEntryBytes, buffer_bytes) - 1));
  int len = static_cast<int>(std::strlen(text));
  int width = font_text_width_big(text);
  font_draw(kFontBig, text, x, y);
  gfx_present_rect(x, y, width, kRowsBig);
  TextEntryLicence& lic = TextEntryLicenceState;
  // Each licence entry starts from face 0 and the middle colour. The values stay readable after
  // the return.
  if (licence_mode) lic = {0, 128};
  for (;;) {
    ui_input_cursor_tick(x, y, width, licence_mode, 63, 112);
    int key = input_poll_key() & 0xFF;
    switch (key) {
      case 0:
        continue;
      case kScanEsc:
        if (esc_allowed) return 0;
        continue;
      case kScanBackspace:
        if (len > 0) {
          // The erased area is the removed glyph plus the 20 pixels of the cursor that stood
          // behind it.
          int adv = big_advance(text[len - 1]);
          width -= adv;
          gfx_fill(x + width, y, adv + 20, kRowsBig, kBoxColour);
          gfx_present_rect(x + width, y, adv + 20, kRowsBig);
          text[--len] = 0;
        }
        continue;
      case kScanEnter:
      case kScanKpEnter:
        // Stored ahead of the length check, so Enter on an empty name already sets the face and
        // colour while the entry stays open.
        if (licence_mode) career_player_set_face_colour(lic.face, lic.colour);
        if (len > 0) {
          // The extra byte is the terminator. It fits because len never exceeds the buffer size
          // less one.
          std::memcpy(buffer, text, static_cast<size_t>(len) + 1);
          return 1;
        }
        continue;
      case kScanF1:
        if (chat_allowed) menu_open_chat();
        continue;
      default:
        break;
    }
    if (licence_mode && (key == kScanKpUp || key == kScanUp || key == kScanKpDown || key == kScanDown)) {
      bool up = key == kScanKpUp || key == kScanUp;
      menu_play_sample(kSampleMove);
      // The 20 faces form a ring: up from 0 gives 19, and down from 19 gives 0.
      lic.face = up ? (lic.face == 0 ? 19 : lic.face - 1) : (lic.face == 19 ? 0 : lic.face + 1);
      // The face is the player's at once (it survives Esc); the colour only on Enter.
      career_player_set_face(lic.face);
      show_face(lic.face);
      // These ticks keep the cursor, the car and the network polling alive while the key press is
      // being shown.
      for (int i = 0; i < 5; ++i) ui_input_cursor_tick(x, y, width, licence_mode, 63, 112);
      // The face fills rows 191 to 254; the up arrow sits just above it and the down arrow just
      // below.
      int arrow_y = up ? 172 : 258;
      show_arrow(up ? 2 : 3, arrow_y);
      ui_input_cursor_tick(x, y, width, licence_mode, 63, 112);
      show_arrow(up ? 0 : 1, arrow_y);
      continue;
    }
    if (licence_mode && (key == kScanKpLeft || key == kScanLeft || key == kScanKpRight || key == kScanRight)) {
      bool left = key == kScanKpLeft || key == kScanLeft;
      // Starting at 128 and moving by 2 keeps the colour even and within 0-254: 252 still steps to
      // 254, where the right key stops having an effect.
      if (left && lic.colour > 0) lic.colour -= 2;
      if (!left && lic.colour < 253) lic.colour += 2;
      apply_car_colour(lic.colour);
      show_colour_slider(lic.colour);
      continue;
    }
    uint8_t c = TextEntryKeyMap[key];
    // The width is tested before the new glyph is added, so the last accepted character may end
    // beyond max_width.
    if (!c || !allowed || !allowed[c] || len >= max_length || width >= max_width) continue;
    if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c - 'A' + 'a');
    text[len++] = static_cast<char>(c);
    text[len] = 0;
    const char glyph[2] = {static_cast<char>(c), 0};
    int adv = big_advance(static_cast<char>(c));
    // The cursor was drawn at this very spot, so it is wiped before the glyph takes its place. The
    // next tick draws it again after the new character.
    gfx_fill(x + width, y, 32, kRowsBig, kBoxColour);
    font_draw(kFontBig, glyph, x + width, y);
    gfx_present_rect(x + width, y, adv, kRowsBig);
    width += adv;
  }
}

// A negative max_length counts as 0, which leaves a one-byte buffer and so an empty text.
int ui_text_entry(char* buffer, int x, int y, const uint8_t* allowed, int max_length, int max_width,
                  int chat_allowed, int esc_allowed, int licence_mode) {
  // The caller's buffer holds at least max_length characters and the terminator.
  return ui_text_entry_bounded(buffer, std::max(max_length, 0) + 1, x, y, allowed, max_length, max_width,
                               chat_allowed, esc_allowed, licence_mode);
}

// Blocks until a key arrives. The text is centred on x = 324, the middle of the box (110 + 428 /
// 2), and a null message shows as an empty line.
void ui_message_box(const char* message) {
  ui_draw_frame_box(110, 210, 428, 90, 1);
  const char* text = message ? message : "";
  font_draw(kFontBigBright, text, 324 - font_text_half_width_big(text), 230);
  font_draw(kFontSmallHighlight, "Press any key to continue.", 208, 271);
  vesa_copy_screen();
  // Takes a key that was already waiting, so that it does not close the box at once.
  input_poll_key();
  input_poll_ascii();
  while ((input_poll_key() & 0xFF) == 0) mp_poll_menu_messages();
  // Clears the held state of F2 and F3, so that using either to close the box is not also seen by
  // code that reads KeyState.
  KeyState[kScanF2] = 0;
  KeyState[kScanF3] = 0;
  input_poll_key();
  input_poll_ascii();
}

namespace {

// Corners of "choo2.bpk": four 24x24 sprites, top-left, top-right, bottom-left, bottom-right.
void draw_frame(int x, int y, int w, int h, bool small) {
  const uint8_t* corners = menu_res("choo2.bpk");
  constexpr int S = 24, kCornerBytes = S * S;
  if (corners) {
    int rows = small ? S / 2 : S;
    // A small frame uses 12 rows of each corner: the upper half of the top sprites and the lower
    // half of the bottom ones, so the outer edges are kept.
    int bottom_skip = small ? S / 2 : 0;
    gfx_sprite(corners, S, x, y, S, rows, true);
    gfx_sprite(corners + kCornerBytes, S, x + w - S, y, S, rows, true);
    gfx_sprite(corners + 2 * kCornerBytes + bottom_skip * S, S, x, y + h - rows, S, rows, true);
    gfx_sprite(corners + 3 * kCornerBytes + bottom_skip * S, S, x + w - S, y + h - rows, S, rows, true);
  }
  // The lines run on the third pixel from each edge and leave 24 pixels at both ends for the
  // corners. They are drawn even when the corner picture is absent.
  gfx_fill(x + S, y + 2, w - 2 * S, 1, kFrameLineColour);
  gfx_fill(x + S, y + h - 3, w - 2 * S, 1, kFrameLineColour);
  gfx_fill(x + 2, y + S, 1, h - 2 * S, kFrameLineColour);
  gfx_fill(x + w - 3, y + S, 1, h - 2 * S, kFrameLineColour);
}

}  // namespace

// The result is the height left between the 24-pixel corners: 100 gives 52.
int menu_draw_frame(int x, int y, int w, int h) {
  draw_frame(x, y, w, h, false);
  return h - 48;
}

int menu_draw_frame_small(int x, int y, int w, int h) {
  draw_frame(x, y, w, h, true);
  return h - 48;
}

// Takes the same rectangle as the draw call. Only a 5-pixel band along each edge is restored,
// which covers the frame lines and leaves the contents alone.
void menu_erase_frame(int x, int y, int w, int h) {
  gfx_restore(x, y, w, 5);
  gfx_restore(x, y + h - 5, w, 5);
  gfx_restore(x, y, 5, h);
  gfx_restore(x + w - 5, y, 5, h);
}

namespace {

// The strip under the blinking waiting line, saved when the blinking starts.
constexpr int kStripX = 264, kStripY = 100, kStripW = 360, kStripH = 20;
uint8_t g_strip[kStripW * kStripH];
bool g_strip_saved = false;
int g_blink_calls = 0;

// Without a draw target the flag stays false, so the next blink call tries to save again.
void save_strip() {
  if (!DrawTarget) return;
  for (int r = 0; r < kStripH; ++r)
    std::memcpy(g_strip + r * kStripW, DrawTarget + (kStripY + r) * kMenuW + kStripX, kStripW);
  g_strip_saved = true;
}

void put_strip() {
  if (!g_strip_saved || !DrawTarget) return;
  for (int r = 0; r < kStripH; ++r)
    std::memcpy(DrawTarget + (kStripY + r) * kMenuW + kStripX, g_strip + r * kStripW, kStripW);
}

// The clean strip goes back first, so the two fonts are never drawn over each other.
void blink_line(int font) {
  put_strip();
  font_draw(font, "Waiting for other players...", 318, 103);
  gfx_present_rect(kStripX, kStripY, kStripW, kStripH);
}

}  // namespace

// The next blinking starts afresh: it saves the strip as it then is.
void mp_restore_wait_strip() {
  // Changes the draw target alone; nothing is presented here.
  put_strip();
  g_strip_saved = false;
  g_blink_calls = 0;
}

// With one call per turn, call 15 draws the highlighted line and call 30 the plain one, then the
// count restarts. The other calls draw nothing.
void mp_blink_waiting() {
  if (!g_strip_saved) save_strip();
  ++g_blink_calls;
  if (g_blink_calls == 15) {
    blink_line(kFontSmallHighlight);
  } else if (g_blink_calls >= 30) {
    blink_line(kFontSmall);
    g_blink_calls = 0;
  }
}
