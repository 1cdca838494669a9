/*
 * Keeps a fixed array of message lines, oldest first, and draws its tail over the restored menu
 * background. msglog_add moves the lines up by one, which drops the oldest, and writes the new one
 * at the end. Drawing goes to the DrawTarget only; presenting it is left to the caller.
 */
#include "menu/msglog.h"

#include <cstring>

#include "core/font.h"
#include "core/video.h"
#include "menu/menu_gfx.h"
#include "menu/menu_res.h"

MessageLine MessageLog[kMsgLogLines];
int32_t msglog_visible = 1;

namespace {

constexpr int kAreaFirstRow = 380, kAreaRows = 89;
constexpr int kLineX = 12, kLineY = 378, kLinePitch = 15;
constexpr int kShownLines = 6;
constexpr int kStripW = 640, kStripH = 10;

}  // namespace

void msglog_clear() {
  for (MessageLine& line : MessageLog) {
    std::memset(line.text, 0, sizeof line.text);
    line.kind = 0;
  }
}

int msglog_add(const char* text, int kind) {
  // Taken before the scroll: the text may be a line of the log itself.
  char copy[kMsgLogTextBytes] = {};
  // Copies at most 149 characters, so the zeroed last byte stays as the terminator. A null text
  // adds an empty line.
  if (text) std::strncpy(copy, text, kMsgLogTextBytes - 1);
  std::memmove(&MessageLog[0], &MessageLog[1], sizeof(MessageLine) * (kMsgLogLines - 1));
  MessageLine& newest = MessageLog[kMsgLogLines - 1];
  std::memcpy(newest.text, copy, sizeof newest.text);
  newest.kind = kind;
  return kMsgLogLines - 1;
}

const char* msglog_line_text(int index) {
  return index >= 0 && index < kMsgLogLines ? MessageLog[index].text : "";
}

int msglog_line_kind(int index) { return index >= 0 && index < kMsgLogLines ? MessageLog[index].kind : 0; }

int msglog_font_of_kind(int kind) {
  switch (kind) {
    case 0: return kFontSmallHighlight;
    case 1: return kFontSmall;
    case 2: return kFontSmallAccent;
    default: return 0;
  }
}

void menu_draw_messages() {
  gfx_restore(0, kAreaFirstRow, kMenuW, kAreaRows);
  for (int k = 0; k < kShownLines; ++k) {
    const MessageLine& line = MessageLog[kMsgLogLines - kShownLines + k];
    int font = msglog_font_of_kind(line.kind);
    if (font && line.text[0]) font_draw_clipped(font, line.text, kLineX, kLineY + kLinePitch * k, kMsgLineRight);
  }
}

void menu_restore_box(int x, int y, int w, int h) {
  for (int r = 0; r < h; ++r) gfx_restore(x + 2, y - 4 + r, w - 6, 1);
  if (!ChatSeparator) return;
  // The separators span the full screen width whatever x and w are; y 100 and h 50 put them at
  // rows 101 and 141.
  gfx_sprite(ChatSeparator, kStripW, 0, y + 1, kStripW, kStripH, true);
  gfx_sprite(ChatSeparator, kStripW, 0, y + h - 9, kStripW, kStripH, true);
}
