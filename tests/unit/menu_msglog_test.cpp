// The message log: the 22-line roll, the 149-character cut and kept-but-undrawn kinds.
#include <gtest/gtest.h>

#include <string>

#include "core/font.h"
#include "menu/msglog.h"

namespace {

TEST(MessageLog, NewLinesArriveAtTheBottom) {
  msglog_clear();
  // The result is the index of the new line, 21 being the bottom one. Each later addition moves it
  // up by one, so "one" ends at 19.
  EXPECT_EQ(msglog_add("one", 1), 21);
  msglog_add("two", 0);
  msglog_add("three", 2);
  EXPECT_STREQ(msglog_line_text(19), "one");
  EXPECT_STREQ(msglog_line_text(20), "two");
  EXPECT_STREQ(msglog_line_text(21), "three");
  EXPECT_EQ(msglog_line_kind(19), 1);
  EXPECT_EQ(msglog_line_kind(21), 2);
  for (int i = 0; i <= 18; ++i) {
    EXPECT_STREQ(msglog_line_text(i), "") << i;
    EXPECT_EQ(msglog_line_kind(i), 0) << i;
  }
}

TEST(MessageLog, TwentyThreeAdditionsDropTheFirst) {
  msglog_clear();
  for (int i = 0; i < 23; ++i) msglog_add(("line " + std::to_string(i)).c_str(), i % 3);
  EXPECT_STREQ(msglog_line_text(0), "line 1");
  EXPECT_EQ(msglog_line_kind(0), 1);
  EXPECT_STREQ(msglog_line_text(21), "line 22");
}

TEST(MessageLog, ALineOfTheLogCanBeAddedAgain) {
  msglog_clear();
  msglog_add("first", 1);
  msglog_add("second", 2);
  // The argument points into the log's own storage, which the roll moves, so the text must be
  // secured before the lines shift.
  msglog_add(msglog_line_text(21), 0);
  msglog_add(msglog_line_text(20), 0);
  EXPECT_STREQ(msglog_line_text(18), "first");
  EXPECT_STREQ(msglog_line_text(19), "second");
  EXPECT_STREQ(msglog_line_text(20), "second");
  EXPECT_STREQ(msglog_line_text(21), "second");
}

TEST(MessageLog, LongTextIsCutTo149) {
  msglog_clear();
  std::string text(200, 'a');
  // Index 148 holds the 149th character, the last one kept; the 'c' after it is the first one cut.
  text[148] = 'b';
  text[149] = 'c';
  msglog_add(text.c_str(), 1);
  std::string stored = msglog_line_text(21);
  EXPECT_EQ(stored.size(), 149u);
  EXPECT_EQ(stored.back(), 'b');
}

TEST(MessageLog, KindsSelectTheirSheetOrNothing) {
  struct Case {
    int kind, font;
  } cases[] = {{0, kFontSmallHighlight}, {1, kFontSmall}, {2, kFontSmallAccent}, {3, 0}, {5, 0}, {-1, 0}};
  // Kinds outside 0 to 2 get font 0, yet the line is still stored with the kind it was given.
  for (const Case& c : cases) EXPECT_EQ(msglog_font_of_kind(c.kind), c.font) << c.kind;
  msglog_clear();
  msglog_add("kept", 5);
  EXPECT_EQ(msglog_line_kind(21), 5);
  EXPECT_STREQ(msglog_line_text(21), "kept");
  EXPECT_STREQ(msglog_line_text(22), "");
  EXPECT_EQ(msglog_line_kind(-1), 0);
  // A null text still takes a line: an empty one arrives at 21 and "kept" moves up.
  EXPECT_EQ(msglog_add(nullptr, 1), 21);
  EXPECT_STREQ(msglog_line_text(21), "");
}

}  // namespace
