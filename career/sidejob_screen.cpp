/*
 * Runs the two interruptions between signing up and the race: the report of a bought sabotage and
 * the offer of a side job. Each function first asks the rules in sidejobs.cpp whether anything
 * happens, and returns 0 without drawing if not. Otherwise it draws its box, copies it to the
 * screen, waits for the player and returns 1. The sign-up screen uses that result to decide
 * whether it still owes the player a pause before the race.
 */
#include <string>

#include "career/dialogue_texts.h"
#include "career/dialogues.h"
#include "career/sidejobs.h"
#include "core/config.h"
#include "core/draw.h"
#include "core/font.h"
#include "core/video.h"
#include "menu/menu_gfx.h"
#include "menu/menu_pump.h"
#include "menu/menu_res.h"
#include "menu/widgets.h"
#include "records/roster.h"
#include "sound/control.h"

namespace {

constexpr int kSabotageX = 45, kSabotageY = 165, kSabotageW = 458, kSabotageH = 195;
constexpr int kSabotageTextX = 101, kSabotageTextY = 205, kSabotageContinueY = 315;
constexpr int kOfferX = 33, kOfferY = 131, kOfferW = 482, kOfferH = 230;
constexpr int kPortraitX = 45, kPortraitY = 168, kPortraitW = 104, kPortraitH = 128;
constexpr int kOfferTextX = 161, kOfferTextY = 168, kQuestionX = 161, kQuestionY = 321;
constexpr int kPitch = 16;
// The job giver clears his throat after a pause, and waits a little more.
constexpr int kPauseSteps = 50, kAfterVoiceSteps = 20;
constexpr int kVoiceSlot = 5, kVoiceSample = 5;
constexpr uint32_t kVoicePitch = 0x24000;

// The pause is counted in calls to the menu's message pump, so messages go on being handled while
// it lasts.
void idle_steps(int n) {
  for (int i = 0; i < n; ++i) mp_poll_menu_messages();
}

}  // namespace

int sabotage_execute() {
  // The repair must come before the strike, or it would wipe out the damage just done. It runs
  // even when no sabotage is due.
  sabotage_repair_rivals();
  if (!sabotage_due()) return 0;
  const int victim = sabotage_victim();
  if (victim < 0) return 0;
  const int32_t damage = sabotage_strike(victim);
  ui_draw_frame_box(kSabotageX, kSabotageY, kSabotageW, kSabotageH, 1);
  const auto lines = sabotage_lines(damage, Roster[victim].name);
  for (int k = 0; k < kSabotageLines; ++k)
    text_draw_markup_xy(lines[k].c_str(), kSabotageTextX, kSabotageTextY + kPitch * k);
  font_draw(kFontBigBright, "CONTINUE", 192, kSabotageContinueY);
  vesa_copy_screen();
  dlg_wait_continue();
  return 1;
}

int sidejob_offer() {
  if (!sidejob_roll()) return 0;
  bool pill_run = sidejob_pick_pill_run();
  // A pill run skips the target draw and keeps -1, which also spares the random sequence those
  // draws.
  const int target = pill_run ? -1 : sidejob_pick_target();
  // A race without a rival to aim at can only carry pills.
  if (target < 0) pill_run = true;
  const SideJob job = pill_run ? SideJob::PillRun : SideJob::HitJob;
  ui_draw_frame_box(kOfferX, kOfferY, kOfferW, kOfferH, 1);
  gfx_sprite(menu_res(pill_run ? "drugdeal.bpk" : "event_2.bpk"), kPortraitW, kPortraitX, kPortraitY, kPortraitW,
             kPortraitH, true);
  // Roster[target] is read for a hit job alone, and there the check above has ensured that target
  // is not negative.
  const DialogueLines lines =
      sidejob_offer_lines(job, sidejob_offer_amount(job, sidejob_level()), pill_run ? nullptr : Roster[target].name);
  for (int k = 0; k < kDialogueLines; ++k) text_draw_markup_xy(lines[k].c_str(), kOfferTextX, kOfferTextY + kPitch * k);
  vesa_copy_screen();
  idle_steps(kPauseSteps);
  snd_play_effect(kVoiceSlot, kVoiceSample, 0, static_cast<uint32_t>(ConfigVolumes.effects), kVoicePitch, kPanCentre);
  idle_steps(kAfterVoiceSteps);
  // The answer comes back through the pointer; a no stores nothing, but the function still returns
  // 1 because the offer was seen.
  int yes = 1;
  ui_confirm_yes_no(kQuestionX, kQuestionY, 1, &yes);
  if (yes) sidejob_accept(pill_run, target);
  snd_effect_stop(kVoiceSlot);
  return 1;
}
