// The fixed pieces of the shop screens: the driver status panel, the offer
// panels of the six hub boxes, the panels after a purchase or a loan, the
// lack-of-money panel and the dealer car's rotation step. They draw into the
// draw target; only shop_check_money copies the screen itself.
#pragma once
#include <cstdint>

#include "career/shop_rules.h"

// Where the pieces sit on the 640 x 480 screen.
inline constexpr int kTextBoxX = 144, kTextBoxY = 114, kTextBoxW = 384, kTextBoxH = 119;
inline constexpr int kTextX = 170, kTextY = 124, kTextPitch = 16;
inline constexpr int kDealerX = 16, kDealerY = 125, kCarY = 141;
inline constexpr int kIconY = 269, kItemBoxY = 253, kPriceY = 335;
// The status panel at x 544..639: the face (64 x 64) under the name, the money below it.
inline constexpr int kStatusX = 544, kStatusY = 125;
inline constexpr int kStatusFaceY = 141, kStatusMoneyY = 205;
// The icon column of box 1..5 (engine .. Continue).
constexpr int hub_icon_x(int box) { return 16 + 104 * (box - 1); }

void career_draw_status_panel();
void shop_draw_car_offer();
void shop_panel_car_dealer();
void shop_draw_engine_offer();
void shop_draw_tyre_offer();
void shop_panel_armour();
void shop_draw_upgrade_offer(Upgrade kind);
// Called with the level before the purchase.
void shop_panel_engine_bought();
void shop_panel_tyres_bought();
void shop_panel_armour_bought();
void shop_panel_upgrade_bought(Upgrade kind);
void shop_panel_repair();
void shop_panel_continue();
void shop_panel_loan_granted();
void shop_tick_car_rotation();
// True, with the lack-of-money panel shown and heard, when the player is short of `price`.
bool shop_check_money(int32_t price);

// The text box with six lines of mark-up text.
void shop_draw_text_box(const char* const* lines);
// "$" and the amount in the price digits, centred in the 96 pixels from x.
void shop_draw_price(int32_t amount, int x, int y);
// Frame `frame` of a packed 96 x 64 animation (menu_frames row) at (x, y).
void shop_draw_anim_frame(int row, int frame, int x, int y);
// Draws the box's panel (the dealer's offer, an upgrade, repair or Continue).
void shop_draw_box_panel(int box);

// Pieces the hub and the market share.
// The next frame of the Continue animation, drawn and shown.
void shop_continue_anim_step();
// The message area again, with the chat line in a network game.
void shop_draw_message_area();
// The refusal sound of the hub and the market (no money, nothing to buy).
void shop_play_refusal();
// Turns a message panel stays up before the box's own panel comes back.
inline constexpr int32_t kPanelHold = 310;
// The hub's and the market's fades: a step a tick, the master volume moving
// by a step of its own with each.
inline constexpr int kShopFadeSteps = 50;
inline constexpr int32_t kShopFadeVolumeStep = 1310;
// The fade in from black, the music rising with it when `music` is set; every
// other tick moves on what the screen shows meanwhile.
enum class FadeInShows { Nothing, Spinner, ContinueAnim };
void shop_fade_in(bool music, FadeInShows shows);
// The keys the hub and the market answer alike: Enter (main or keypad) takes
// the box under the cursor, F1 opens the chat, the arrows (grey or keypad)
// move the cursor; any other key does nothing.
struct ShopCursorMoves {
  void (*enter)();
  void (*up)();
  void (*down)();
  void (*left)();
  void (*right)();
};
void shop_answer_key(int key, const ShopCursorMoves& moves);
// The quick keys: on a save, a load or a missing quick-save, `redraw(result)`
// draws the screen again in full (frames and the panel under the cursor too),
// which then stands at full brightness under the result's message box.
void shop_quick_keys(void (*redraw)(int result));
