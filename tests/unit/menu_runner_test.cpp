// The menu runner and the dialogue widgets driven by scripted keys on the
// virtual clock: the key table of the runner with its sounds, the cursor
// moves and animation, the yes/no prompt, the text entry (name, money and
// licence mode), the message box and the highlight frames; and the Configure
// screens built on them (volume sliders, Define Keyboard).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/config.h"
#include "core/keyboard.h"
#include "core/timer.h"
#include "core/video.h"
#include "frontend/configure.h"
#include "menu/menu.h"
#include "menu/menu_res.h"
#include "menu/widgets.h"
#include "sound/control.h"
#include "sound_rig.h"
#include "test_support.h"

namespace {

// Keys the pump hands out one per turn; a key with kAbortNow added also raises
// the abort flag in the turn it arrives, and kProbe runs the next of the
// probes instead (at the first pump after the previous key was taken). When
// the script runs dry the hook either raises the abort flag or keeps handing
// out the fallback key.
constexpr int kAbortNow = 1000;
constexpr int kProbe = 2000;
std::deque<int> g_script;
std::deque<std::function<void()>> g_probes;
int g_fallback = 0;
bool g_abort_when_dry = false;
std::vector<int> g_sounds;

int slot1_channel() { return SoundModules.music_channels; }

// Every sound an operation plays is picked up at the next pump, in order.
void collect_sound() {
  uint16_t& s = EffectSlotSample[slot1_channel()];
  if (s != kNoEffectSample) g_sounds.push_back(s);
  s = kNoEffectSample;
}

void script_hook() {
  collect_sound();
  if (LastKey.code != 0) return;
  while (!g_script.empty() && g_script.front() == kProbe && !g_probes.empty()) {
    g_script.pop_front();
    std::function<void()> probe = std::move(g_probes.front());
    g_probes.pop_front();
    probe();
  }
  if (!g_script.empty()) {
    int k = g_script.front();
    g_script.pop_front();
    if (k >= kAbortNow) {
      k -= kAbortNow;
      MenuAbortFlag = 1;
    }
    LastKey.code = static_cast<uint8_t>(k);
    return;
  }
  if (g_abort_when_dry) MenuAbortFlag = 1;
  if (g_fallback) LastKey.code = static_cast<uint8_t>(g_fallback);
}

class MenuRunner : public DummyVideoTest {
 protected:
  static void SetUpTestSuite() {
    DummyVideoTest::SetUpTestSuite();
    vid_mode_640x480();
  }
  void SetUp() override {
    rig.load_menu(1, 30);
    menu_time_begin(clock, 60);
    // Frame f of the cursor is all colour 100 + f, so the frame on screen tells its number.
    for (int f = 0; f < kCursorFrames; ++f)
      std::memset(cursor.data() + f * kCursorSide * kCursorSide, 100 + f, kCursorSide * kCursorSide);
    MenuCursor = {cursor.data(), 0};
    DrawTarget = screen.data();
    MenuBackground = background.data();
    g_script.clear();
    g_probes.clear();
    g_sounds.clear();
    g_fallback = 0;
    g_abort_when_dry = false;
    LastKey = {0, 0};
    EffectSlotSample[slot1_channel()] = kNoEffectSample;
    sys_set_pump_hook(script_hook);
  }
  void TearDown() override {
    sys_set_pump_hook(nullptr);
    MenuCursor = {nullptr, 0};
    DrawTarget = nullptr;
    MenuBackground = nullptr;
    KeyState[kScanF2] = KeyState[kScanF3] = 0;
    LastKey = {0, 0};
    menu_time_end();
  }
  // The sounds played so far, including one played after the last pump.
  std::vector<int> sounds() {
    collect_sound();
    return g_sounds;
  }
  uint8_t pixel(int x, int y) const { return screen[static_cast<size_t>(y) * 640 + x]; }

  sound_rig::Rig rig;
  VirtualClock clock{0, 1};
  std::vector<uint8_t> cursor = std::vector<uint8_t>(kCursorFrames * kCursorSide * kCursorSide);
  std::vector<uint8_t> screen = std::vector<uint8_t>(640 * 480, 0);
  std::vector<uint8_t> background = std::vector<uint8_t>(640 * 480, 9);
};

TEST_F(MenuRunner, KeysChoicesAndSounds) {
  struct Case {
    const char* name;
    int menu, current;
    std::vector<int> keys;
    int result, current_after;
    std::vector<int> sounds;
  } cases[] = {
      {"esc leaves a submenu", 1, 0, {kScanEsc}, -1, 0, {22}},
      {"esc in the main menu goes to the last entry", 0, 2, {kScanEsc}, -1, 6, {25}},
      {"esc on the last main entry is silent", 0, 6, {kScanEsc}, -1, 6, {}},
      {"down skips off entries and wraps", 1, 0, {kScanKpDown, kScanKpDown, kScanKpDown}, -1, 0, {25, 25, 25}},
      {"up wraps to the last", 1, 0, {kScanKpUp}, -1, 5, {25}},
      {"extended arrows", 1, 0, {kScanDown, kScanDown, kScanUp}, -1, 3, {25, 25, 25}},
      {"enter chooses", 1, 0, {kScanKpDown, kScanEnter}, 3, 3, {25, 28}},
      {"space chooses", 1, 3, {kScanSpace}, 3, 3, {28}},
      {"keypad enter chooses", 1, 5, {kScanKpEnter}, 5, 5, {28}},
      {"f1 without a connection does nothing", 1, 0, {kScanF1}, -1, 0, {}},
      {"other keys do nothing", 0, 0, {kScanA, kScanKpLeft, kScanKpRight}, -1, 0, {}},
      {"the abort flag wins over a choice", 1, 0, {kAbortNow + kScanEnter}, -1, 0, {28}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    menu_reset_all();
    MenuDesc[c.menu].current = c.current;
    g_script.assign(c.keys.begin(), c.keys.end());
    g_sounds.clear();
    g_abort_when_dry = true;
    EXPECT_EQ(menu_run(c.menu), c.result);
    EXPECT_EQ(MenuDesc[c.menu].current, c.current_after);
    EXPECT_EQ(sounds(), c.sounds);
    EXPECT_TRUE(g_script.empty());
  }
}

TEST_F(MenuRunner, CursorMoveRedrawsBothEntriesWithTheUnadvancedFrame) {
  const MenuDescRec& d = MenuDesc[1];
  MenuCursor.frame = 7;
  menu_draw(1, 1);
  menu_cursor_down(1);  // 0 -> 3
  EXPECT_EQ(d.current, 3);
  EXPECT_EQ(MenuCursor.frame, 7);
  EXPECT_EQ(pixel(d.x + 9, d.y + 11 + 3 * d.spacing), 107);
  EXPECT_EQ(pixel(d.x + 9, d.y + 11), 196);  // the old cell is erased
  menu_jump_to_last_item(1);
  EXPECT_EQ(d.current, 5);
  EXPECT_EQ(pixel(d.x + 28, d.y + 30 + 5 * d.spacing), 107);
  EXPECT_EQ(pixel(d.x + 9, d.y + 11 + 3 * d.spacing), 196);
}

TEST_F(MenuRunner, FiftyCursorDrawsComeBackToTheSameFrame) {
  MenuCursor.frame = 12;
  for (int i = 0; i < 50; ++i) menu_draw_cursor(0);
  EXPECT_EQ(MenuCursor.frame, 12);
  ui_spinner_draw(300, 300);
  EXPECT_EQ(pixel(310, 310), 112);
  EXPECT_EQ(MenuCursor.frame, 13);
  ui_spinner_erase(300, 300);
  EXPECT_EQ(pixel(310, 310), 196);
}

TEST_F(MenuRunner, YesNoPrompt) {
  struct Case {
    const char* name;
    int answer, esc_allowed;
    std::vector<int> keys;
    int result, answer_after;
    std::vector<int> sounds;
  } cases[] = {
      {"esc answers no", 1, 1, {1}, 0, 0, {28}},
      {"esc not allowed does nothing", 1, 0, {1, 28}, 1, 1, {28}},
      {"enter keeps the answer", 1, 1, {28}, 1, 1, {28}},
      {"left twice clicks once", 0, 1, {75, 203, 28}, 1, 1, {25, 28}},
      {"n and right towards no", 1, 1, {49, 77, 156}, 1, 0, {25, 28}},
      {"y back to yes", 0, 1, {21, 28}, 1, 1, {25, 28}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_script.assign(c.keys.begin(), c.keys.end());
    g_sounds.clear();
    int answer = c.answer;
    EXPECT_EQ(ui_confirm_yes_no(180, 238, c.esc_allowed, &answer), c.result);
    EXPECT_EQ(answer, c.answer_after);
    EXPECT_EQ(sounds(), c.sounds);
    EXPECT_TRUE(g_script.empty());
  }
}

TEST_F(MenuRunner, TextEntry) {
  struct Case {
    const char* name;
    const char* start;
    bool digits;
    int max_length, max_width;
    std::vector<int> keys;
    int result;
    const char* text;
  } cases[] = {
      {"letters are stored in lower case", "", false, 10, 300, {kScanA, kScanB, kScanEnter}, 1, "ab"},
      {"backspace past the start and enter on empty", "", false, 10, 300,
       {kScanA, kScanB, kScanBackspace, kScanBackspace, kScanBackspace, kScanEnter, kScanM, kScanEnter}, 1, "m"},
      {"keys without a character are ignored", "x", false, 10, 300, {kScanSemicolon, kScanKpUp, kScanEnter}, 1, "x"},
      {"money takes five digits and no letters", "", true, 5, 150,
       {kScanA, kScan1, kScan5, kScan6, kScan5, kScan6, kScan1, kScanEnter}, 1, "15656"},
      {"the width stops typing once reached", "", false, 10, 1, {kScanM, kScanM, kScanEnter}, 1, "m"},
      {"esc leaves the buffer as it was", "old", false, 10, 300, {kScanA, kScanB, kScanEsc}, 0, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_script.assign(c.keys.begin(), c.keys.end());
    g_fallback = kScanEsc;
    char buffer[16] = {};
    std::strncpy(buffer, c.start, sizeof buffer - 1);
    EXPECT_EQ(ui_text_entry(buffer, 130, 298, c.digits ? kAllowDigits.data() : kAllowPrintable.data(),
                            c.max_length, c.max_width, 1, 1, 0),
              c.result);
    EXPECT_STREQ(buffer, c.text);
    EXPECT_TRUE(g_script.empty());
  }
}

TEST_F(MenuRunner, LicenceFaceAndColourBounds) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int face, colour;
    size_t clicks;
  } cases[] = {
      {"up from face 0 wraps to 19", {kScanKpUp}, 19, 128, 1},
      {"down from 19 wraps to 0", {kScanUp, kScanKpDown}, 0, 128, 2},
      {"right stops at 254", std::vector<int>(70, kScanKpRight), 0, 254, 0},
      {"left stops at 0", std::vector<int>(70, kScanLeft), 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_script.assign(c.keys.begin(), c.keys.end());
    g_sounds.clear();
    g_fallback = kScanEsc;
    char name[11] = "ace";
    EXPECT_EQ(ui_text_entry(name, 63, 112, kAllowPrintable.data(), 10, 300, 0, 1, 1), 0);
    EXPECT_STREQ(name, "ace");
    EXPECT_EQ(TextEntryLicenceState.face, c.face);
    EXPECT_EQ(TextEntryLicenceState.colour, c.colour);
    EXPECT_EQ(sounds(), std::vector<int>(c.clicks, 25));
  }
}

TEST_F(MenuRunner, MessageBoxIgnoresAPendingKey) {
  LastKey.code = kScanEnter;  // pressed before the box opened
  KeyState[kScanF2] = KeyState[kScanF3] = 1;
  g_script = {kScanSpace};
  ui_message_box("Hello");
  EXPECT_TRUE(g_script.empty());  // it waited for the scripted key
  EXPECT_EQ(KeyState[kScanF2], 0);
  EXPECT_EQ(KeyState[kScanF3], 0);
}

TEST_F(MenuRunner, HighlightFrameLinesAndErase) {
  const int x = 100, y = 50, w = 200, h = 100;
  EXPECT_EQ(menu_draw_frame(x, y, w, h), h - 48);
  EXPECT_EQ(pixel(x + 24, y + 2), 22);
  EXPECT_EQ(pixel(x + w - 25, y + h - 3), 22);
  EXPECT_EQ(pixel(x + w - 24, y + 2), 0);
  EXPECT_EQ(pixel(x + 2, y + 24), 22);
  EXPECT_EQ(pixel(x + w - 3, y + h - 25), 22);
  EXPECT_EQ(pixel(x + 2, y + h - 24), 0);
  EXPECT_EQ(menu_draw_frame_small(x, y + 200, w, 30), -18);
  menu_erase_frame(x, y, w, h);
  for (auto [px, py] : {std::pair{x + 24, y + 2}, {x + 2, y + 24}, {x + w - 3, y + h - 25}, {x + 4, y + h - 1}})
    EXPECT_EQ(pixel(px, py), 9) << px << "," << py;
  EXPECT_EQ(pixel(x + 5, y + 5), 0);  // the inside stays
}

// Each turn of a slider applies the level reached, before the slider is left
// and the level stored for the configuration file.
TEST_F(MenuRunner, VolumeSlidersApplyTheLevelWhileTheyMove) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // up to the probe
    bool music;
    int level;
  } cases[] = {
      {"music up", {kScanEnter, kScanKpRight, kScanKpRight}, true, 68},
      {"effects down", {kScanKpDown, kScanEnter, kScanKpLeft, kScanKpLeft, kScanKpLeft}, false, 90},
  };
  TempDir dir;
  ScopedCwd cwd(dir.path());  // leaving Configure writes the file here
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    menu_reset_all();
    ConfigVolumes = {0x8000, 0xC000};
    snd_set_music_volume(0x8000);
    snd_set_effect_volume(0xC000);
    uint32_t live = 0;
    int32_t stored = 0;
    g_script.assign(c.keys.begin(), c.keys.end());
    g_script.insert(g_script.end(), {kProbe, kScanEnter, kScanEsc});
    g_probes = {[&] {
      live = c.music ? SoundVolumes.music : SoundVolumes.effect;
      stored = c.music ? ConfigVolumes.music : ConfigVolumes.effects;
    }};
    menu_run_configure();
    EXPECT_TRUE(g_script.empty());
    EXPECT_EQ(live, static_cast<uint32_t>(c.level * 512)) << "heard while the slider is open";
    EXPECT_EQ(stored, c.music ? 0x8000 : 0xC000) << "stored only when the slider is left";
    EXPECT_EQ(c.music ? ConfigVolumes.music : ConfigVolumes.effects, c.level * 512);
  }
}

// Define Keyboard is left, with Esc or "Previous Menu", only with a valid key
// set: a refused set shows the refusal box (sample 29) and the menu stays.
TEST_F(MenuRunner, DefineKeyboardIsLeftOnlyWithAValidKeySet) {
  struct Case {
    const char* name;
    std::vector<int> keys;
  } cases[] = {
      // Accelerate on P, Esc refused, a key for the box, accelerate on A, Esc.
      {"esc", {kScanEnter, kScanP, kScanEsc, kScanSpace, kScanEnter, kScanA, kScanEsc}},
      // The same leaving through "Previous Menu" (Up wraps to it, Down back to entry 0).
      {"previous menu",
       {kScanEnter, kScanP, kScanKpUp, kScanEnter, kScanSpace, kScanKpDown, kScanEnter, kScanA, kScanKpUp, kScanEnter}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    menu_reset_all();
    const int32_t keys[8] = {kScanKpUp,      kScanKpDown,   kScanKpLeft,  kScanKpRight,
                             kScanLeftShift, kScanLeftCtrl, kScanLeftAlt, kScanNonUsBackslash};
    std::memcpy(ControlKeys, keys, sizeof keys);
    g_script.assign(c.keys.begin(), c.keys.end());
    g_sounds.clear();
    g_fallback = kScanEsc;
    keys_define_run();
    EXPECT_TRUE(g_script.empty()) << "left before the key set was valid";
    std::vector<int> played = sounds();
    EXPECT_EQ(std::count(played.begin(), played.end(), 29), 1) << "the refusal sound, once";
    EXPECT_EQ(ControlKeys[0], kScanA);
    EXPECT_FALSE(keycfg_keys_refused(ControlKeys));
  }
}

}  // namespace
