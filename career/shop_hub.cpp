/*
 * Runs the shop screen as a loop that ends when the player leaves, is ruined, has finished the
 * career or loses the network game. A turn of hub_run first plays the entry sequence if a race
 * left one, then polls messages, steps the animation under the cursor and reads one key for the
 * word history, the cursor and the box actions; the quick keys come last. HubState holds the
 * cursor, the dealer's model, the animation frames and the panel countdown, and is shared with the
 * purchase and panel code. That code starts the countdown, and the loop here runs it down and
 * restores the offer.
 */
#include "career/shop_hub.h"

#include <cstring>

#include "career/career_hooks.h"
#include "career/new_career.h"
#include "career/save_slots.h"
#include "career/shop_panels.h"
#include "career/shop_rules.h"
#include "career/signup.h"
#include "career/standings.h"
#include "core/config.h"
#include "core/font.h"
#include "core/keyboard.h"
#include "core/palette.h"
#include "core/timer.h"
#include "core/video.h"
#include "format/menu_frames.h"
#include "format/shop_art.h"
#include "frontend/main_menu.h"
#include "menu/menu.h"
#include "menu/menu_gfx.h"
#include "menu/menu_pump.h"
#include "menu/menu_res.h"
#include "menu/msglog.h"
#include "menu/transitions.h"
#include "menu/widgets.h"
#include "net/transport.h"
#include "records/career_state.h"
#include "records/roster.h"
#include "sound/control.h"

namespace {

// Rows 96 to 362 inclusive, 267 in all: the band put back from the background before the hub is
// redrawn.
constexpr int kHubTop = 96, kHubRows = 362 - 96 + 1;
constexpr int kWordSlot = 2, kWordSample = 23;
constexpr uint32_t kWordVolume = 62720, kWordPitch = 0x1E500;

// The five lower boxes are 104 pixels apart but 108 wide, so neighbouring frames overlap by 4
// pixels. An old frame therefore has to be erased before the new one is drawn.
constexpr HubBoxRect kBoxRects[kHubBoxes] = {{0, 115, 128, 114},  {10, 243, 108, 114},  {114, 243, 108, 114},
                                             {218, 243, 108, 114}, {322, 243, 108, 114}, {426, 243, 108, 114}};

// What one call of hub_run keeps.
struct HubVisit {
  bool leave = false;
  // Set when settling a dialogue ends the career; hub_run then leaves its loop and resets the
  // game.
  bool ruined = false;
  uint8_t history[kKeyHistory] = {};
};

void draw_box_frame(int box) {
  HubBoxRect r = hub_box_rect(box);
  menu_draw_frame(r.x, r.y, r.w, r.h);
}

void erase_box_frame(int box) {
  HubBoxRect r = hub_box_rect(box);
  menu_erase_frame(r.x, r.y, r.w, r.h);
}

void dealer_car_step() {
  shop_draw_anim_frame(menu_frames::kCarRow + HubState.dealer_model, DealerCarFrame, kDealerX, kCarY);
  gfx_present_rect(kDealerX, kCarY, menu_frames::kFrameW, menu_frames::kFrameH);
  DealerCarFrame = hub_anim_wrap(DealerCarFrame, menu_frames::kAnimations[menu_frames::kCarRow].frames);
}

// One frame of the upgrade's animation while an upgrade is left to buy.
void upgrade_anim_step(Upgrade kind, int32_t& frame) {
  const int level = shop_upgrade_level(kind);
  // A fully upgraded kind shows a still picture, and there is no animation row for it to step.
  if (level >= shop_upgrade_levels(kind)) return;
  // The dealer is box 0, so the upgrade kinds, which count from 0, sit one box further on: tyres,
  // kind 1, are box 2.
  const int box = static_cast<int>(kind) + 1;
  const int rows[kUpgradeKinds] = {menu_frames::kEngineRow, menu_frames::kTyreRow, menu_frames::kArmourRow};
  // The rows of a kind follow one another by level, so an engine at level 2 plays kEngineRow + 2.
  const int row = rows[static_cast<int>(kind)] + level;
  shop_draw_anim_frame(row, frame, hub_icon_x(box), kIconY);
  gfx_present_rect(hub_icon_x(box), kIconY, menu_frames::kFrameW, menu_frames::kFrameH);
  // The armour needs a second piece of state, armour_anim_falling, which HubState keeps between
  // turns; the other kinds simply wrap.
  if (kind == Upgrade::Armour)
    hub_armour_anim_step(frame, HubState.armour_anim_falling);
  else
    frame = hub_anim_wrap(frame, menu_frames::kAnimations[row].frames);
}

// Step 6 of a turn: the panel under the cursor moves on one frame, and a
// message panel on the first four boxes gives way to the offer again.
void animate_cursor_panel() {
  HubStateRec& h = HubState;
  switch (h.hub_cursor) {
    case kHubBoxDealer: dealer_car_step(); break;
    case kHubBoxEngine: upgrade_anim_step(Upgrade::Engine, h.engine_anim_frame); break;
    case kHubBoxTyres: upgrade_anim_step(Upgrade::Tyres, h.tyre_anim_frame); break;
    case kHubBoxArmour: upgrade_anim_step(Upgrade::Armour, h.armour_anim_frame); break;
    case kHubBoxRepair: {
      const int x = hub_icon_x(kHubBoxRepair);
      shop_draw_anim_frame(menu_frames::kRepairRow, h.repair_anim_frame, x, kIconY);
      gfx_present_rect(x, kIconY, menu_frames::kFrameW, menu_frames::kFrameH);
      h.repair_anim_frame = hub_anim_wrap(h.repair_anim_frame, menu_frames::kAnimations[menu_frames::kRepairRow].frames);
      // Repair and Continue leave before the countdown test, so a message on those boxes is not
      // replaced from here.
      return;
    }
    default: shop_continue_anim_step(); return;
  }
  // hub_run lowers the countdown just before this call. From 3, the turns see 2, 1 and 0, and the
  // offer is redrawn once, at 1.
  if (h.panel_redraw_countdown == 1) {
    shop_draw_box_panel(h.hub_cursor);
    vesa_copy_screen();
  }
}

void browse_dealer(int direction) {
  // Changes the model, then shows the arrow pressed for as long as shop_tick_car_rotation takes to
  // turn the car four frames.
  HubState.dealer_model = hub_browse_model(HubState.dealer_model, direction);
  shop_draw_car_offer();
  vesa_copy_screen();
  const int x = direction < 0 ? 0 : 112;
  const uint8_t* arrows = menu_res(shop_art::kArrows);
  const int pressed = direction < 0 ? shop_art::kArrowLeftPressed : shop_art::kArrowRightPressed;
  const int normal = direction < 0 ? shop_art::kArrowLeft : shop_art::kArrowRight;
  const int bytes = shop_art::kArrowW * shop_art::kArrowH;
  if (arrows) gfx_sprite(arrows + pressed * bytes, shop_art::kArrowW, x, kCarY, shop_art::kArrowW, shop_art::kArrowH, true);
  // The pressed arrow must be copied out now, because the rotation presents just the car's
  // rectangle.
  vesa_copy_screen();
  shop_tick_car_rotation();
  if (arrows) gfx_sprite(arrows + normal * bytes, shop_art::kArrowW, x, kCarY, shop_art::kArrowW, shop_art::kArrowH, true);
  vesa_copy_screen();
}

// hub_cursor_move decides what the key means. A nonzero browse changes the dealer's model and
// leaves the cursor where it is; a key that moves nothing makes no sound.
void cursor_key(CursorKey key) {
  const CursorMove m = hub_cursor_move(HubState.hub_cursor, key);
  if (!m.moved) return;
  menu_play_sample(kSampleGrid);
  if (m.browse) {
    browse_dealer(m.browse);
    return;
  }
  // The old frame goes first and the new one comes after the panel, so neither the erasing nor the
  // panel cuts into it.
  erase_box_frame(HubState.hub_cursor);
  HubState.hub_cursor = m.target;
  shop_draw_box_panel(m.target);
  draw_box_frame(m.target);
  vesa_copy_screen();
}

void draw_dialogue(HubDialogue d) {
  switch (d) {
    case HubDialogue::Welcome: dlg_shop_welcome(); break;
    case HubDialogue::Lapped: dlg_lapped(); break;
    case HubDialogue::Streak: dlg_winning_streak_bonus(); break;
    case HubDialogue::NoDamage: dlg_no_damage_bonus(); break;
    case HubDialogue::Kill: dlg_kill_bonus(); break;
    case HubDialogue::PillRun: dlg_pill_run_result(); break;
    case HubDialogue::HitJob: dlg_hit_job_result(); break;
    case HubDialogue::LoanDue: dlg_loan_due(); break;
    case HubDialogue::Ruined: dlg_game_over(); break;
    case HubDialogue::None: break;
  }
}

// Waits for the dialogue's Continue and settles what it dealt with.
void finish_dialogue(HubEntryDialogues& dialogues, HubDialogue d, HubVisit& visit) {
  dlg_wait_continue();
  career_draw_status_panel();
  vesa_copy_screen();
  // The dialogue has been answered by now; settling applies its outcome and reports whether the
  // career is over.
  if (dialogues.settle(d)) visit.ruined = true;
  // A Ruined dialogue need not end the career. When play goes on, the status panel is drawn again
  // with the figures as they stand after settling.
  if (d == HubDialogue::Ruined && !visit.ruined) {
    career_draw_status_panel();
    vesa_copy_screen();
  }
}

// The hub after a race (or the market): the dialogues the race left, one at a
// time, the first one fading in with the screen, then the race-lost one.
void entry_sequence(HubVisit& visit) {
  CareerEventFlagsRec& f = CareerEventFlags;
  // Cleared at once, otherwise the next turn of hub_run would play the sequence again.
  f.back_from_race = 0;
  if (MenuBackBuffer) screen_select_main();
  // memcpy must not be given the same buffer twice, hence the comparison.
  if (DrawTarget && MenuBackground && DrawTarget != MenuBackground)
    std::memcpy(DrawTarget, MenuBackground, kMenuBufferBytes);
  shop_draw_menu();
  HubEntryDialogues dialogues;
  const HubDialogue first = dialogues.first();
  draw_dialogue(first);
  HubState.hub_cursor = kHubBoxContinue;
  shop_draw_message_area();
  vesa_copy_screen();

  const bool music = f.music_fade_in_pending != 0;
  if (music) snd_music_seek(menu_music_position);
  // What moves during the fade depends on what the player is looking at: the spinner for a
  // dialogue, the Continue box for a solvent player, otherwise nothing.
  shop_fade_in(music, first != HubDialogue::None ? FadeInShows::Spinner
                     : hub_player_solvent()        ? FadeInShows::ContinueAnim
                                                   : FadeInShows::Nothing);

  if (first != HubDialogue::None) finish_dialogue(dialogues, first, visit);
  for (HubDialogue d = dialogues.next(); d != HubDialogue::None; d = dialogues.next()) {
    draw_dialogue(d);
    vesa_copy_screen();
    finish_dialogue(dialogues, d, visit);
  }

  const bool race_lost = dialogues.race_lost_due();
  if (race_lost) dlg_race_lost();
  f.hub_finish_place = 0;
  // The dialogues have drawn over the hub, so the band is restored and everything drawn again. The
  // Continue frame is drawn explicitly because shop_draw_menu leaves it out while dialogue flags
  // are pending.
  if (dialogues.shown_any() || race_lost) {
    gfx_restore(0, kHubTop, kMenuW, kHubRows);
    shop_draw_menu();
    shop_draw_message_area();
    draw_box_frame(kHubBoxContinue);
    vesa_copy_screen();
  }
  f.music_fade_in_pending = 0;
}

void typed_word(HubVisit& visit, int key) {
  hub_key_history_push(visit.history, static_cast<uint8_t>(key), !MpConnected);
  // The words are not matched in a network game.
  if (MpConnected) return;
  const int word = hub_match_cheat_word(visit.history);
  if (!word) return;
  if (word == 2)
    snd_play_effect(kWordSlot, kWordSample, 0, kWordVolume, kWordPitch, kPanCentre);
  // A true result asks for the standings to be rebuilt: sorting comes first, since positions are
  // handed out from the sorted order.
  if (hub_apply_cheat_word(word)) {
    standings_quicksort(0, kRosterSize - 1);
    standings_assign_positions(kRosterSize);
  }
  career_draw_status_panel();
  vesa_copy_screen();
}

void dispatch_key(HubVisit& visit, int key) {
  static constexpr ShopCursorMoves kHubMoves = {hub_activate, shop_cursor_up, shop_cursor_down, shop_cursor_left,
                                                shop_cursor_right};
  // Esc just marks the visit; hub_run still handles the quick keys of this turn before it leaves.
  if (key == kScanEsc)
    visit.leave = true;
  else
    shop_answer_key(key, kHubMoves);
}

// The whole hub again after a quick save or load, under the result's message box.
void redraw_after_quick_key(int result) {
  // A loaded career has its own player and car, so the offer from before the load is replaced.
  if (result == kQuickLoaded) HubState.dealer_model = shop_dealer_next_model();
  gfx_restore(0, kHubTop, kMenuW, kHubRows);
  shop_draw_menu();
  // shop_draw_menu may have framed Continue and ends with its text. Erasing the six frames and
  // redrawing the cursor's box last makes frame and text agree with the cursor.
  for (int box = 0; box < kHubBoxes; ++box) erase_box_frame(box);
  draw_box_frame(HubState.hub_cursor);
  shop_draw_box_panel(HubState.hub_cursor);
}

// Builds the hub in SecondBuffer and brings it in with a wipe. The picture now in DrawTarget is
// copied over first, so the parts the hub does not redraw are kept.
void first_display() {
  if (!SecondBuffer || !MenuBackground) return;
  if (DrawTarget && DrawTarget != SecondBuffer) std::memcpy(SecondBuffer, DrawTarget, kMenuBufferBytes);
  DrawTarget = SecondBuffer;
  gfx_restore(0, kHubTop, kMenuW, kHubRows);
  shop_draw_menu();
  hub_set_player_car_ramps();
  screen_select_main();
  menu_wipe_transition();
  vesa_copy_screen();
}

}  // namespace

// A box outside 0 to 5 gets the rectangle of Continue.
HubBoxRect hub_box_rect(int box) { return kBoxRects[box >= 0 && box < kHubBoxes ? box : kHubBoxContinue]; }

void hub_set_player_car_ramps() {
  const int colour = career_player().colour;
  // Without the palette, or with a colour outside its 256 rows, the ramps stay as they are. A row
  // is three bytes: colour 10 starts at byte 30.
  if (!CarColourPalette || colour < 0 || colour > 255) return;
  const uint8_t* c = CarColourPalette + colour * 3;
  pal_set_car_ramps(c[0], c[1], c[2]);
}

void shop_draw_menu() {
  gfx_sprite(menu_res(MpConnected ? shop_art::kTitleNetwork : shop_art::kTitleSingle), shop_art::kTitleW, 0, 92,
             shop_art::kTitleW, shop_art::kTitleH, true);
  career_draw_status_panel();
  if (!hub_dialogue_pending_flags()) draw_box_frame(kHubBoxContinue);
  for (int box = 0; box < kHubBoxes; ++box) shop_draw_box_panel(box);
}

void shop_cursor_up() { cursor_key(CursorKey::Up); }
void shop_cursor_down() { cursor_key(CursorKey::Down); }
void shop_cursor_left() { cursor_key(CursorKey::Left); }
void shop_cursor_right() { cursor_key(CursorKey::Right); }

void hub_run() {
  CareerEventFlagsRec& f = CareerEventFlags;
  HubVisit visit;
  HubState.hub_cursor = kHubBoxContinue;
  // A single-player career on its first turn goes to the sign-up before the hub, so the wipe is
  // skipped for it.
  if (!f.career_finished && !(f.intro_first_turn && !MpConnected)) first_display();
  if (MenuBackBuffer) screen_select_main();
  for (;;) {
    // Tested at the top so that the continue after a ruinous entry sequence ends the loop before
    // another key is read.
    if (f.career_finished || visit.ruined) break;
    if (!MpConnected && f.intro_first_turn) {
      pal_setup_menu();
      signup_run();
    }
    // A network game that ended with the race leaves at once: the
    // Multiplayer menu shows what follows.
    if (MpConnected && MenuAbortFlag) break;
    if (f.back_from_race == 1) {
      entry_sequence(visit);
      if (visit.ruined) continue;
    }
    mp_poll_menu_messages();
    mp_poll_menu_messages();
    if (HubState.panel_redraw_countdown > 0) --HubState.panel_redraw_countdown;
    animate_cursor_panel();
    // The low byte is the scan code; 0 means no key and passes through dispatch_key without
    // effect.
    const int key = input_poll_key() & 0xFF;
    if (key) typed_word(visit, key);
    dispatch_key(visit, key);
    shop_quick_keys(redraw_after_quick_key);
    if (MpConnected && MenuAbortFlag) break;
    if (visit.leave) break;
  }
  if (visit.ruined) career_reset_new_game();
  // Leaves the bare background in SecondBuffer and makes it the draw target, so the next screen
  // does not start on top of the hub.
  if (SecondBuffer && MenuBackground) std::memcpy(SecondBuffer, MenuBackground, kMenuBufferBytes);
  if (SecondBuffer) DrawTarget = SecondBuffer;
  shop_draw_message_area();
}
