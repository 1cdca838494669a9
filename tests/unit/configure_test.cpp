/*
 * Checks the names, menu lines and rules for configuring controls, and the arithmetic of the
 * volume slider. The naming tests build on each other: single lookups first, then one formatted
 * line, then keycfg_build_names, which takes no arguments but reads the global ControlKeys and
 * GamepadButtons and rebuilds menus 6 and 8. The key validation and volume tests pass their input
 * as arguments, so they need no such setup.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/config.h"
#include "core/font.h"
#include "core/keyboard.h"
#include "frontend/configure.h"
#include "menu/menu.h"

namespace {

TEST(KeyNames, PaddedNamesByScanCode) {
  struct Case {
    int32_t code;
    const char* name;
  } cases[] = {
      {kScanEsc, "esc         "},           {kScanBackspace, "backspace   "}, {kScanLeftBracket, "left bracket"},
      {kScanRightBracket, "right bracket"}, {kScanEnter, "enter       "},     {kScanApostrophe, "tick        "},
      {kScanGrave, "apostrophe  "},         {kScanLeftAlt, "left alt    "},   {kScanF10, "f10         "},
      {kScanSysReq, "sysreq      "},        {kScanF12, "f12         "},       {kScanKpEnter, "keypad-enter"},
      {kScanRightCtrl, "right control"},    {kScanKpDivide, "keypad-slash"},  {kScanRightAlt, "right alt   "},
      {kScanUp, "up arrow    "},            {kScanLeft, "left arrow  "},      {kScanDelete, "del         "},
      {kScanNonUsBackslash, "UNAVAILABLE "},  // a key without a name
      // Codes of no key.
      {0, "UNAVAILABLE "}, {85, "UNAVAILABLE "}, {182, "UNAVAILABLE "}, {202, "UNAVAILABLE "}, {255, "UNAVAILABLE "},
      // Values from a damaged configuration file still name safely.
      {256, "UNAVAILABLE "}, {-1, "UNAVAILABLE "}, {0x7FFFFFFF, "UNAVAILABLE "},
  };
  for (const Case& c : cases) EXPECT_STREQ(keycfg_key_name(c.code), c.name) << c.code;
  // Every row is terminated inside its 15 bytes; only the two long names reach 13 characters.
  for (int code = 0; code < 256; ++code) {
    // strnlen stops at the row size, so a row without a terminator gives n equal to kKeyNameBytes
    // and fails the assertion instead of running on into the next row.
    size_t n = strnlen(KeyNameTable[code], kKeyNameBytes);
    ASSERT_LT(n, static_cast<size_t>(kKeyNameBytes));
    EXPECT_EQ(n, code == kScanRightBracket || code == kScanRightCtrl ? 13u : 12u) << code;
  }
}

// Values 5 to 8 are the buttons, numbered from 1, so 8 reads as button 4. Zero, negative values
// and values from 9 up share the dash.
TEST(KeyNames, GamepadNamesAndBounds) {
  EXPECT_STREQ(keycfg_gamepad_name(0), "-           ");
  EXPECT_STREQ(keycfg_gamepad_name(4), "down        ");
  EXPECT_STREQ(keycfg_gamepad_name(8), "button 4    ");
  EXPECT_STREQ(keycfg_gamepad_name(9), "-           ");
  EXPECT_STREQ(keycfg_gamepad_name(-3), "-           ");
}

// Builds the run of kTextPad bytes expected between label and name. The count varies with the
// label: none after Accelerate, 19 after Horn.
std::string pads(int n) { return std::string(static_cast<size_t>(n), static_cast<char>(kTextPad)); }

TEST(KeyNames, MenuLinesLineUpTheNames) {
  // The longest line here is Horn with 12 label characters, 19 pads and 13 name characters: 44, or
  // 45 with the terminator.
  char line[50];
  keycfg_key_line(0, kScanKpUp, line);
  EXPECT_EQ(std::string(line), "Accelerate    keypad-8    ");
  keycfg_key_line(3, kScanRight, line);
  EXPECT_EQ(std::string(line), "Steer Right   " + pads(6) + "right arrow ");
  keycfg_key_line(7, kScanRightCtrl, line);
  EXPECT_EQ(std::string(line), "Horn        " + pads(19) + "right control");
  keycfg_gamepad_line(4, 6, line);
  EXPECT_EQ(std::string(line), "Turbo Boost  " + pads(12) + "button 2    ");
}

TEST(KeyNames, BuildRebuildsMenusSixAndEight) {
  // 999 lies beyond the 256 rows of the name table, so the last control must come out as
  // UNAVAILABLE; 44 does the same job for the gamepad below.
  int32_t keys[8] = {kScanUp, kScanDown, kScanLeft, kScanRight, kScanLeftShift, kScanLeftCtrl, kScanLeftAlt, 999};
  std::memcpy(ControlKeys, keys, sizeof keys);
  int32_t buttons[7] = {5, 6, 1, 2, 7, 8, 44};
  std::memcpy(GamepadButtons, buttons, sizeof buttons);
  keycfg_build_names();
  EXPECT_EQ(std::string(menu_text(6, 0)), "Accelerate    up arrow    ");
  EXPECT_EQ(std::string(menu_text(6, 7)), "Horn        " + pads(19) + "UNAVAILABLE ");
  EXPECT_EQ(std::string(menu_text(8, 2)), "Steer Left    " + pads(2) + "left        ");
  EXPECT_EQ(std::string(menu_text(8, 6)), "Drop Mine    " + pads(11) + "-           ");
  // The eight control rows take indices 0 to 7, so the way back sits at index 8 and must survive
  // the rebuild.
  EXPECT_STREQ(menu_text(6, 8), "Previous Menu");
}

TEST(KeyValidation, ReservedAndRepeatedKeysAreRefused) {
  const int32_t good[8] = {kScanKpUp,      kScanKpDown,   kScanKpLeft,  kScanKpRight,
                           kScanLeftShift, kScanLeftCtrl, kScanLeftAlt, kScanNonUsBackslash};  // an unnamed key is fine
  EXPECT_FALSE(keycfg_keys_refused(good));
  for (uint8_t reserved : kReservedKeys) {
    // The first and last slots show that the search for reserved keys covers both ends of the set.
    for (int slot : {0, 7}) {
      int32_t keys[8];
      std::memcpy(keys, good, sizeof keys);
      keys[slot] = reserved;
      EXPECT_TRUE(keycfg_keys_refused(keys)) << int(reserved) << " in " << slot;
    }
  }
  for (int i = 0; i < 8; ++i)
    for (int j = i + 1; j < 8; ++j) {
      int32_t keys[8];
      std::memcpy(keys, good, sizeof keys);
      // The base set has no repeats, so this one copied key is the sole reason for a refusal. The
      // loops cover all 28 pairs.
      keys[j] = keys[i];
      EXPECT_TRUE(keycfg_keys_refused(keys)) << i << "," << j;
    }
  // Swapping two keys, once both are bound, is a valid set.
  int32_t swapped[8];
  std::memcpy(swapped, good, sizeof swapped);
  std::swap(swapped[1], swapped[7]);
  EXPECT_FALSE(keycfg_keys_refused(swapped));
  EXPECT_EQ(kReservedKeys[0], kScanP);
  EXPECT_EQ(kReservedKeys[14], kScanEsc);
}

// A level is the gain divided by 512, held to 0 through 128: 0xC000 is 49152 and gives 96, while
// 511 still gives 0.
TEST(VolumeSlider, LevelsStepsAndPercent) {
  struct Level {
    int32_t gain;
    int level;
  } levels[] = {{0x8000, 64}, {0xC000, 96}, {0x10000, 128}, {0, 0}, {-512, 0}, {0x7FFFFFFF, 128}, {511, 0}};
  for (auto l : levels) EXPECT_EQ(volume_level(l.gain), l.level) << l.gain;

  // Left and right keys move the level by 2 and the result is then clamped, so 127 goes to 128 and
  // 1 to 0. A start outside the range is pulled in too: 200 - 2 = 198 becomes 128. Other keys
  // change nothing.
  struct Step {
    int level, key, expect;
  } steps[] = {{64, kScanKpLeft, 62},   {64, kScanLeft, 62},      {64, kScanKpRight, 66}, {64, kScanRight, 66},
               {128, kScanKpRight, 128}, {0, kScanKpLeft, 0},      {1, kScanKpLeft, 0},    {127, kScanKpRight, 128},
               {64, kScanKpUp, 64},      {64, 0, 64},              {200, kScanKpLeft, 128}, {-4, kScanKpRight, 0}};
  for (auto s : steps) EXPECT_EQ(volume_slider_step(s.level, s.key), s.expect) << s.level << " key " << s.key;

  EXPECT_EQ(volume_percent(64), 50);
  EXPECT_EQ(volume_percent(128), 100);
  EXPECT_EQ(volume_percent(96), 75);
  // 2 * 100 / 128 is 1.56, and the fraction is dropped.
  EXPECT_EQ(volume_percent(2), 1);
  EXPECT_EQ(volume_percent(0), 0);
}

}  // namespace
