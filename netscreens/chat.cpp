// The chat window: the whole message log over the lower screen and a line to
// type into; lines that arrive meanwhile appear at once through the pump.
#include <algorithm>
#include <string>
#include <vector>

#include "career/licence.h"
#include "core/fatal.h"
#include "core/font.h"
#include "core/keyboard.h"
#include "core/video.h"
#include "frontend/main_menu.h"
#include "menu/menu.h"
#include "menu/menu_gfx.h"
#include "menu/menu_pump.h"
#include "menu/menu_res.h"
#include "menu/msglog.h"
#include "net/transport.h"
#include "netgame/lobby_net.h"
#include "netscreens/netscreens.h"
#include "records/roster.h"

int32_t ChatOpen = 0;

namespace {

constexpr int kLineX = 12, kFirstLineY = 119, kLinePitch = 15;
constexpr int kInputY = 450, kCell = 16;
constexpr int kInputFont = kFontSmallAccent;
constexpr int kCursorGlyph = 127;

// The menu background has its message panel only below row 371. The chat's
// taller panel repeats the panel's pattern upwards, so that it reads as one.
constexpr int kPanelTop = 111, kTileTop = 383, kTileRows = 30;

void panel_restore(int x, int y, int w, int h) {
  if (!DrawTarget || !MenuBackground) return;
  if (x < 0) {
    w += x;
    x = 0;
  }
  if (x + w > kMenuW) w = kMenuW - x;
  for (int row = y; row < y + h && w > 0; ++row) {
    if (row < 0 || row >= kMenuH) continue;
    int from = row >= kTileTop ? row : kTileTop + ((row - kTileTop) % kTileRows + kTileRows) % kTileRows;
    std::copy_n(MenuBackground + from * kMenuW + x, w, DrawTarget + row * kMenuW + x);
  }
}

void draw_panel() {
  gfx_restore(0, 84, kMenuW, kPanelTop - 84);
  panel_restore(0, kPanelTop, kMenuW, 469 - kPanelTop + 1);
  if (ChatSeparator) {
    gfx_sprite(ChatSeparator, kMenuW, 0, kPanelTop + 1, kMenuW, 10, true);
    gfx_sprite(ChatSeparator, kMenuW, 0, kPanelTop + 369 - 9, kMenuW, 10, true);
  }
}

void draw_log_lines() {
  for (int i = 0; i < kMsgLogLines; ++i) {
    int font = msglog_font_of_kind(msglog_line_kind(i));
    const char* text = msglog_line_text(i);
    if (font && text[0]) font_draw_clipped(font, text, kLineX, kFirstLineY + kLinePitch * i, kMsgLineRight);
  }
}

int advance(char c) { return kFontMetricsSmall.advance[static_cast<unsigned char>(c) - 32]; }

int width_of(const std::string& s) {
  int w = 0;
  for (char c : s) w += advance(c);
  return w;
}

void send_line(const std::string& line) {
  std::string text = mp_text::chat_line(career_local_driver_name(), line);
  msglog_add(text.c_str(), 2);
  mp_send_text(text, kMsgChatLine);
}

class InputLine {
 public:
  void draw_cursor(int turn) {
    int x = kLineX + width_;
    if (turn <= 10) {
      char glyph[2] = {static_cast<char>(kCursorGlyph), 0};
      font_draw(kInputFont, glyph, x, kInputY);
    } else {
      panel_restore(x, kInputY, kCell, kCell);
    }
    gfx_present_rect(x, kInputY, kCell, kCell);
  }
  bool empty() const { return text_.empty(); }
  bool full() const { return width_ >= 579 - player_name_width; }
  // The cursor's cell is cleared before the line changes under it.
  void backspace() {
    panel_restore(kLineX + width_, kInputY, kCell, kCell);
    width_ -= advance(text_.back());
    text_.pop_back();
    panel_restore(kLineX + width_, kInputY, kCell, kCell);
  }
  void append(char c) {
    panel_restore(kLineX + width_, kInputY, kCell, kCell);
    const char s[2] = {c, 0};
    font_draw(kInputFont, s, kLineX + width_, kInputY);
    text_ += c;
    width_ += advance(c);
  }
  const std::string& text() const { return text_; }
  void set(const std::string& text) {
    panel_restore(0, kInputY, kMenuW, kCell);
    text_ = text;
    width_ = width_of(text_);
    if (!text_.empty()) font_draw(kInputFont, text_.c_str(), kLineX, kInputY);
  }

 private:
  std::string text_;
  int width_ = 0;
};

}  // namespace

void chat_draw_history_box() {
  panel_restore(kLineX, 120, 630, 332);
  draw_log_lines();
}

void chat_redraw_lines() {
  panel_restore(kLineX, 120, 630, 350);
  draw_log_lines();
}

void chat_run() {
  ChatOpen = 1;
  int32_t menu_shown = MpMenuShown;
  MpMenuShown = 0;
  std::vector<uint8_t> saved;
  if (DrawTarget) saved.assign(DrawTarget, DrawTarget + kMenuBufferBytes);
  draw_panel();
  font_draw(kFontSmall, "press   to minimize chat window", 35, 106);
  font_draw(kFontSmallHighlight, "F1", 89, 106);
  draw_log_lines();
  vesa_copy_screen();

  InputLine input;
  int turn = 0;
  for (;;) {
    mp_poll_menu_messages();
    input.draw_cursor(++turn);
    if (turn > 20) turn = 0;
    int c = input_poll_ascii();
    if (c == 27) break;
    if (c == 8 && !input.empty()) {
      input.backspace();
    } else if (c == 13 && !input.empty()) {
      panel_restore(0, kInputY, kMenuW, kCell);
      if (input.text() == "/memavail") {
        msglog_add(("-- Memory available: " + std::to_string(dos_memavail())).c_str(), 0);
      } else {
        send_line(input.text());
      }
      chat_redraw_lines();
      input.set("");
      vesa_copy_screen();
    } else if (input.full()) {
      ChatWrap wrap = chat_wrap(input.text(), static_cast<char>(c));
      send_line(wrap.send);
      chat_redraw_lines();
      input.set(wrap.rest);
      vesa_copy_screen();
    } else if (c >= 32 && c <= 126) {
      input.append(static_cast<char>(c));
    }
    if ((input_poll_key() & 0xFF) == kScanF1) break;
    if (MenuAbortFlag && MpConnected) break;
    if (!MpConnected) break;  // the server has gone: nobody hears the chat now
  }

  ChatOpen = 0;
  // The key that closed the window stays pressed for a moment: the screen
  // below must not read it again (Esc would leave a waiting room).
  kbd_take_scancode();
  kbd_take_ascii();
  if (DrawTarget && !saved.empty()) std::copy(saved.begin(), saved.end(), DrawTarget);
  // The chat opens only while connected: without a connection now, the
  // connection went meanwhile and its line is to be seen.
  if (!MenuAbortFlag) {
    if (!MpConnected) menu_restore_box(0, 371, 639, 109);  // the chat hint goes too
    menu_draw_messages();
    vesa_copy_screen();
  }
  MpMenuShown = menu_shown;
}
