// The whole main menu in-process on the generated data set, on the virtual
// clock, with keys fed at given ticks and the music mixed along with the ticks
// (no audio device), so a test can ask where the music is at any tick.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "core/clock.h"
#include "core/heap.h"
#include "core/keyboard.h"
#include "core/timer.h"
#include "core/video.h"
#include "frontend/main_menu.h"
#include "menu/menu.h"
#include "menu/menu_res.h"
#include "sound/sound.h"
#include "test_support.h"

namespace {

class MainMenuRun : public DummyVideoTest {
 protected:
  void SetUp() override {
    copy_data_set(dir.path());
    mem_init();
    SoundFlags.enabled = 1;
    menu_time_begin(clock, 70, 1);
    LastKey = {0, 0};
    g_self = this;
    sys_set_pump_hook(hook);
  }
  void TearDown() override {
    sys_set_pump_hook(nullptr);
    g_self = nullptr;
    menu_free_res_main();
    menu_free_res_ui();
    menu_free_res_shop();
    menu_free_res_signup();
    snd_unload();
    SoundFlags = {};
    LastKey = {0, 0};
    DrawTarget = nullptr;
    menu_time_end();
    mem_free_all();
  }
  // Once per tick: the music's share of frames is mixed, the probe due at
  // this tick runs, and the next key is handed out once its tick has come.
  static void hook() {
    MainMenuRun& t = *g_self;
    int32_t now = timer_counter();
    if (now == t.last_tick) return;
    t.last_tick = now;
    std::vector<int16_t> out(2 * 368);
    mix_render(out.data(), 368);
    if (auto probe = t.probes.find(now); probe != t.probes.end()) probe->second();
    if (LastKey.code == 0 && !t.keys.empty() && t.keys.begin()->first <= now) {
      LastKey.code = static_cast<uint8_t>(t.keys.begin()->second);
      t.keys.erase(t.keys.begin());
    }
  }
  static inline MainMenuRun* g_self = nullptr;
  std::multimap<int32_t, int> keys;  // tick -> scan code
  std::map<int32_t, std::function<void()>> probes;
  int32_t last_tick = -1;
  VirtualClock clock{0, 1};
  TempDir dir;
  ScopedCwd cwd{dir.path()};
};

// See Hall Of Fame keeps the order the menu music had reached, without its
// row, while its own music plays; coming back restarts the menu music there.
TEST_F(MainMenuRun, TheHallOfFameResumesTheMenuMusicAtItsOrder) {
  keys = {{10, kScanEnter},  // the start screen
          {150, kScanKpDown}, {180, kScanKpDown}, {210, kScanKpDown}, {240, kScanEnter},  // See Hall Of Fame
          {400, kScanEsc}, {550, kScanEsc},  // the hall, then the records
          {750, kScanEsc}, {800, kScanEnter}, {850, kScanKpLeft}, {900, kScanEnter}};  // Exit To DOS, yes
  int32_t before = -1, during = -1, after = -1;
  probes[230] = [&] { before = snd_music_position(); };
  probes[350] = [&] { during = snd_music_position(); };
  probes[700] = [&] { after = snd_music_position(); };
  menu_run_main();
  EXPECT_TRUE(keys.empty());
  ASSERT_GE(before, 45 * 256) << "the menu music starts at order 45";
  EXPECT_GE(during, 81 * 256) << "the hall's own music";
  EXPECT_EQ(menu_music_position % 256, 0) << "an order, without the row";
  EXPECT_EQ(menu_music_position / 256, before / 256);
  EXPECT_EQ(after / 256, menu_music_position / 256) << "the menu music restarted at the kept order";
  EXPECT_GT(after % 256, 0);
}

}  // namespace
