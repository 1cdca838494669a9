// Enter on the hub's boxes: the car dealer with its question and colour
// choice, the upgrades, the repair and Continue. The money rules themselves
// are in shop_rules; this draws and sounds them.
#include <string>

#include "career/career_hooks.h"
#include "career/market_prices.h"
#include "career/postrace.h"
#include "career/race_trip.h"
#include "career/shop_hub.h"
#include "career/shop_panels.h"
#include "career/shop_rules.h"
#include "career/shop_texts.h"
#include "career/signup.h"
#include "core/config.h"
#include "core/draw.h"
#include "core/font.h"
#include "core/keyboard.h"
#include "core/palette.h"
#include "core/video.h"
#include "format/menu_frames.h"
#include "format/shop_art.h"
#include "menu/menu.h"
#include "menu/menu_gfx.h"
#include "menu/menu_pump.h"
#include "menu/menu_res.h"
#include "menu/widgets.h"
#include "net/transport.h"
#include "records/career_state.h"
#include "records/catalogue.h"
#include "records/roster.h"
#include "sound/control.h"

namespace {

constexpr int kSampleBought = 4, kBoughtSlot = 5;
constexpr uint32_t kBoughtPitch = 0x24000;
constexpr int kSampleRepair = 31, kSampleLeaveShop = 24;

constexpr int kQuestionFont = kFontSmallAccent;
// The answers stand at x 240 and 410, and the cursor cell of each lies 23 pixels to the left: 217
// for yes, 217 + 170 = 387 for no. Moving a word means moving its cell with it.
constexpr int kYesX = 240, kNoX = 410, kAnswerY = 185;
constexpr int kCellX = 217, kCellStep = 170, kCellY = 192;

// True when a network game has been aborted. The question and the colour choice run their own
// loops inside a hub turn, so they have to test this themselves instead of waiting for hub_run's
// check.
bool net_left() { return MpConnected && MenuAbortFlag; }

void draw_answers(bool yes) {
  font_draw(yes ? kFontBigBright : kFontBig, "yes", kYesX, kAnswerY);
  font_draw(yes ? kFontBig : kFontBigBright, "no", kNoX, kAnswerY);
}

// Draws the current frame, presents just its rectangle and then advances DealerCarFrame. The hub's
// own animation uses the same counter, so the car turns on without a jump when a loop here takes
// over.
void car_turn_step(int model) {
  shop_draw_anim_frame(menu_frames::kCarRow + model, DealerCarFrame, kDealerX, kCarY);
  gfx_present_rect(kDealerX, kCarY, menu_frames::kFrameW, menu_frames::kFrameH);
  DealerCarFrame = hub_anim_wrap(DealerCarFrame, menu_frames::kAnimations[menu_frames::kCarRow].frames);
}

// The trade question; true for yes.
bool ask_purchase(int model, int32_t refund, int32_t net) {
  menu_play_sample(kSampleSelect);
  ui_draw_frame_box(kTextBoxX, kTextBoxY, kTextBoxW, kTextBoxH, 1);
  const std::string name = car_model_name(model);
  font_draw(kQuestionFont, ("You would get a $" + std::to_string(refund) + " refund").c_str(), kTextX, 124);
  font_draw(kQuestionFont, "from your old car and upgrades.", kTextX, 140);
  if (net >= 0) {
    font_draw(kQuestionFont, (name + " would cost $" + std::to_string(net)).c_str(), kTextX, 156);
    font_draw(kQuestionFont, "Purchase it ?", kTextX, 172);
  } else {
    // Widened to 64 bits before the sign is turned, because the lowest int32_t has no positive
    // counterpart.
    font_draw(kQuestionFont, ("Money returned: $" + std::to_string(-static_cast<int64_t>(net))).c_str(), kTextX, 156);
    font_draw(kQuestionFont, ("Buy a " + name + " ?").c_str(), kTextX, 172);
  }
  draw_answers(true);
  vesa_copy_screen();
  int choice = 0;  // 0 yes, 1 no
  for (;;) {
    // An aborted network game counts as a no, so nothing is bought.
    if (net_left()) return false;
    mp_poll_menu_messages();
    mp_poll_menu_messages();
    car_turn_step(model);
    const int cell_x = kCellX + kCellStep * choice;
    // The cell is filled first so that the last cursor frame does not show through the next one.
    gfx_fill(cell_x, kCellY, kCursorSide, kCursorSide, kBoxColour);
    menu_cursor_frame_draw(cell_x, kCellY);
    // The strip runs from x 165 to 499 and so covers both cells; one present shows the cursor
    // arriving in one and gone from the other.
    gfx_present_rect(165, kCellY, 335, 28);
    menu_cursor_advance();
    const int key = input_poll_key() & 0xFF;
    int want = choice;
    switch (key) {
      case kScanEsc: return false;
      case kScanY:
      case kScanKpLeft:
      case kScanLeft: want = 0; break;
      case kScanN:
      case kScanKpRight:
      case kScanRight: want = 1; break;
      case kScanEnter:
      case kScanKpEnter:
        menu_play_sample(kSampleSelect);
        // Enter takes the highlighted answer. Y and N just move the highlight and still need
        // Enter, while Esc above refuses at once.
        return choice == 0;
      case kScanF1:
        menu_open_chat();
        break;
      default: break;
    }
    if (key == kScanY || key == kScanN || key == kScanKpLeft || key == kScanLeft || key == kScanKpRight ||
        key == kScanRight) {
      // The answer already chosen is redrawn without a sound.
      if (want != choice) menu_play_sample(kSampleMove);
      choice = want;
      // Clears rows 192 to 216 across both cells, which wipes the cursor from the one it left,
      // then draws the words again in the fonts of the new choice.
      gfx_fill(168, kCellY, 335, 216 - kCellY + 1, kBoxColour);
      draw_answers(choice == 0);
    }
  }
}

// Left and right move through the car colours until Enter.
void choose_colour(int model) {
  const uint8_t* bar = menu_res(shop_art::kColourBar);
  const uint8_t* marker = menu_res(shop_art::kColourMarker);
  ui_draw_frame_box(kTextBoxX, kTextBoxY, kTextBoxW, kTextBoxH, 1);
  gfx_sprite(bar, shop_art::kColourBarW, 188, 195, shop_art::kColourBarW, shop_art::kColourBarH, true);
  font_draw(kQuestionFont, "Use arrows to change the color", kTextX, 124);
  font_draw(kQuestionFont, "of your car and press Enter", kTextX, 140);
  font_draw(kQuestionFont, "when finished.", kTextX, 156);
  vesa_copy_screen();
  // The steps below write straight into the player's record. There is no cancel: Esc has no effect
  // here, and leaving through a network abort keeps the colour reached so far.
  DriverRecord& me = career_player();
  for (;;) {
    const int key = input_poll_key() & 0xFF;
    if (key == kScanEnter || key == kScanKpEnter || net_left()) break;
    if (key == kScanF1) menu_open_chat();
    if (key == kScanKpLeft || key == kScanLeft) me.colour = shop_colour_step(me.colour, -1);
    if (key == kScanKpRight || key == kScanRight) me.colour = shop_colour_step(me.colour, 1);
    // Reloads the car ramps from the record on each turn, so a colour step shows on the turning
    // car.
    hub_set_player_car_ramps();
    // The old marker is wiped and the bar laid down again before the marker is drawn at its new
    // place, one pixel per colour index: colour 10 puts it at x 212.
    gfx_fill(182, 191, shop_art::kColourBarW, shop_art::kMarkerH, kBoxColour);
    gfx_sprite(bar, shop_art::kColourBarW, 188, 195, shop_art::kColourBarW, shop_art::kColourBarH, true);
    gfx_sprite(marker, shop_art::kMarkerW, 202 + me.colour, 191, shop_art::kMarkerW, shop_art::kMarkerH, true);
    mp_poll_menu_messages();
    mp_poll_menu_messages();
    gfx_present_rect(200 + me.colour, 191, 14, shop_art::kMarkerH);
    car_turn_step(model);
  }
  // The menu palette keeps the new colour from now on.
  MenuPaletteIn.player_colour = me.colour;
}

// Runs a purchase from the money check to the next offer. The net price decides everything; the
// refund is passed along just for the wording of the question.
void dealer(int32_t refund) {
  const int model = HubState.dealer_model;
  const int32_t net = shop_dealer_net(model);
  if (shop_check_money(net)) return;
  // The question has overwritten the text box, so a no draws the offer again.
  if (!ask_purchase(model, refund, net)) {
    shop_draw_car_offer();
    vesa_copy_screen();
    return;
  }
  snd_play_effect(kBoughtSlot, kSampleBought, 0, static_cast<uint32_t>(ConfigVolumes.effects), kBoughtPitch,
                  kPanCentre);
  // Must come before the panels below: they read the car, money and upgrade levels from the
  // player's record.
  shop_buy_car(model, net);
  career_draw_status_panel();
  shop_draw_engine_offer();
  shop_panel_armour();
  shop_draw_tyre_offer();
  shop_panel_repair();
  // Drawn after the other panels because they share one text box. dealer_model has not moved on
  // yet, so this still shows the car just bought while its colour is chosen.
  shop_draw_car_offer();
  choose_colour(model);
  HubState.dealer_model = shop_dealer_next_model();
  // Shows the next model in the dealer box beside the text for the car now owned. The countdown
  // set below holds that text until the hub puts the offer back.
  shop_panel_car_dealer();
  HubState.panel_redraw_countdown = kPanelHold;
  vesa_copy_screen();
}

void upgrade(Upgrade kind) {
  // At the top level the offer panel shows its no-more-upgrades text, and the price is not looked
  // up.
  if (shop_upgrade_level(kind) >= shop_upgrade_levels(kind)) {
    shop_draw_upgrade_offer(kind);
    vesa_copy_screen();
    return;
  }
  if (shop_check_money(shop_upgrade_price(kind))) return;
  menu_play_sample(kSampleSelect);
  // Comes before the purchase because the panel picks its text and the following price from the
  // level held until now.
  shop_panel_upgrade_bought(kind);
  shop_buy_upgrade(kind);
  HubState.panel_redraw_countdown = kPanelHold;
  career_draw_status_panel();
  vesa_copy_screen();
}

// One Enter buys one repair step. The panel is drawn again straight away with the new amount and
// price, so no hold countdown is started. Without damage the key does nothing.
void repair() {
  if (career_player().damage <= 0) return;
  if (shop_check_money(shop_repair_price())) return;
  menu_play_sample(kSampleRepair);
  shop_repair_once();
  career_draw_status_panel();
  shop_panel_repair();
  vesa_copy_screen();
}

void leave_shop() {
  if (MpConnected) SignupGrid.player_class = 0;
  // The market state is refreshed first, since the route depends on it.
  market_open = market_set_prices();
  const ContinueRoute route = hub_continue_route(market_open == 1);
  // Returns before back_from_race is touched, so the hub simply carries on with the refusal in its
  // text box.
  if (route == ContinueRoute::Refused) {
    static const char* const kRefusal[kShopTextLines] = {"[Repair your car first.", "",
                                                         "What'cha gonna do with that pile of",
                                                         "junk, carry it around? Let me spell",
                                                         "this out for you: R-E-P-A-I-R.", ""};
    shop_draw_text_box(kRefusal);
    vesa_copy_screen();
    shop_play_refusal();
    return;
  }
  if (route == ContinueRoute::Market) {
    market_menu_run();
  } else {
    menu_play_sample(kSampleLeaveShop);
    if (route == ContinueRoute::Challenge) adversary_challenge_prompt();
    if (route == ContinueRoute::Signup) signup_run();
    if (route == ContinueRoute::NetRace) race_trip_run(GameFlags.net_player_count);
  }
  // In a network game this makes the next turn of hub_run play the entry sequence, whichever route
  // was taken.
  if (MpConnected) CareerEventFlags.back_from_race = 1;
}

}  // namespace

// Called for Enter from within a turn of hub_run. The chosen action may run loops of its own, and
// the hub stands still until it returns.
void hub_activate() {
  // The dealer's offer is recomputed at every Enter, whatever the box.
  const int32_t refund = shop_dealer_refund();
  switch (HubState.hub_cursor) {
    case kHubBoxDealer: dealer(refund); break;
    case kHubBoxEngine: upgrade(Upgrade::Engine); break;
    case kHubBoxTyres: upgrade(Upgrade::Tyres); break;
    case kHubBoxArmour: upgrade(Upgrade::Armour); break;
    case kHubBoxRepair: repair(); break;
    case kHubBoxContinue: leave_shop(); break;
    default: break;
  }
}
