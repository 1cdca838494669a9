/*
 * Draws the shop's boxes, status panel and text box, and holds the steps shared by the hub and the
 * purchase code: the money refusal, the fade-in, key dispatch and the quick keys. The panels read
 * the player's record, HubState and the shop rules at the moment of drawing, so state is changed
 * first and drawn afterwards; the upgrade-bought panel is the exception. They share one text box,
 * so the panel drawn last decides its text. The panels themselves draw without showing anything:
 * the caller follows with vesa_copy_screen, while the animation steps present their own
 * rectangles.
 */
#include "career/shop_panels.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "career/market_prices.h"
#include "career/save_slots.h"
#include "career/shop_texts.h"
#include "core/config.h"
#include "core/draw.h"
#include "core/font.h"
#include "core/keyboard.h"
#include "core/palette.h"
#include "core/timer.h"
#include "core/video.h"
#include "format/menu_frames.h"
#include "format/shop_art.h"
#include "menu/menu.h"
#include "menu/menu_gfx.h"
#include "menu/menu_pump.h"
#include "menu/menu_res.h"
#include "menu/msglog.h"
#include "menu/transitions.h"
#include "menu/widgets.h"
#include "net/transport.h"
#include "records/career_state.h"
#include "records/catalogue.h"
#include "records/roster.h"
#include "sound/control.h"

namespace {

constexpr uint8_t kDamageBarColour = 63;
// One row of pips per upgrade kind, in the order engine, tyres, armour. The tables below are
// indexed in the same order, so a change to Upgrade has to be followed in each of them.
constexpr int kPipY[kUpgradeKinds] = {233, 257, 281};
constexpr int kPipX = 547, kPipStep = 23;
constexpr int kRefuseSlot = 2, kRefuseSample = 23;
constexpr uint32_t kRefusePitch = 0x25500;
constexpr int kSpinnerX = 164, kSpinnerY = 321;

constexpr int kAnimRow[kUpgradeKinds] = {menu_frames::kEngineRow, menu_frames::kTyreRow, menu_frames::kArmourRow};
constexpr int kItemBox[kUpgradeKinds] = {shop_art::kBoxEngine, shop_art::kBoxTyres, shop_art::kBoxArmour};

int icon_x(Upgrade kind) { return hub_icon_x(static_cast<int>(kind) + 1); }

int32_t anim_frame(Upgrade kind) {
  switch (kind) {
    case Upgrade::Engine: return HubState.engine_anim_frame;
    case Upgrade::Tyres: return HubState.tyre_anim_frame;
    default: return HubState.armour_anim_frame;
  }
}

// The boxes lie one after another in a single resource, side * side bytes apiece, so the frame
// number gives the offset. Without the resource nothing is drawn.
void draw_item_box(int frame, int x) {
  const uint8_t* boxes = menu_res(shop_art::kItemBoxes);
  if (!boxes) return;
  const int side = shop_art::kBoxSide;
  gfx_sprite(boxes + frame * side * side, side, x, kItemBoxY, side, side, false);
}

// The fully upgraded picture of a kind at level 1..4.
void draw_top_level(Upgrade kind, int level, int x) {
  const uint8_t* frames = menu_res(shop_art::kTopLevels);
  // A level below 1 or above kMaxUpgradeLevels has no picture, and the box is left empty.
  if (!frames || level < 1 || level > kMaxUpgradeLevels) return;
  const int f = shop_art::top_level_frame(static_cast<int>(kind), level);
  gfx_sprite(frames + f * menu_frames::kFrameW * menu_frames::kFrameH, menu_frames::kFrameW, x, kIconY,
             menu_frames::kFrameW, menu_frames::kFrameH, false);
}

void draw_arrow(int frame, int x) {
  const uint8_t* arrows = menu_res(shop_art::kArrows);
  if (!arrows) return;
  gfx_sprite(arrows + frame * shop_art::kArrowW * shop_art::kArrowH, shop_art::kArrowW, x, kCarY, shop_art::kArrowW,
             shop_art::kArrowH, true);
}

// The dealer box with the plate, the car and the price of `model`.
void draw_dealer_box(int model) {
  // Box, plate, car and price are laid over one another in this order; drawing the box later would
  // cover the rest.
  gfx_sprite(menu_res(shop_art::kDealerBox), shop_art::kBoxSide, kDealerX, kDealerY, shop_art::kBoxSide,
             shop_art::kBoxSide, false);
  if (const uint8_t* plates = menu_res(shop_art::kNamePlates))
    gfx_sprite(plates + model * shop_art::kPlateW * shop_art::kPlateH, shop_art::kPlateW, kDealerX, kDealerY,
               shop_art::kPlateW, shop_art::kPlateH, false);
  // Uses the shared DealerCarFrame, so redrawing the panel keeps the car at the angle it had
  // reached.
  shop_draw_anim_frame(menu_frames::kCarRow + model, DealerCarFrame, kDealerX, kCarY);
  if (const CarSpec* s = car_spec(model)) shop_draw_price(s->price, kDealerX, kDealerY + 82);
}

// An unknown car model falls back to the first catalogue entry, so callers get a valid spec
// without testing for null.
const CarSpec& player_spec() {
  const CarSpec* s = car_spec(career_player().car_model);
  return s ? *s : CarCatalogue[0];
}

int small_width(const std::string& text) { return font_text_width_small(text.c_str()); }

}  // namespace

// The array must hold kShopTextLines strings; rows without text are passed as empty strings, not
// left out. Drawing the frame box first wipes the previous text.
void shop_draw_text_box(const char* const* lines) {
  ui_draw_frame_box(kTextBoxX, kTextBoxY, kTextBoxW, kTextBoxH, 1);
  for (int k = 0; k < kShopTextLines; ++k) text_draw_markup_xy(lines[k], kTextX, kTextY + kTextPitch * k);
}

void shop_draw_price(int32_t amount, int x, int y) {
  std::string text = "$" + std::to_string(amount);
  // price_draw_digits takes one offset into the screen instead of x and y: whole rows of kMenuW,
  // plus x, plus the shift that centres the text.
  price_draw_digits(text.c_str(), static_cast<uint32_t>(y * kMenuW + x + price_centre_offset(text.c_str())));
}

void shop_draw_anim_frame(int row, int frame, int x, int y) {
  // A row or frame out of range draws nothing. This protects the table lookups below, as both
  // numbers come from levels and counters kept elsewhere.
  if (row < 0 || row >= menu_frames::kAnimationCount) return;
  const menu_frames::PackedAnimation& a = menu_frames::kAnimations[row];
  if (frame < 0 || frame >= a.frames) return;
  gfx_draw_packed_96x64(x, y, frame, menu_res(a.entry), menu_frames::PackedFrameSizeTables[row].data(),
                        a.block_bytes);
}

// Redraws the whole panel from the player's record, so it has to be called again after a change of
// money, damage, car or upgrades. The background sprite comes first and wipes the old figures.
void career_draw_status_panel() {
  DriverRecord& me = career_player();
  gfx_sprite(menu_res(shop_art::kStatusPanel), shop_art::kStatusW, kStatusX, kStatusY, shop_art::kStatusW,
             shop_art::kStatusH, false);
  if (me.face >= 0 && me.face < kFaces)
    gfx_sprite(FacePictures[me.face], kFaceSide, kStatusX + (shop_art::kStatusW - kFaceSide) / 2,
               kStatusFaceY, kFaceSide, kFaceSide, false);
  // The name may fill its field without a closing zero, so the copy has one byte more and starts
  // zeroed. Just a to z are turned into capitals; other bytes are copied unchanged.
  char name[kDriverNameBytes + 1] = {};
  for (int i = 0; i < kDriverNameBytes && me.name[i]; ++i)
    name[i] = me.name[i] >= 'a' && me.name[i] <= 'z' ? static_cast<char>(me.name[i] - 'a' + 'A') : me.name[i];
  font_draw(kFontMedium, name, kStatusX + font_centre96_medium(name), 126);

  // Drawing the panel also writes to the career: the money is clamped here before it is printed.
  career_clamp_money();
  std::string money = "$" + std::to_string(me.money);
  font_draw(kFontSmallHighlight, money.c_str(), kStatusX + font_centre96_small(money.c_str()), kStatusMoneyY);

  font_draw(kFontMedium, shop_speed_text(shop_top_speed(me.car_model, me.engine_level)).c_str(), 608, 319);
  font_draw(kFontMedium, shop_place_text(me.place).c_str(), 608, 334);

  gfx_fill(548, 306, shop_damage_bar_width(me.damage), 5, kDamageBarColour);
  std::string damage = shop_damage_text(me.damage);
  // Right-aligned to x 623: a text 20 pixels wide starts at 603.
  font_draw(kFontSmallHighlight, damage.c_str(), 623 - small_width(damage), 302);

  const uint8_t* pips = menu_res(shop_art::kPips);
  // The pips come last, so a missing resource costs them alone and leaves the rest of the panel
  // drawn.
  if (!pips) return;
  const int pip_bytes = shop_art::kPipW * shop_art::kPipH;
  for (int kind = 0; kind < kUpgradeKinds; ++kind) {
    Upgrade u = static_cast<Upgrade>(kind);
    const int levels = shop_upgrade_levels(u), level = shop_upgrade_level(u);
    for (int k = 0; k < levels && k < kMaxUpgradeLevels; ++k) {
      // Bought levels use a pip picture of their own and the rest the empty one. With level 2 of 3
      // the frames are 0, 1 and kPipEmpty, at x 547, 570 and 593.
      const int frame = k < level ? k : shop_art::kPipEmpty;
      gfx_sprite(pips + frame * pip_bytes, shop_art::kPipW, kPipX + kPipStep * k, kPipY[kind], shop_art::kPipW,
                 shop_art::kPipH, false);
    }
  }
}

void shop_draw_car_offer() {
  const int model = HubState.dealer_model;
  draw_dealer_box(model);
  if (const CarSpec* s = car_spec(model)) {
    const char* lines[kShopTextLines];
    // Two descriptions exist per car; the armed one is used when weapons are switched on.
    const CarText& text = GameFlags.weapons_on == 1 ? s->text_armed : s->text_plain;
    for (int k = 0; k < kShopTextLines; ++k) lines[k] = text[k];
    shop_draw_text_box(lines);
  }
  // The arrows are drawn after the dealer box so that they lie on top of it.
  draw_arrow(shop_art::kArrowLeft, 0);
  draw_arrow(shop_art::kArrowRight, 112);
}

// Combines two cars: the box shows the model now on offer, the text belongs to the car the player
// owns. It therefore fits after the purchase and after the dealer has moved on.
void shop_panel_car_dealer() {
  draw_dealer_box(HubState.dealer_model);
  const CarSpec& s = player_spec();
  const char* lines[kShopTextLines];
  for (int k = 0; k < kShopTextLines; ++k) lines[k] = s.text_bought[k];
  shop_draw_text_box(lines);
  draw_arrow(shop_art::kArrowLeft, 0);
  draw_arrow(shop_art::kArrowRight, 112);
}

void shop_draw_upgrade_offer(Upgrade kind) {
  const int k = static_cast<int>(kind);
  const int x = icon_x(kind);
  const int level = shop_upgrade_level(kind), levels = shop_upgrade_levels(kind);
  draw_item_box(kItemBox[k], x);
  // Past this point the level is below the number of levels, which the price and the text lookups
  // rely on. At the top there is no price to show.
  if (level >= levels) {
    draw_top_level(kind, levels, x);
    shop_draw_text_box(kNoMoreUpgrades[k]);
    return;
  }
  shop_draw_anim_frame(kAnimRow[k] + level, anim_frame(kind), x, kIconY);
  shop_draw_price(shop_upgrade_price(kind), x, kPriceY);
  // Engine texts belong to the player's car, while tyre and armour texts are the same for the
  // whole catalogue.
  if (kind == Upgrade::Engine) {
    const char* lines[kShopTextLines];
    for (int i = 0; i < kShopTextLines; ++i) lines[i] = player_spec().engine_text[level][i];
    shop_draw_text_box(lines);
  } else {
    shop_draw_text_box(kind == Upgrade::Tyres ? kTyreOffers[level] : kArmourOffers[level]);
  }
}

void shop_draw_engine_offer() { shop_draw_upgrade_offer(Upgrade::Engine); }
void shop_draw_tyre_offer() { shop_draw_upgrade_offer(Upgrade::Tyres); }
void shop_panel_armour() { shop_draw_upgrade_offer(Upgrade::Armour); }

// Has to run before shop_buy_upgrade, while the level is still the old one. Buying at level 1 of 3
// shows text 1 and the price at index 2, which is the upgrade after this one.
void shop_panel_upgrade_bought(Upgrade kind) {
  const int k = static_cast<int>(kind);
  const int x = icon_x(kind);
  const int level = shop_upgrade_level(kind), levels = shop_upgrade_levels(kind);
  if (level < 0 || level >= levels) return;
  draw_item_box(kItemBox[k], x);
  // The purchase reaches the top, as when buying at level 2 of 3: the still picture appears and no
  // further price is looked up.
  if (level + 1 == levels) {
    draw_top_level(kind, levels, x);
  } else {
    shop_draw_anim_frame(kAnimRow[k] + level, anim_frame(kind), x, kIconY);
    const CarSpec& s = player_spec();
    const int32_t* prices = kind == Upgrade::Engine ? s.engine_price : kind == Upgrade::Tyres ? s.tyre_price
                                                                                            : s.armour_price;
    shop_draw_price(prices[level + 1], x, kPriceY);
  }
  shop_draw_text_box(kUpgradeBought[k][level]);
}

void shop_panel_engine_bought() { shop_panel_upgrade_bought(Upgrade::Engine); }
void shop_panel_tyres_bought() { shop_panel_upgrade_bought(Upgrade::Tyres); }
void shop_panel_armour_bought() { shop_panel_upgrade_bought(Upgrade::Armour); }

void shop_panel_repair() {
  const int x = hub_icon_x(kHubBoxRepair);
  draw_item_box(shop_art::kBoxRepair, x);
  shop_draw_anim_frame(menu_frames::kRepairRow, HubState.repair_anim_frame, x, kIconY);
  std::string amount = std::to_string(shop_repair_amount());
  // Right-aligned so that the number ends at x 410, whatever its width.
  font_draw(kFontMedium, amount.c_str(), 410 - font_text_width_medium(amount.c_str()), 255);
  shop_draw_price(shop_repair_price(), x, kPriceY);
  // The text depends on the damage band, so the panel is drawn again after a repair step.
  shop_draw_text_box(kRepairTexts[shop_repair_band(career_player().damage)]);
}

void shop_panel_continue() {
  const int x = hub_icon_x(kHubBoxContinue);
  draw_item_box(shop_art::kBoxContinue, x);
  // Drawing this panel is not free of effects: it calls market_set_prices and stores the result in
  // market_open, which shop_draw_menu therefore also does through its last box.
  market_open = market_set_prices();
  // The text names the market just when weapons are on and the market is open; otherwise it points
  // to the sign-up.
  const bool market = GameFlags.weapons_on == 1 && market_open == 1;
  const char* lines[kShopTextLines] = {"[CONTINUE",
                                       "",
                                       market ? "Exit the Shop and enter the" : "Exit the Shop and enter the Race",
                                       market ? "Underground Market." : "Sign-Up.",
                                       "",
                                       "Press [Esc{ for previous menu"};
  shop_draw_text_box(lines);
  shop_draw_anim_frame(menu_frames::kContinueRow, HubState.continue_anim_frame, x, kIconY);
}

void shop_panel_loan_granted() {
  // Turns the car model into a text from 0 to 4: model 5 gives 0, model 3 gives 2, and model 0
  // would give 5 and is cut to 4. Models above 5 are held at 0.
  int tier = 5 - career_player().car_model;
  if (tier < 0) tier = 0;
  if (tier > 4) tier = 4;
  shop_draw_text_box(kLoanGranted[tier]);
}

// Blocks for four frames of the car while still polling for messages. The frames are presented
// here, so the caller has no copying to do for them.
void shop_tick_car_rotation() {
  for (int i = 0; i < 4; ++i) {
    mp_poll_menu_messages();
    mp_poll_menu_messages();
    shop_draw_anim_frame(menu_frames::kCarRow + HubState.dealer_model, DealerCarFrame, kDealerX, kCarY);
    gfx_present_rect(kDealerX, kCarY, menu_frames::kFrameW, menu_frames::kFrameH);
    DealerCarFrame = hub_anim_wrap(DealerCarFrame, 64);
  }
}

void shop_fade_in(bool music, FadeInShows shows) {
  pal_setup_menu();
  for (int i = 0; i < kShopFadeSteps; ++i) {
    timer_wait_tick();
    // The volume rises with the picture from 0 at the first step, in kShopFadeVolumeStep units.
    if (music) snd_set_master_volume(kShopFadeVolumeStep * i);
    // The animation moves on odd steps, at half the pace of the fade.
    if (i & 1) {
      if (shows == FadeInShows::Spinner)
        ui_spinner_draw(kSpinnerX, kSpinnerY);
      else if (shows == FadeInShows::ContinueAnim)
        shop_continue_anim_step();
    }
    // The fade level is a 16.16 number that grows by 2 per step: step 10 passes 20 in the upper
    // half.
    menu_fade_palette(static_cast<uint32_t>(2 * i) << 16);
  }
}

// The caller supplies the moves, so the same key table can serve different screens. Arrow and
// keypad keys are equal here; Esc and 0 have no effect and are left to the caller.
void shop_answer_key(int key, const ShopCursorMoves& moves) {
  switch (key) {
    case kScanEnter:
    case kScanKpEnter: moves.enter(); break;
    case kScanF1: menu_open_chat(); break;
    case kScanKpUp:
    case kScanUp: moves.up(); break;
    case kScanKpLeft:
    case kScanLeft: moves.left(); break;
    case kScanKpRight:
    case kScanRight: moves.right(); break;
    case kScanKpDown:
    case kScanDown: moves.down(); break;
    default: break;
  }
}

void shop_play_refusal() {
  snd_play_effect(kRefuseSlot, kRefuseSample, 0, static_cast<uint32_t>(ConfigVolumes.effects), kRefusePitch,
                  kPanCentre);
}

// True means refused: the message, the sound and the screen copy have been dealt with, and the
// caller just returns. False leaves the screen untouched.
bool shop_check_money(int32_t price) {
  if (!shop_money_short(price)) return false;
  // Clears x 170 to 516 and y 140 to 219, an area of 347 by 80 pixels; whatever stands above row
  // 140 in the text box stays.
  gfx_fill(170, 140, 516 - 170 + 1, 219 - 140 + 1, kBoxColour);
  text_draw_markup_xy("No dough, no go, bro. No money,", kTextX, 156);
  std::string shortfall =
      "honey. [You are $" + std::to_string(static_cast<int64_t>(price) - career_player().money) + " [short.";
  text_draw_markup_xy(shortfall.c_str(), kTextX, 172);
  text_draw_markup_xy("Gotta earn it. Go do it already.", kTextX, 188);
  vesa_copy_screen();
  shop_play_refusal();
  // Lets the hub put the offer back after a while if the cursor is on one of the first four boxes.
  HubState.panel_redraw_countdown = kPanelHold;
  return true;
}

void shop_draw_box_panel(int box) {
  switch (box) {
    case kHubBoxDealer: shop_draw_car_offer(); break;
    case kHubBoxEngine: shop_draw_engine_offer(); break;
    case kHubBoxTyres: shop_draw_tyre_offer(); break;
    case kHubBoxArmour: shop_panel_armour(); break;
    case kHubBoxRepair: shop_panel_repair(); break;
    // Continue is the default, so an unknown box number also ends up here.
    default: shop_panel_continue(); break;
  }
}

// Shows the current frame first and advances afterwards, so HubState holds the frame to be drawn
// next. Both the hub's turn and the fade-in step it.
void shop_continue_anim_step() {
  const int x = hub_icon_x(kHubBoxContinue);
  shop_draw_anim_frame(menu_frames::kContinueRow, HubState.continue_anim_frame, x, kIconY);
  gfx_present_rect(x, kIconY, menu_frames::kFrameW, menu_frames::kFrameH);
  HubState.continue_anim_frame =
      hub_anim_wrap(HubState.continue_anim_frame, menu_frames::kAnimations[menu_frames::kContinueRow].frames);
}

void shop_draw_message_area() {
  menu_restore_box(0, 371, 639, 109);
  if (MpConnected) {
    // The wide gap in the hint is where "F1" is drawn in the highlight font, at x 89; the two
    // positions belong together.
    font_draw(kFontSmall, "press   to enter chat mode", 35, 365);
    font_draw(kFontSmallHighlight, "F1", 89, 365);
  }
  menu_draw_messages();
}

void shop_quick_keys(void (*redraw)(int result)) {
  const int result = save_quick_slot();
  const char* message = save_quick_message(result);
  // Null means that no quick key was handled, and an ordinary turn ends here without drawing.
  if (!message) return;
  // The hub is redrawn before the message because a load may have replaced the career behind it.
  // The callback leaves that redraw to the caller's screen.
  redraw(result);
  pal_setup_menu();
  // Entries 32 to 255 are set on the display from WorkingPalette scaled by a fixed factor; the
  // first 32 are left alone, and WorkingPalette itself is not changed.
  for (int i = 32; i < 256; ++i) {
    uint8_t c[3];
    for (int k = 0; k < 3; ++k) c[k] = static_cast<uint8_t>(pal_fixmul_round(WorkingPalette[i][k], 100u << 16));
    vid_set_color(c[2], c[1], c[0], i);
  }
  shop_draw_message_area();
  // Keeps a copy of the finished hub before the message box goes over it. When both pointers name
  // the same buffer there is no second picture, and both copies are skipped.
  if (DrawTarget && SecondBuffer && DrawTarget != SecondBuffer)
    std::memcpy(SecondBuffer, DrawTarget, kMenuBufferBytes);
  ui_message_box(message);
  // Puts the kept picture back, which takes the message away without drawing the hub a second
  // time.
  if (DrawTarget && SecondBuffer && DrawTarget != SecondBuffer)
    std::memcpy(DrawTarget, SecondBuffer, kMenuBufferBytes);
  vesa_copy_screen();
}
