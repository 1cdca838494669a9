/*
 * Runs a visit to the market, from the fade out of the shop to the fade towards whatever comes
 * next. market_menu_run draws the screen and then loops, handing keys to the cursor and Enter
 * functions below, which ask the market and loan rules for a result and show it. The boxes share
 * one text panel, so the last text drawn is the one seen. Temporary messages are timed by
 * HubState.panel_redraw_countdown, and CareerEventFlags.back_from_race ends the loop after a race
 * trip.
 */
#include "career/market_screen.h"

#include <cstring>

#include "career/career_hooks.h"
#include "career/dialogues.h"
#include "career/loan.h"
#include "career/market.h"
#include "career/market_texts.h"
#include "career/postrace.h"
#include "career/race_trip.h"
#include "career/save_slots.h"
#include "career/shop_panels.h"
#include "career/signup.h"
#include "core/config.h"
#include "core/keyboard.h"
#include "core/palette.h"
#include "core/timer.h"
#include "core/video.h"
#include "format/market_art.h"
#include "format/menu_frames.h"
#include "format/shop_art.h"
#include "frontend/main_menu.h"
#include "menu/menu.h"
#include "menu/menu_gfx.h"
#include "menu/menu_pump.h"
#include "menu/menu_res.h"
#include "menu/menu_sound.h"
#include "menu/msglog.h"
#include "menu/transitions.h"
#include "menu/widgets.h"
#include "net/transport.h"
#include "records/career_state.h"
#include "records/roster.h"
#include "sound/control.h"

namespace {

constexpr int kTitleY = 92, kTitleH = 16;
constexpr int kSharkX = 16, kSharkY = 125, kSharkSide = 96;
constexpr int kPictureY = 253, kContinueAnimY = 269;
constexpr int kMarketTop = 96, kMarketRows = 362 - 96 + 1;
// The frames around the boxes: the loan shark's above the row of goods and Continue.
constexpr int kFrameW = 108, kFrameH = 114;
constexpr int kSharkFrameX = 10, kSharkFrameY = 115, kRowFrameY = 243;

constexpr int32_t kFadeOutVolumeTop = 65500;
constexpr int kMarketMusic = 0x3100;  // order 49, row 0

constexpr int kSampleClick = 26, kSampleBuy = 28, kSampleLeave = 24, kSampleLoan = 29;

// The column of box 1..5 (goods and Continue).
constexpr int column_x(int box) { return 16 + 104 * (box - 1); }

struct FrameRect {
  int x, y;
};
// A frame starts 6 pixels left of its picture and 10 above it: box 2 has its picture at (120, 253)
// and its frame at (114, 243).
FrameRect frame_of(int box) {
  if (box == kMarketLoanShark) return {kSharkFrameX, kSharkFrameY};
  return {column_x(box) - 6, kRowFrameY};
}
void draw_frame(int box) { menu_draw_frame(frame_of(box).x, frame_of(box).y, kFrameW, kFrameH); }
void erase_frame(int box) { menu_erase_frame(frame_of(box).x, frame_of(box).y, kFrameW, kFrameH); }

// The pointers borrow the strings of text. The loan texts are temporaries that end with the
// calling statement, so these pointers must not be kept beyond the call.
void text_box(const PanelText& text) {
  const char* lines[kPanelLines];
  for (int k = 0; k < kPanelLines; ++k) lines[k] = text[k].c_str();
  shop_draw_text_box(lines);
}

void draw_goods_picture(int frame, int x) {
  const uint8_t* goods = menu_res(market_art::kGoods);
  if (goods)
    gfx_sprite(goods + frame * market_art::kFrameBytes, market_art::kSide, x, kPictureY, market_art::kSide,
               market_art::kSide, false);
}

// Draws the picture and also overwrites the shared text panel. Sabotage withheld from a sole
// leader gets its own refusal instead of the ordinary sold-out text.
void draw_good(int good) {
  const int x = column_x(kMarketFirstGood + good);
  if (market_stock(good) == 1) {
    draw_goods_picture(market_art::on_sale_frame(good), x);
    market_panel_item(good);
    shop_draw_price(market_price(good), x, kPriceY);
    return;
  }
  draw_goods_picture(market_art::sold_out_frame(good), x);
  if (good == kGoodSabotage && market_sabotage_barred())
    text_box(kMarketNoSabotage);
  else
    market_panel_out_of_stock();
}

void draw_box_panel(int box) {
  if (box == kMarketLoanShark)
    loan_panel_offer();
  else if (box < kMarketContinue)
    draw_good(box - kMarketFirstGood);
  else
    market_panel_continue();
}

void move_cursor(MarketKey key) {
  const int target = market_cursor_target(market_cursor, key);
  if (target < 0) return;
  menu_sound_effect(kSampleClick);
  // The old frame has to go before market_cursor changes, since the cursor is what tells where
  // that frame stands.
  erase_frame(market_cursor);
  market_cursor = target;
  draw_box_panel(target);
  draw_frame(target);
  vesa_copy_screen();
}

// 51 steps from full brightness to black, one tick each.
void fade_out(bool music, bool animate) {
  pal_setup_menu();
  // k counts down to 0 and brightness is 2 * k percent in 16.16: k 50 gives 0x640000, full
  // brightness, and k 25 gives half. The Continue animation moves on odd k, every other tick.
  for (int k = kShopFadeSteps; k >= 0; --k) {
    timer_wait_tick();
    if (music) snd_set_master_volume(kFadeOutVolumeTop - kShopFadeVolumeStep * (kShopFadeSteps - k));
    if (animate && (k & 1)) shop_continue_anim_step();
    menu_fade_palette(static_cast<uint32_t>(2 * k) << 16);
  }
}

// The whole market again after a quick save or load, under the result's box.
void redraw_after_quick_key(int result) {
  if (result == kQuickLoaded) {
    // The loaded career may drive another car and lead alone.
    market_set_prices();
    market_open_stock();
  }
  market_draw_screen();
  for (int box = 0; box < kMarketBoxes; ++box) erase_frame(box);
  draw_frame(market_cursor);
  // Comes last because market_draw_screen leaves the Continue text in the panel, whichever box the
  // cursor is on.
  draw_box_panel(market_cursor);
}

// The status panel is redrawn only where money changed hands. The granted, denied and paid-back
// messages start the countdown that later brings back the box's usual panel; a shortage of money
// only plays the refusal and leaves the panel as it is.
void enter_loan_shark() {
  switch (loan_enter()) {
    case LoanAction::Granted:
      menu_sound_effect(kSampleLoan);
      shop_panel_loan_granted();
      HubState.panel_redraw_countdown = kPanelHold;
      career_draw_status_panel();
      vesa_copy_screen();
      break;
    case LoanAction::Denied:
      shop_play_refusal();
      HubState.panel_redraw_countdown = kPanelHold;
      loan_panel_denied();
      vesa_copy_screen();
      break;
    case LoanAction::PaidBack:
      menu_sound_effect(kSampleLoan);
      HubState.panel_redraw_countdown = kPanelHold;
      loan_panel_paid_back();
      career_draw_status_panel();
      vesa_copy_screen();
      break;
    case LoanAction::Short: shop_play_refusal(); break;
  }
}

void enter_good(int good) {
  // Stock and money are tested here, ahead of the sound and the redraw, so the result of
  // market_buy below is not looked at.
  if (market_stock(good) != 1 || shop_check_money(market_price(good))) {
    shop_play_refusal();
    return;
  }
  menu_sound_effect(kSampleBuy);
  market_buy(good);
  // Now shows the sold-out picture and text; the bought message then replaces that text until the
  // countdown runs out.
  draw_good(good);
  market_panel_item_bought(good);
  HubState.panel_redraw_countdown = kPanelHold;
  career_draw_status_panel();
  vesa_copy_screen();
}

// A refusal returns early and keeps the player in the market. Otherwise the chosen trip runs to
// its end inside this call, and back_from_race is set afterwards so that the menu loop stops.
void enter_continue() {
  const MarketRoute route = market_continue_route();
  if (route == MarketRoute::Refused) {
    text_box(kMarketRepairFirst);
    vesa_copy_screen();
    shop_play_refusal();
    return;
  }
  menu_sound_effect(kSampleLeave);
  switch (route) {
    case MarketRoute::NetRace: race_trip_run(GameFlags.net_player_count); break;
    case MarketRoute::Challenge: adversary_challenge_prompt(); break;
    default: signup_run(); break;
  }
  CareerEventFlags.back_from_race = 1;
  market_cursor = kMarketFirstGood + kGoodSabotage;
}

}  // namespace

void market_draw_mines() { draw_good(kGoodMines); }
void market_draw_spikes() { draw_good(kGoodSpikes); }
void market_draw_rocket_fuel() { draw_good(kGoodFuel); }
void market_draw_sabotage() { draw_good(kGoodSabotage); }

void market_panel_item(int good) {
  if (good >= 0 && good < kMarketGoods) text_box(kMarketOnSale[good]);
}

void market_panel_item_bought(int good) {
  if (good >= 0 && good < kMarketGoods) text_box(kMarketBought[good]);
}

void market_panel_out_of_stock() { text_box(kMarketOutOfStock); }

void market_panel_continue() {
  const int x = column_x(kMarketContinue);
  if (const uint8_t* boxes = menu_res(shop_art::kItemBoxes))
    gfx_sprite(boxes + shop_art::kBoxContinue * shop_art::kBoxSide * shop_art::kBoxSide, shop_art::kBoxSide, x,
               kPictureY, shop_art::kBoxSide, shop_art::kBoxSide, false);
  text_box(kMarketContinuePanel);
  // Drawn after the box picture, which would otherwise cover the animation.
  shop_draw_anim_frame(menu_frames::kContinueRow, HubState.continue_anim_frame, x, kContinueAnimY);
}

void market_draw_screen() {
  // Whatever stood there before goes: the shop's boxes, the introduction.
  gfx_restore(0, kMarketTop, kMenuW, kMarketRows);
  gfx_sprite(menu_res(MpConnected ? "blacktx2.bpk" : "blacktx1.bpk"), kMenuW, 0, kTitleY, kMenuW, kTitleH, true);
  career_draw_status_panel();
  gfx_sprite(menu_res("dealer2b.bpk"), kSharkSide, kSharkX, kSharkY, kSharkSide, kSharkSide, false);
  // Each good also writes its text to the panel; the Continue panel drawn after the loop is the
  // one that remains.
  for (int good = 0; good < kMarketGoods; ++good) draw_good(good);
  market_panel_continue();
}

void market_cursor_up() { move_cursor(MarketKey::Up); }
void market_cursor_down() { move_cursor(MarketKey::Down); }
void market_cursor_left() { move_cursor(MarketKey::Left); }
void market_cursor_right() { move_cursor(MarketKey::Right); }

void market_enter_item() {
  if (market_cursor == kMarketLoanShark)
    enter_loan_shark();
  else if (market_cursor < kMarketContinue)
    enter_good(market_cursor - kMarketFirstGood);
  else
    enter_continue();
}

void loan_panel_offer() {
  // An open loan shows today's payback, otherwise the offer for the current car.
  const DriverRecord& me = career_player();
  text_box(loan_open() ? loan_open_text(loan_player_payback()) : loan_offer_text(loan_offer_tier(me.car_model)));
}

void loan_panel_denied() { text_box(kLoanDenied); }
void loan_panel_paid_back() { text_box(kLoanPaidBack); }

void market_menu_run() {
  CareerEventFlagsRec& f = CareerEventFlags;
  // Must come before the first drawing, so that a sole leader finds sabotage already off the
  // shelf.
  market_open_stock();
  fade_out(true, true);

  // Keeps the order in the high byte and drops the row, so a position of 0x0523 is remembered as
  // 0x0500, the start of that order.
  menu_music_position = snd_music_position() & 0xFF00;
  snd_music_seek(kMarketMusic);
  // A network game may end while the market plays: the Multiplayer menu then
  // takes the menu music back from here.
  if (MpConnected) MenuMusicResume = 1;

  // Read once, because the flag is cleared midway while the same visit still depends on it.
  const bool intro = f.market_intro_pending != 0;
  market_cursor = kMarketContinue;
  market_draw_screen();
  if (intro)
    dlg_market_intro();
  else
    draw_frame(kMarketContinue);
  vesa_copy_screen();
  shop_fade_in(true, intro ? FadeInShows::Spinner : FadeInShows::ContinueAnim);
  if (intro) {
    dlg_wait_continue();
    f.market_intro_pending = 0;
    // Wipes the introduction off the screen and gives Continue the frame that was held back while
    // it was showing.
    market_draw_screen();
    draw_frame(kMarketContinue);
    vesa_copy_screen();
  }

  bool left_with_esc = false;
  // Ends on Esc or once enter_continue has set back_from_race; an aborted network game breaks out
  // further down. The flag must not be 1 on entry, or the loop is skipped.
  while (!left_with_esc && f.back_from_race != 1) {
    mp_poll_menu_messages();
    mp_poll_menu_messages();
    // Drops by one per pass. The usual panel returns on the pass that reaches 1, so the redraw
    // happens once and not on every idle pass at 0.
    if (HubState.panel_redraw_countdown > 0) --HubState.panel_redraw_countdown;
    if (market_cursor == kMarketContinue) {
      shop_continue_anim_step();
    } else if (HubState.panel_redraw_countdown == 1) {
      draw_box_panel(market_cursor);
      vesa_copy_screen();
    }
    static constexpr ShopCursorMoves kMarketMoves = {market_enter_item, market_cursor_up, market_cursor_down,
                                                     market_cursor_left, market_cursor_right};
    const int key = input_poll_key() & 0xFF;
    if (key == kScanEsc) {
      left_with_esc = true;
      f.music_fade_in_pending = 1;
    } else {
      shop_answer_key(key, kMarketMoves);
    }
    shop_quick_keys(redraw_after_quick_key);
    if (MpConnected && MenuAbortFlag) break;
  }

  f.back_from_race = 1;
  if (MenuAbortFlag) f.netgame_race_skipped = 1;
  // An abort or a finished career skips the fade. Esc fades the music along with the picture,
  // while leaving through Continue darkens the picture only.
  if (!MenuAbortFlag && !career_finished_flag())
    fade_out(left_with_esc, left_with_esc && market_cursor == kMarketContinue);
}
