// Test rig for the career's screens in-process: the generated menu pictures,
// a module of sixty orders whose music is mixed along with the ticks, the
// virtual clock, a key script handed out one key per pump, and the effects
// heard on slots 1..5 collected in order.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <vector>

#include "career/new_career.h"
#include "core/clib.h"
#include "core/clock.h"
#include "core/keyboard.h"
#include "core/timer.h"
#include "core/video.h"
#include "menu/menu.h"
#include "menu/menu_res.h"
#include "net/transport.h"
#include "records/career_state.h"
#include "records/roster.h"
#include "sound/control.h"
#include "sound_rig.h"
#include "test_support.h"

namespace career_rig {

inline constexpr int kMusicOrders = 60;
// A script entry above 255 holds key (entry - 256) down instead (the quick keys read the key state).
inline constexpr int kHoldF3 = 256 + kScanF3;

inline std::deque<int> Script;
inline std::vector<int> Slot[6];  // effects heard on slots 1..5
inline std::function<void()> EachTick;
inline int32_t LastTick = -1;
inline int KeysRead = 0;

inline void collect() {
  for (int slot = 1; slot <= 5; ++slot) {
    uint16_t& s = EffectSlotSample[SoundModules.music_channels + slot - 1];
    if (s != kNoEffectSample) Slot[slot].push_back(s);
    s = kNoEffectSample;
  }
}

// Once per tick the music moves on; one scripted key per pump once the last
// one was read, Esc when the script is used up.
inline void hook() {
  collect();
  const int32_t now = timer_counter();
  if (now != LastTick) {
    LastTick = now;
    std::vector<int16_t> out(2 * 368);
    mix_render(out.data(), 368);
    if (EachTick) EachTick();
  }
  if (LastKey.code != 0) return;
  ++KeysRead;
  if (Script.empty()) {
    LastKey.code = kScanEsc;
    return;
  }
  const int key = Script.front();
  Script.pop_front();
  if (key > 255)
    KeyState[key - 256] = 1;
  else
    LastKey.code = static_cast<uint8_t>(key);
}

class CareerScreens : public DummyVideoTest {
 protected:
  static void SetUpTestSuite() {
    DummyVideoTest::SetUpTestSuite();
    vid_mode_640x480();
  }
  void SetUp() override {
    std::filesystem::copy_file(data_set_dir() / "MENU.BPA", dir.path() / "MENU.BPA");
    rig.load_menu(kMusicOrders, 32);
    snd_music_start();
    menu_time_begin(clock, 60);
    GameFlags = {1, 10000, 2, kPlayerStartRow};
    clib_srand(1);
    career_roster_new();
    CareerEventFlags = {};
    SideJobState = {0, 0, 0, {}, 5};
    MpConnected = 0;
    MenuAbortFlag = 0;
    std::strcpy(me().name, "Ace");
    menu_alloc_backbuffer();
    menu_load_res_main();
    menu_load_res_ui();
    menu_load_res_shop();
    Script.clear();
    for (auto& s : Slot) s.clear();
    for (uint16_t& s : EffectSlotSample) s = kNoEffectSample;
    EachTick = nullptr;
    LastTick = -1;
    KeysRead = 0;
    LastKey = {0, 0};
    sys_set_pump_hook(hook);
  }
  void TearDown() override {
    sys_set_pump_hook(nullptr);
    EachTick = nullptr;
    menu_free_res_main();
    menu_free_res_ui();
    menu_free_res_shop();
    DrawTarget = nullptr;
    LastKey = {0, 0};
    KeyState[kScanEnter] = 0;
    KeyState[kHoldF3 - 256] = 0;
    MpConnected = 0;
    MenuAbortFlag = 0;
    GameFlags.weapons_on = 1;
    SignupGrid.player_class = -1;
    menu_time_end();
  }
  static DriverRecord& me() { return Roster[kPlayerStartRow]; }
  // Runs a screen with a script that must be used up by it.
  template <typename Fn>
  void run(std::vector<int> keys, Fn&& screen) {
    Script.assign(keys.begin(), keys.end());
    LastKey = {0, 0};
    KeysRead = 0;
    screen();
    collect();
    EXPECT_TRUE(Script.empty()) << Script.size() << " keys left";
  }
  // A rectangle of the draw target equals a picture's pixels.
  static bool shows(const uint8_t* picture, int pitch, int x, int y, int w, int h) {
    if (!picture || !DrawTarget) return false;
    for (int r = 0; r < h; ++r)
      if (std::memcmp(DrawTarget + (y + r) * 640 + x, picture + r * pitch, static_cast<size_t>(w)) != 0) return false;
    return true;
  }

  TempDir dir;
  ScopedCwd cwd{dir.path()};
  sound_rig::Rig rig;
  ExitTrap trap;
  VirtualClock clock{0, 1};
};

inline std::vector<int> times(int n, int key) { return std::vector<int>(static_cast<size_t>(n), key); }
inline std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace career_rig
