/*
 * Draws the career's dialogue boxes and runs the wait that closes them. The bonus, side-job and
 * loan boxes first settle the money through dialogue_rules, then choose their words from
 * dialogue_texts by the outcome, so drawing one twice settles twice. Most boxes go through box or
 * wide_box, which lay out the frame, the ten lines and CONTINUE. Except for the lost race, the
 * caller has to show the screen and call dlg_wait_continue itself.
 */
#include <cstring>
#include <string>

#include "career/dialogue_rules.h"
#include "career/dialogue_texts.h"
#include "career/dialogues.h"
#include "core/draw.h"
#include "core/font.h"
#include "core/keyboard.h"
#include "core/video.h"
#include "menu/menu.h"
#include "menu/menu_gfx.h"
#include "menu/menu_pump.h"
#include "menu/menu_res.h"
#include "net/transport.h"
#include "records/career_state.h"
#include "records/roster.h"

namespace {

constexpr int kBoxX = 33, kBoxY = 131, kBoxW = 482, kBoxH = 230;
constexpr int kWideX = 45, kWideW = 458;  // the welcome and the market's introduction
constexpr int kRaceLostW = 497;
constexpr int kPortraitX = 45, kPortraitY = 168, kPortraitW = 104, kPortraitH = 128;
constexpr int kSharkY = 184, kSharkSide = 96;
// The portrait ends at x 45 + 104 = 149, so text beside it starts at 161, while text without one
// starts at 60.
constexpr int kTextX = 161, kTextY = 136, kPlainTextX = 60, kPlainTextY = 141, kSharkTextX = 128;
constexpr int kPitch = 16;
constexpr int kContinueX = 192, kContinueY = 316;
constexpr int kSpinnerX = 164, kSpinnerY = 321;
// Turns of the wait that read no key, so that a key still held is not taken.
constexpr int kDeafTurns = 11;

constexpr const char* kSponsor = "spons1b.bpk";
constexpr const char* kFixer = "event_2.bpk";
constexpr const char* kReaper = "reaper_x.bpk";
constexpr const char* kPillDealer = "drugdeal.bpk";
constexpr const char* kLoanShark = "dealer2b.bpk";

void draw_lines(const DialogueLines& lines, int x, int y) {
  // Each line is drawn by its own call. From y 136 the tenth line lands at 136 + 9 * 16 = 280,
  // above CONTINUE at 316.
  for (int k = 0; k < kDialogueLines; ++k) text_draw_markup_xy(lines[k].c_str(), x, y + kPitch * k);
}

// The standard box: a portrait (or none) left of the text.
void box(const char* portrait, const DialogueLines& lines, int width = kBoxW) {
  ui_draw_frame_box(kBoxX, kBoxY, width, kBoxH, 1);
  if (portrait) gfx_sprite(menu_res(portrait), kPortraitW, kPortraitX, kPortraitY, kPortraitW, kPortraitH, true);
  draw_lines(lines, portrait ? kTextX : kPlainTextX, portrait ? kTextY : kPlainTextY);
  font_draw(kFontBigBright, "CONTINUE", kContinueX, kContinueY);
}

void wide_box(const DialogueLines& lines) {
  ui_draw_frame_box(kWideX, kBoxY, kWideW, kBoxH, 1);
  draw_lines(lines, kPlainTextX, kPlainTextY);
  font_draw(kFontBigBright, "CONTINUE", kContinueX, kContinueY);
}

// The payment happens while the argument is evaluated, so the amount in the text is the one just
// paid.
void bonus(BonusKind kind, const char* portrait) { box(portrait, dlg_bonus_lines(kind, dlg_pay_bonus(kind))); }

// Enter still held from the key that led here must not close the next box.
void release_enter() { KeyState[kScanEnter] = 0; }

}  // namespace

void dlg_shop_welcome() { wide_box(kDlgWelcome); }
void dlg_market_intro() { wide_box(kDlgMarketIntro); }
void dlg_lapped() { box(kSponsor, kDlgLapped); }
void dlg_winning_streak_bonus() { bonus(BonusKind::Streak, kSponsor); }
void dlg_no_damage_bonus() { bonus(BonusKind::NoDamage, kFixer); }
void dlg_kill_bonus() { bonus(BonusKind::Kill, kReaper); }

int dlg_pill_run_result() {
  JobOutcome out = dlg_settle_job(SideJob::PillRun);
  // A pill run has no target, and its texts do not read that argument.
  box(kPillDealer, dlg_job_lines(SideJob::PillRun, out.success, out.amount, nullptr));
  return 0;
}

int dlg_hit_job_result() {
  JobOutcome out = dlg_settle_job(SideJob::HitJob);
  // The length is bounded by the field's size, so a name that fills it without a terminating zero
  // is not read past its end.
  const std::string target(SideJobState.hit_target_name,
                           strnlen(SideJobState.hit_target_name, sizeof SideJobState.hit_target_name));
  box(kFixer, dlg_job_lines(SideJob::HitJob, out.success, out.amount, target.c_str()));
  return 0;
}

int dlg_loan_due() {
  bool paid = dlg_settle_loan_due();
  ui_draw_frame_box(kBoxX, kBoxY, kBoxW, kBoxH, 1);
  gfx_sprite(menu_res(kLoanShark), kSharkSide, kPortraitX, kSharkY, kSharkSide, kSharkSide, true);
  // The text starts at x 128 although the shark's picture reaches 45 + 96 = 141; the spaces that
  // open his lines clear the overlap.
  draw_lines(dlg_loan_due_lines(paid), kSharkTextX, kTextY);
  font_draw(kFontBigBright, "CONTINUE", kContinueX, kContinueY);
  return 0;
}

void dlg_game_over() {
  // In a network game the player is sent back to the road, so the words differ and the fixer's
  // portrait is shown.
  if (MpConnected)
    box(kFixer, kDlgNotOverYet);
  else
    box(nullptr, kDlgEndOfRoad);
  release_enter();
}

void dlg_race_lost() {
  box(kSponsor, kDlgRaceLost, kRaceLostW);
  // The box has to be copied to the screen before the wait, which itself draws only the spinner.
  vesa_copy_screen();
  release_enter();
  dlg_wait_continue();
}

void dlg_wait_continue() {
  // Empties both key queues, so presses made before the box opened do not count.
  input_poll_key();
  input_poll_ascii();
  int key = 0;
  for (int turn = 1;; ++turn) {
    // Tested at the top of the turn: a key read in turn 12, the first that reads one, closes the
    // box at the start of turn 13. Other keys are ignored.
    if (key == kScanEsc || key == kScanEnter || key == kScanKpEnter) {
      // Read once more on the way out, so the closing key is not left for the next screen.
      input_poll_key();
      input_poll_ascii();
      return;
    }
    if (turn > kDeafTurns) key = input_poll_key() & 0xFF;
    mp_poll_menu_messages();
    mp_poll_menu_messages();
    ui_spinner_draw(kSpinnerX, kSpinnerY);
  }
}
