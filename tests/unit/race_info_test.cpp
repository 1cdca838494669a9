// The F1 info screen: the key and gamepad names as it shows them (codes from a
// damaged configuration name nothing), its two pictures in turn, and the race
// screen and colours back afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/config.h"
#include "race/race_fades.h"
#include "race/race_info.h"
#include "race/race_loading.h"
#include "race_screen_rig.h"
#include "test_support.h"

namespace {

TEST(InfoNames, NamesAreDottedToThirteenAndOnlyTableCodesHaveOne) {
  race_fill_name_tables();
  struct Case {
    int32_t code;
    const char* shown;
  } keys[] = {
      {kScanEsc, "..........ESC"},      {kScanLeftBracket, ".LEFT BRACKET"}, {kScanRightBracket, "RIGHT BRACKET"},
      {kScanRightCtrl, "RIGHT CONTROL"}, {kScanLeft, "...LEFT ARROW"},       {kScanF12, "..........F12"},
      {kScanNonUsBackslash, ""},
      // Codes of no key.
      {85, ""}, {0, ""}, {255, ""}, {-1, ""}, {256, ""}, {1 << 20, ""}, {257, ""}, {-255, ""},
  };
  for (const Case& c : keys) EXPECT_STREQ(race_key_shown_name(c.code), c.shown) << c.code;
  const Case pads[] = {{0, ".........NONE"}, {5, ".....BUTTON 1"}, {8, ".....BUTTON 4"}, {9, ""}, {-3, ""}};
  for (const Case& c : pads) EXPECT_STREQ(race_gamepad_shown_name(c.code), c.shown) << c.code;
}

class InfoScreen : public race_rig::RaceScreens {
 protected:
  void SetUp() override {
    RaceScreens::SetUp();
    cfg_set_defaults();
  }
  // The text of a screen row from (60, 8 + row), read back through the glyph values.
  static std::string text_at(const std::vector<uint8_t>& screen, int row, size_t length) {
    std::string s;
    for (size_t i = 0; i < length; ++i) {
      const uint8_t v = screen[(8 + row) * 320 + 60 + 6 * i];
      s += v > 100 && v < 196 ? static_cast<char>(v - 100 + 32) : ' ';
    }
    return s;
  }
};

TEST_F(InfoScreen, ShowsTheKeysThenThePickupsAndGivesTheRaceBack) {
  ScopedCwd cwd(data_set_dir());
  ControlKeys[0] = 1;
  ControlKeys[1] = 400;  // from a damaged file
  GamepadButtons[2] = 77;
  for (int k = 0; k < 768; ++k) Race.palette[k] = static_cast<uint8_t>(k % 64);
  race_set_palette(Race.palette);
  for (int i = 0; i < kScreen320Bytes; ++i) ScreenBuffer320[i] = static_cast<uint8_t>(i % 7);
  const std::vector<uint8_t> race_screen(ScreenBuffer320, ScreenBuffer320 + kScreen320Bytes);
  // Every picture the screen stands on while it waits for a key.
  std::vector<std::vector<uint8_t>> shown;
  on_pump = [&] {
    if (pal_fade_counter() != 63) return;
    std::vector<uint8_t> now(ScreenBuffer320, ScreenBuffer320 + kScreen320Bytes);
    if (shown.empty() || shown.back() != now) shown.push_back(now);
    KeyState[kScanSpace] = 1;
  };
  race_info_screen();
  on_pump = nullptr;

  ASSERT_GE(shown.size(), 2u);
  const std::vector<uint8_t>& keys = shown[shown.size() - 2];
  EXPECT_EQ(text_at(keys, 0, 27), "     GLOBAL KEY-DEFINITIONS");
  EXPECT_EQ(text_at(keys, 76, 29), "   ACCELERATE.............ESC");
  EXPECT_EQ(text_at(keys, 82, 29), "   BRAKE........             ");
  EXPECT_EQ(text_at(keys, 94, 29), "   STEER RIGHT....RIGHT ARROW");
  EXPECT_EQ(text_at(keys, 134, 25), "      GAMEPAD DEFINITIONS");
  EXPECT_EQ(text_at(keys, 158, 29), "   STEER LEFT...             ");
  EXPECT_NE(shown.back(), keys) << "then the second picture";
  // The race screen and its colours come back; no key is left down.
  EXPECT_EQ(std::vector<uint8_t>(ScreenBuffer320, ScreenBuffer320 + kScreen320Bytes), race_screen);
  EXPECT_EQ(race_rig::screen_palette(), std::vector<uint8_t>(Race.palette, Race.palette + 768));
  for (int k = 0; k < 256; ++k) ASSERT_EQ(KeyState[k], 0) << k;
}

// The key list stands on the key screen's panel with a pixel of the panel's
// own ground all round each character, down to its last gamepad line (rows
// 190..195 of the screen): no line reaches the panel's edge.
TEST_F(InfoScreen, TheKeyListHasRoomOnItsPanel) {
  ScopedCwd cwd(data_set_dir());
  std::vector<uint8_t> picture(race_art::kKeysScreen.bytes);
  load_unpacked(race_art::kEngineArchive, race_art::kKeysScreen.name, picture.data(),
                static_cast<uint32_t>(picture.size()));
  std::vector<uint8_t> keys;
  on_pump = [&] {
    if (pal_fade_counter() != 63) return;
    if (keys.empty()) keys.assign(ScreenBuffer320, ScreenBuffer320 + kScreen320Bytes);
    KeyState[kScanSpace] = 1;
  };
  race_info_screen();
  on_pump = nullptr;
  ASSERT_EQ(keys.size(), picture.size());
  const uint8_t ground = picture[100 * 320 + 160];
  int lowest = -1;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      if (keys[y * 320 + x] == picture[y * 320 + x]) continue;
      lowest = std::max(lowest, y);
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int px = x + dx, py = y + dy;
          ASSERT_TRUE(px >= 0 && px < 320 && py >= 0 && py < 200 && picture[py * 320 + px] == ground)
              << "the character cell at (" << x << ", " << y << ") touches the panel's edge at (" << px << ", " << py
              << ")";
        }
    }
  EXPECT_EQ(lowest, 195);
}

}  // namespace
