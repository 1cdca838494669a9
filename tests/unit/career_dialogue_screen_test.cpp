// The career's dialogue boxes, the sabotage and the side-job offer in-process
// with the generated pictures: each dialogue settles as it is drawn and shows
// its character, the Continue wait ignores a key held for its first turns, the
// sabotage strikes the best placed rival, and an offer stores the job taken.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "career/dialogues.h"
#include "career/sidejobs.h"
#include "career_screen_rig.h"

namespace {

using namespace career_rig;

class DialogueScreens : public CareerScreens {
 protected:
  static bool portrait_shows(const char* entry, int side_w, int side_h, int y) {
    return shows(menu_res(entry), side_w, 45, y, side_w, side_h);
  }
  // The player's race: rows 4, 11, the player, 16 in class 1.
  static void race() {
    SignupGrid.player_class = 1;
    const uint8_t rows[4] = {4, 11, kPlayerStartRow, 16};
    std::memcpy(SignupGrid.grid[1], rows, sizeof rows);
  }
};

TEST_F(DialogueScreens, EachDialogueSettlesAsItIsDrawn) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    std::function<void()> dialogue;
    const char* portrait;
    int32_t money, engine;  // after
    bool loan_shark = false;  // his own portrait stands lower and is smaller
  } cases[] = {
      {"streak", [] { me().car_model = 4; }, dlg_winning_streak_bonus, "spons1b.bpk", 4100, 1},
      {"no damage", [] { me().car_model = 0; }, dlg_no_damage_bonus, "event_2.bpk", 450, 1},
      {"kill", [] { me().car_model = 5; }, dlg_kill_bonus, "reaper_x.bpk", 5100, 1},
      {"pill paid", [] { SideJobState.pill_reward = 6; }, [] { dlg_pill_run_result(); }, "drugdeal.bpk", 1100, 1},
      {"pill failed, short", [] { SideJobState.pill_reward = -3; }, [] { dlg_pill_run_result(); }, "drugdeal.bpk",
       100, 0},
      {"pill failed", [] { me().money = 3100; SideJobState.pill_reward = -3; }, [] { dlg_pill_run_result(); },
       "drugdeal.bpk", 100, 1},
      {"hit paid", [] { SideJobState.hit_reward = 4; }, [] { dlg_hit_job_result(); }, "event_2.bpk", 2100, 1},
      {"hit failed, short", [] { me().engine_level = 0; SideJobState.hit_reward = -4; }, [] { dlg_hit_job_result(); },
       "event_2.bpk", 50, 0},
      {"loan paid", [] { me().money = 5000; me().loan_tier = 3; }, [] { dlg_loan_due(); }, "dealer2b.bpk", 500, 1, true},
      {"loan unpaid", [] { me().loan_tier = 3; }, [] { dlg_loan_due(); }, "dealer2b.bpk", 100, 0, true},
      {"lapped", [] {}, dlg_lapped, "spons1b.bpk", 100, 1},
      {"welcome", [] {}, dlg_shop_welcome, nullptr, 100, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    me().money = 100;
    me().engine_level = 1;
    me().car_model = 2;
    me().loan_tier = me().loan_races = -1;
    SideJobState = {0, 0, 0, {}, 5};
    std::memcpy(DrawTarget, MenuBackground, 640 * 480);
    c.setup();
    c.dialogue();
    EXPECT_EQ(me().money, c.money);
    EXPECT_EQ(me().engine_level, c.engine);
    if (c.loan_shark) {
      EXPECT_TRUE(portrait_shows(c.portrait, 96, 96, 184));
    } else if (c.portrait) {
      EXPECT_TRUE(portrait_shows(c.portrait, 104, 128, 168));
    }
  }
}

TEST_F(DialogueScreens, TheContinueWaitIgnoresAKeyHeldAsTheBoxOpens) {
  // Enter at every pump: the pending one is dropped, eleven turns of two
  // ticks read nothing, the twelfth reads Enter and the wait ends after it.
  Script.assign(40, kScanEnter);
  const int32_t start = timer_counter();
  dlg_wait_continue();
  EXPECT_EQ(timer_counter() - start, 24);
  // Esc closes it too; other keys do not.
  run({kScanF1, kScanKpLeft, kScanKpRight, kScanEsc, kScanF1}, dlg_wait_continue);
}

TEST_F(DialogueScreens, TheEndOfTheRoadAndTheLostRaceLetGoOfEnter) {
  for (bool net : {false, true}) {
    MpConnected = net;
    KeyState[kScanEnter] = 1;
    std::memcpy(DrawTarget, MenuBackground, 640 * 480);
    dlg_game_over();
    EXPECT_EQ(KeyState[kScanEnter], 0);
    // Alone on the road there is no one to talk to; in a network game the fixer.
    EXPECT_EQ(portrait_shows("event_2.bpk", 104, 128, 168), net);
  }
  MpConnected = 0;
  KeyState[kScanEnter] = 1;
  run({kScanF1, kScanEnter, kScanF1}, dlg_race_lost);
  EXPECT_EQ(KeyState[kScanEnter], 0);
  EXPECT_TRUE(portrait_shows("spons1b.bpk", 104, 128, 168));
}

TEST_F(DialogueScreens, BoughtSabotageStrikesTheBestPlacedRival) {
  race();
  me().sabotage = 1;
  Roster[4].place = 3;
  Roster[11].place = 2;
  Roster[16].place = 9;
  me().place = 1;
  for (int r : {4, 11, 16}) Roster[r].damage = 70;
  me().damage = 40;
  clock.advance(12345);
  int result = -1;
  run({kScanF1, kScanEnter, kScanF1}, [&] { result = sabotage_execute(); });
  EXPECT_EQ(result, 1);
  EXPECT_GE(Roster[11].damage, 25);
  EXPECT_LE(Roster[11].damage, 49);
  EXPECT_EQ(Roster[4].damage, 0);
  EXPECT_EQ(Roster[16].damage, 0);
  EXPECT_EQ(me().damage, 40);

  // Not bought, or bought by the sole leader: nothing shown, the rivals repaired all the same.
  for (int32_t points : {0, 500}) {
    me().sabotage = points ? 1 : 0;
    me().points = points;
    Roster[11].damage = 70;
    run({}, [&] { result = sabotage_execute(); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Roster[11].damage, 0);
    EXPECT_EQ(KeysRead, 0);
  }
}

TEST_F(DialogueScreens, AnOfferTakenOrDeclined) {
  race();
  me().car_model = 0;
  bool seen_pill = false, seen_hit = false;
  for (uint32_t seed = 1; seed < 40 && !(seen_pill && seen_hit); ++seed) {
    SideJobState = {0, 0, 0, {}, 100};  // an offer for certain
    clib_srand(seed);
    Slot[5].clear();
    int result = -1;
    run({kScanEnter}, [&] { result = sidejob_offer(); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(SideJobState.offer_chance, 5);
    EXPECT_EQ(Slot[5], std::vector<int>{5});
    if (SideJobState.pill_reward) {
      seen_pill = true;
      EXPECT_EQ(SideJobState.pill_reward, 6);
      EXPECT_EQ(SideJobState.hit_reward, 0);
      EXPECT_TRUE(portrait_shows("drugdeal.bpk", 104, 128, 168));
    } else {
      seen_hit = true;
      EXPECT_EQ(SideJobState.hit_reward, 6);
      EXPECT_NE(SideJobState.hit_target, kPlayerStartRow);
      EXPECT_STREQ(SideJobState.hit_target_name, Roster[SideJobState.hit_target].name);
      EXPECT_TRUE(portrait_shows("event_2.bpk", 104, 128, 168));
    }
  }
  EXPECT_TRUE(seen_pill && seen_hit);

  // No: shown, nothing taken.
  SideJobState = {0, 0, 0, {}, 100};
  int result = -1;
  run({kScanKpRight, kScanEnter}, [&] { result = sidejob_offer(); });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(SideJobState.pill_reward, 0);
  EXPECT_EQ(SideJobState.hit_reward, 0);

  // Weapons off: no offer, no key read, and the chance climbs as without one.
  GameFlags.weapons_on = 0;
  SideJobState.offer_chance = 100;
  KeysRead = 0;
  run({}, [&] { result = sidejob_offer(); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(KeysRead, 0);
  EXPECT_EQ(SideJobState.offer_chance, 100);
}

}  // namespace
