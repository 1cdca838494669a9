// The shop's rules over the career state: what the status panel shows, what
// the dealer offers and charges, upgrades and repairs, where Continue leads,
// the cursor's moves, the dialogues the hub owes the player after a race and
// the hidden words. Nothing here draws or plays a sound, so all of it runs
// without SDL; the panels and the hub call it.
#pragma once
#include <cstdint>
#include <string>

#include "records/roster.h"

// The most money the status panel shows; the panel keeps the record there.
inline constexpr int32_t kMoneyShown = 9999999;
// Brings the player's money down to kMoneyShown; true when it was above.
bool career_clamp_money();

// Adds to a money or points field without leaving the 32-bit range (records
// loaded from a file can hold any value).
void career_add(int32_t& field, int64_t delta);

// Status panel.
int shop_top_speed(int model, int engine_level);  // 0 outside the table
std::string shop_speed_text(int speed);           // two digits get a leading space
std::string shop_place_text(int place);           // "#7" gets a leading space
int shop_damage_bar_width(int damage);            // 0..44 pixels, rounded up
std::string shop_damage_text(int damage);         // the bare percentage

// Repair. Both prices are halved while weapons are on.
int32_t shop_repair_step_price();   // ten points of damage
int32_t shop_repair_point_price();  // one point
int32_t shop_repair_amount();       // points one step repairs: 10, or what is left
int32_t shop_repair_price();        // the price of that step
// The repair text block: 0 for a wreck (100), 1 for 90..99, ... 10 for 1..9, 11 undamaged.
int shop_repair_band(int damage);

// True when the player cannot pay `price`; a negative price never fails.
bool shop_money_short(int32_t price);

// What the player's car is worth to the dealer, less the repair of its damage:
// the hub's solvency value (a quarter rounded up) and the dealer's offer (the
// same quarter, then rounded down to a multiple of ten).
int32_t hub_trade_in();
int32_t shop_dealer_refund();
// The dealer's price for `model` after the refund; negative when money comes back.
int32_t shop_dealer_net(int model);
// The trade itself: the new car, undamaged and without upgrades; `net` paid.
void shop_buy_car(int model, int32_t net);
// The dealer shows the model above the player's, the Deliverator at most.
int32_t shop_dealer_next_model();
// A colour step of the car-colour choice: -1 left, +1 right, by two within 0..254.
int32_t shop_colour_step(int32_t colour, int direction);

enum class Upgrade { Engine = 0, Tyres = 1, Armour = 2 };
inline constexpr int kUpgradeKinds = 3;
int32_t shop_upgrade_level(Upgrade kind);
int32_t shop_upgrade_levels(Upgrade kind);  // how many the player's model takes
// The next upgrade's price, or 0 when none is left.
int32_t shop_upgrade_price(Upgrade kind);
// Pays for the next upgrade and raises the level; false when none is left.
bool shop_buy_upgrade(Upgrade kind);
// Pays for one repair step and repairs it; false when there is nothing to repair.
bool shop_repair_once();

// Where Continue leads.
enum class ContinueRoute {
  Refused,    // a wreck without weapons: repair first
  Market,     // the underground market (both game kinds)
  Challenge,  // the Adversary's challenge: the player leads alone
  Signup,     // the next race's sign-up
  NetRace,    // a network game's next race
};
ContinueRoute hub_continue_route(bool market_open);

// Cursor moves over the six boxes: 0 dealer, 1 engine, 2 tyres, 3 armour, 4 repair, 5 Continue.
inline constexpr int kHubBoxes = 6;
inline constexpr int kHubBoxDealer = 0, kHubBoxEngine = 1, kHubBoxTyres = 2, kHubBoxArmour = 3, kHubBoxRepair = 4,
                     kHubBoxContinue = 5;
enum class CursorKey { Up, Down, Left, Right };
struct CursorMove {
  int target;   // the box under the cursor afterwards
  int browse;   // on the dealer: -1 or +1 through the models, else 0
  bool moved;   // something happens (and the click sounds)
};
CursorMove hub_cursor_move(int cursor, CursorKey key);
int32_t hub_browse_model(int32_t model, int direction);

// The dialogues the hub shows after a race, in the order it shows them.
enum class HubDialogue { None, Welcome, Lapped, Streak, NoDamage, Kill, PillRun, HitJob, LoanDue, Ruined };
// Out of money, out of repairs and the car close to a wreck.
bool hub_player_ruined();
// The opposite on every count: the fade-in may animate Continue.
bool hub_player_solvent();
int32_t hub_netgame_ruin_money();

// One entry sequence's dialogues: the first (the welcome may be it), then the
// others one at a time, each at most once (the ruin comes last). The caller
// draws each and settles it once the player has read it.
class HubEntryDialogues {
 public:
  HubDialogue first();
  HubDialogue next();
  // Clears the event the dialogue dealt with; a single-player ruin ends the
  // career (true), a network player's money is topped up instead.
  bool settle(HubDialogue d);
  // The race-lost dialogue follows a fourth place in single player, unless the
  // player was lapped or ruined.
  bool race_lost_due() const;
  bool shown_any() const { return shown_ != 0; }

 private:
  HubDialogue pick(bool with_welcome);
  uint32_t shown_ = 0;
  bool suppress_race_lost_ = false;
};

// The Continue highlight is drawn only when no dialogue is due.
bool hub_dialogue_pending_flags();

// Panel animations, one frame a turn.
int32_t hub_anim_wrap(int32_t frame, int frames);
void hub_armour_anim_step(int32_t& frame, int32_t& falling);

// The hidden words: the ten last key codes, oldest first.
inline constexpr int kKeyHistory = 10;
int hub_match_cheat_word(const uint8_t (&history)[kKeyHistory]);
void hub_key_history_push(uint8_t (&history)[kKeyHistory], uint8_t key, bool store);
// The word's effect on the player's row; true when the standings need sorting.
bool hub_apply_cheat_word(int word);
