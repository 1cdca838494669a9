// The 22-line message log and the message area at the bottom of the menu screen.
#pragma once
#include <cstdint>

inline constexpr int kMsgLogLines = 22;
inline constexpr int kMsgLogTextBytes = 150;  // at most 149 visible characters
// A log line is drawn from x 12 and cut at this x, wherever it is shown: 149
// characters are far wider than the screen.
inline constexpr int kMsgLineRight = 628;

struct MessageLine {
  char text[kMsgLogTextBytes];
  // 0, 1, 2 select the fonts kFontSmallHighlight, kFontSmall, kFontSmallAccent;
  // lines of other kinds are kept, not drawn.
  int32_t kind;
};
extern MessageLine MessageLog[kMsgLogLines];
extern int32_t msglog_visible;  // the message area is on screen

void msglog_clear();
int msglog_add(const char* text, int kind);
const char* msglog_line_text(int index);
int msglog_line_kind(int index);
void menu_draw_messages();
void menu_restore_box(int x, int y, int w, int h);
// The small-font id of a line kind, or 0 for a kind that is not drawn.
int msglog_font_of_kind(int kind);
