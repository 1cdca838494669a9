// The licence card driven by scripted keys on the virtual clock, with the real
// card picture: name, face and colour, the weapons question, the difficulty
// box, the ways out with Esc; and the hall of fame taking the player's record.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "career/licence.h"
#include "core/bpa.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/font.h"
#include "core/heap.h"
#include "core/keyboard.h"
#include "core/palette.h"
#include "core/timer.h"
#include "core/video.h"
#include "format/career_art.h"
#include "frontend/halloffame.h"
#include "menu/menu.h"
#include "menu/menu_res.h"
#include "records/roster.h"
#include "sound/control.h"
#include "sound_rig.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The card drops whatever key is pending when it opens; the script starts with
// this one for it (F1 does nothing on the card without a connection).
constexpr int kDropped = 59;

std::deque<int> g_script;
std::function<void(int key)> g_before_key;  // sees each scripted key before the card reads it
std::vector<int> g_slot1, g_slot5;

void collect(uint16_t& s, std::vector<int>& into) {
  if (s != kNoEffectSample) into.push_back(s);
  s = kNoEffectSample;
}

// One scripted key per pump while the last one has been read; Esc once the script runs dry.
void script_hook() {
  collect(EffectSlotSample[SoundModules.music_channels], g_slot1);
  collect(EffectSlotSample[SoundModules.music_channels + 4], g_slot5);
  if (LastKey.code != 0) return;
  if (g_script.empty()) {
    LastKey.code = kScanEsc;
    return;
  }
  if (g_before_key) g_before_key(g_script.front());
  LastKey.code = static_cast<uint8_t>(g_script.front());
  g_script.pop_front();
}

class LicenceCard : public DummyVideoTest {
 protected:
  static void SetUpTestSuite() {
    DummyVideoTest::SetUpTestSuite();
    vid_mode_640x480();
  }
  void SetUp() override {
    fs::copy_file(data_set_dir() / "MENU.BPA", dir.path() / "MENU.BPA");
    rig.load_menu(1, 30);
    menu_time_begin(clock, 60);
    DrawTarget = screen.data();
    MenuBackground = background.data();
    g_script.clear();
    g_slot1.clear();
    g_slot5.clear();
    LastKey = {0, 0};
    for (uint16_t& s : EffectSlotSample) s = kNoEffectSample;
    sys_set_pump_hook(script_hook);
    GameFlags.player_index = kPlayerStartRow;
    std::strcpy(career_player().name, "Old");
    career_player().colour = 40;
    career_player().face = 9;
    GameFlags.weapons_on = 1;
    Difficulty = 1;
  }
  void TearDown() override {
    sys_set_pump_hook(nullptr);
    g_before_key = nullptr;
    DrawTarget = nullptr;
    MenuBackground = nullptr;
    LastKey = {0, 0};
    menu_time_end();
    GameFlags.weapons_on = 1;
    Difficulty = 1;
  }
  int run(std::vector<int> keys, int new_career) {
    g_script.assign(keys.begin(), keys.end());
    g_script.push_front(kDropped);
    int result = career_licence_screen(new_career);
    // The script was used up by the card, not by a dry run of Esc.
    EXPECT_TRUE(g_script.empty());
    collect(EffectSlotSample[SoundModules.music_channels], g_slot1);
    collect(EffectSlotSample[SoundModules.music_channels + 4], g_slot5);
    return result;
  }
  uint8_t pixel(int x, int y) const { return screen[static_cast<size_t>(y) * 640 + x]; }

  TempDir dir;
  ScopedCwd cwd{dir.path()};
  sound_rig::Rig rig;
  ExitTrap trap;
  VirtualClock clock{0, 1};
  std::vector<uint8_t> screen = std::vector<uint8_t>(640 * 480, 3);
  std::vector<uint8_t> background = std::vector<uint8_t>(640 * 480, 9);
};

int small_advance(char c) { return kFontMetricsSmall.advance[c - 32]; }

TEST(LicenceName, Normalisation) {
  struct Case {
    const char* typed;
    const char* name;
  } cases[] = {{"max", "Max"}, {"mAX", "Max"}, {"ACE VOLTZ", "Ace voltz"}, {"1st", "1st"},
               {" joe", " joe"}, {"o'NEIL-2", "O'neil-2"}, {"", ""}};
  for (const Case& c : cases) {
    char name[16];
    std::strcpy(name, c.typed);
    licence_normalise_name(name);
    EXPECT_STREQ(name, c.name) << c.typed;
  }
}

TEST_F(LicenceCard, ANewCareerTakesNameFaceColourWeaponsAndDifficulty) {
  // a, C, E; face down twice (to face 2, whose driver cries out); colour one step
  // right; Enter. Weapons: Right to "no", Enter. Difficulty: Up, Up (stays),
  // Space (chooses 0, box stays), Down, Enter (chooses 1).
  int result = run({kScanA, kScanC, kScanE, kScanKpDown, kScanKpDown, kScanKpRight, kScanEnter, kScanKpRight,
                    kScanEnter, kScanKpUp, kScanKpUp, kScanSpace, kScanKpDown, kScanEnter},
                   1);
  EXPECT_EQ(result, 1);
  EXPECT_STREQ(career_player().name, "Ace");
  EXPECT_EQ(player_name_width, small_advance('A') + small_advance('c') + small_advance('e'));
  EXPECT_EQ(career_player().face, 2);
  EXPECT_EQ(career_player().colour, 130);
  EXPECT_EQ(MenuPaletteIn.player_colour, 130);
  EXPECT_EQ(GameFlags.weapons_on, 0);
  EXPECT_EQ(Difficulty, 1);
  // Face clicks, the accepted name, the click to "no" and the prompt's end, the difficulty moves.
  EXPECT_EQ(g_slot1, (std::vector<int>{25, 25, 28, 25, 28, 25, 25}));
  // The cry of face 2, then the voices of difficulty 0 (Space) and 1 (Enter).
  EXPECT_EQ(g_slot5, (std::vector<int>{6, 1, 2}));
  EXPECT_NE(pixel(100, 300), 3);  // the card's lower part
}

// The card's small print shows whole while the name is typed (the lower card
// greyed) and while the weapons question stands: nothing the screen draws
// over the card covers it.
TEST_F(LicenceCard, NothingTheCardDrawsCoversItsSmallPrint) {
  using namespace career_art;
  uint8_t* card = bpk_load_new("MENU.BPA", kLicenceCard, kLicenceCardW * kLicenceCardH);
  std::vector<std::vector<uint8_t>> stages;
  g_before_key = [&](int key) {
    if (key == kScanA || key == kScanEsc) stages.push_back(screen);
  };
  run({kScanA, kScanEnter, kScanEsc}, 1);
  ASSERT_EQ(stages.size(), 2u);
  const char* const kStage[2] = {"typing the name", "asked about weapons"};
  int print = 0;
  for (int y = 0; y < kLicenceCardH; ++y)
    for (int x = 0; x < kLicenceCardW; ++x) {
      if (card[y * kLicenceCardW + x] != kLicencePrint) continue;
      ++print;
      for (int s = 0; s < 2; ++s)
        ASSERT_EQ(stages[s][static_cast<size_t>(112 + y) * 640 + 63 + x], kLicencePrint)
            << "card pixel (" << x << ", " << y << ") covered while " << kStage[s];
    }
  EXPECT_GT(print, 0);
  mem_free(card);
}

TEST_F(LicenceCard, EscInTheNameBringsTheOldNameBack) {
  EXPECT_EQ(run({kScanA, kScanKpDown, kScanEsc}, 1), 0);
  EXPECT_STREQ(career_player().name, "Old");
  EXPECT_EQ(career_player().face, 1);    // stored as soon as it was shown
  EXPECT_EQ(career_player().colour, 0);  // taken only with an accepted name
  EXPECT_EQ(GameFlags.weapons_on, 1);
  EXPECT_EQ(Difficulty, 1);
  EXPECT_EQ(g_slot1, (std::vector<int>{25, 25}));
}

TEST_F(LicenceCard, TheNetworkCardAsksOnlyForTheDriver) {
  GameFlags.weapons_on = 0;
  Difficulty = 2;
  EXPECT_EQ(run({kScanM, kScanO, kScanEnter}, 0), 1);
  EXPECT_STREQ(career_player().name, "Mo");
  // The width is the accepted name's, capital first.
  EXPECT_EQ(player_name_width, small_advance('M') + small_advance('o'));
  EXPECT_EQ(career_player().colour, 128);
  EXPECT_EQ(GameFlags.weapons_on, 0);
  EXPECT_EQ(Difficulty, 2);
  // 178 rows of card from row 112: row 289 is card, row 290 untouched.
  EXPECT_NE(pixel(100, 289), 3);
  EXPECT_EQ(pixel(100, 290), 3);
  EXPECT_EQ(pixel(300, 330), 3);
}

TEST_F(LicenceCard, EscAtALaterQuestionKeepsTheNewDriver) {
  // Esc at the weapons prompt answers no.
  EXPECT_EQ(run({kScanA, kScanEnter, kScanEsc}, 1), 0);
  EXPECT_STREQ(career_player().name, "A");
  EXPECT_EQ(GameFlags.weapons_on, 0);
  EXPECT_EQ(Difficulty, 1);
  // Esc in the difficulty box after "yes" and a move.
  EXPECT_EQ(run({kScanC, kScanEnter, kScanEnter, kScanKpDown, kScanEsc}, 1), 0);
  EXPECT_STREQ(career_player().name, "C");
  EXPECT_EQ(GameFlags.weapons_on, 1);
  EXPECT_EQ(Difficulty, 1);
}

TEST_F(LicenceCard, TheHallOfFameTakesThePlayersRecord) {
  cfg_set_defaults();  // rows need 50, 66, 82, ... races
  std::strcpy(career_player().name, "Ace");
  career_player().races_driven = 60;
  Difficulty = 2;
  g_script = {kScanSpace};
  hof_enter_and_show();
  EXPECT_EQ(std::string(HallOfFame[1].name, 3), "ACE");
  EXPECT_EQ(HallOfFame[1].races, 60);
  EXPECT_EQ(HallOfFame[1].difficulty, 2);
  EXPECT_EQ(HallOfFame[2].races, 66);
  EXPECT_TRUE(fs::exists(dir.path() / "RW.CFG"));
  cfg_set_defaults();
}

}  // namespace
