/*
 * Prices, trade-ins, purchases, repairs and hub decisions are computed from the player's record,
 * which is read afresh on each call. A purchase or repair charges through career_add without
 * asking whether the player can pay, so shop_money_short has to be consulted first. Prices depend
 * on the current model, damage and level, and so must be taken before the record changes.
 * HubEntryDialogues alone keeps state of its own: first() opens the sequence, each dialogue is
 * settled before next() looks again, and race_lost_due() is meaningful once the others have been
 * picked.
 */
#include "career/shop_rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "net/transport.h"
#include "records/career_state.h"
#include "records/catalogue.h"

namespace {

// Top speed by model and engine level; levels a model lacks read 0.
constexpr int kTopSpeed[kCarModelCount][kMaxUpgradeLevels + 1] = {
    {55, 60, 0, 0, 0},     {65, 70, 75, 0, 0},      {80, 85, 90, 0, 0},
    {95, 100, 105, 110, 0}, {115, 120, 125, 130, 0}, {140, 145, 150, 155, 160}};

// Limits for the ruin test: money plus trade-in below this amount, and damage above kRuinDamage,
// so 95 itself does not yet count as ruin.
constexpr int32_t kRuinMoney = 1000;
constexpr int kRuinDamage = 95;
constexpr int32_t kRuinTopUp = 495;

// The hidden words, as PC key codes; the last key is the newest. Two of four
// keys, two of five, the four-key ones tried first.
struct HiddenWord {
  int word;  // the effect, 1..4
  int length;
  // A four-key word leaves the fifth entry zero; the length keeps it out of the comparison.
  uint8_t keys[5];
};
constexpr HiddenWord kHiddenWords[] = {
    {1, 4, {38, 24, 24, 20}},      // L O O T: a thousand dollars
    {4, 4, {33, 38, 24, 25}},      // F L O P: ten points less
    {2, 5, {50, 23, 32, 30, 31}},  // M I D A S: half a million
    {3, 5, {34, 38, 24, 19, 21}},  // G L O R Y: ten points more
};
constexpr int32_t kWordMoney = 1000;
constexpr int32_t kWordFortune = 500000;
constexpr int32_t kWordPoints = 10;

// A record whose model has no catalogue row falls back to the first car, so the price and level
// functions have a row to work with.
const CarSpec& player_spec() {
  const CarSpec* s = car_spec(career_player().car_model);
  return s ? *s : CarCatalogue[0];
}

bool weapons_on() { return GameFlags.weapons_on == 1; }

// The repair of the present damage, as both trade-in values deduct it.
int64_t damage_deduction() {
  // The division by ten comes first, so the deduction matches the whole-dollar price of a single
  // point: a repair cost of 255 and 30 damage give 30 * 25 = 750, or 375 with weapons on.
  int64_t d = static_cast<int64_t>(career_player().damage) * (player_spec().repair_cost / 10);
  return weapons_on() ? d / 2 : d;
}

// Saturates instead of wrapping, so a huge sum stops at the 32-bit limit and keeps its sign.
int32_t to_i32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Returns a pointer into the player's record, so reading and raising a level share one switch. A
// kind other than engine or tyres selects armour.
int32_t* level_field(Upgrade kind) {
  DriverRecord& me = career_player();
  switch (kind) {
    case Upgrade::Engine: return &me.engine_level;
    case Upgrade::Tyres: return &me.tyre_level;
    default: return &me.armour_level;
  }
}

// The row is indexed by the current level: entry 0 is the price of going from level 0 to level 1.
// Callers check the level against shop_upgrade_levels before indexing.
const int32_t* price_row(Upgrade kind) {
  const CarSpec& s = player_spec();
  switch (kind) {
    case Upgrade::Engine: return s.engine_price;
    case Upgrade::Tyres: return s.tyre_price;
    default: return s.armour_price;
  }
}

}  // namespace

// Only the upper end is limited; a negative balance stays as it is.
bool career_clamp_money() {
  DriverRecord& me = career_player();
  if (me.money <= kMoneyShown) return false;
  me.money = kMoneyShown;
  return true;
}

// The sum is made in 64 bits and then clamped: 2147483000 plus 1000 becomes 2147483647, not a
// negative number.
void career_add(int32_t& field, int64_t delta) { field = to_i32(static_cast<int64_t>(field) + delta); }

int shop_top_speed(int model, int engine_level) {
  if (model < 0 || model >= kCarModelCount || engine_level < 0 || engine_level > kMaxUpgradeLevels) return 0;
  return kTopSpeed[model][engine_level];
}

std::string shop_speed_text(int speed) {
  std::string n = std::to_string(speed);
  return n.size() == 2 ? " " + n : n;
}

std::string shop_place_text(int place) {
  std::string n = "#" + std::to_string(place);
  return place >= 0 && place <= 9 ? " " + n : n;
}

// Adding 99 before dividing rounds up, so the slightest damage shows: 1 gives 143 / 100 = 1 pixel,
// 50 gives 22 and 100 gives exactly 44.
int shop_damage_bar_width(int damage) { return (std::clamp(damage, 0, 100) * 44 + 99) / 100; }

std::string shop_damage_text(int damage) { return std::to_string(damage); }

int32_t shop_repair_step_price() {
  int32_t step = player_spec().repair_cost;
  return weapons_on() ? step / 2 : step;
}

// Both divisions drop the remainder, so ten single points can cost less than one full step: a
// repair cost of 255 makes a point 25, and 12 with weapons on.
int32_t shop_repair_point_price() {
  int32_t point = player_spec().repair_cost / 10;
  return weapons_on() ? point / 2 : point;
}

int32_t shop_repair_amount() {
  int32_t damage = career_player().damage;
  return damage >= 10 ? 10 : std::max(damage, 0);
}

// From ten points up the flat step price applies; below that each remaining point is charged.
// Negative damage costs nothing.
int32_t shop_repair_price() {
  int32_t damage = career_player().damage;
  return damage >= 10 ? shop_repair_step_price() : shop_repair_point_price() * std::max(damage, 0);
}

// The ends are handled first so the division covers only 1..99: damage 9 gives 100 / 10 = 10,
// damage 10 gives 99 / 10 = 9, and 99 gives 1.
int shop_repair_band(int damage) {
  if (damage <= 0) return 11;
  if (damage >= 100) return 0;
  return (109 - damage) / 10;
}

bool shop_money_short(int32_t price) { return career_player().money < price; }

// A car value of 1001 gives 250.25, rounded up to 251, before the damage is deducted. A deduction
// larger than the quarter yields 0, never a debt.
int32_t hub_trade_in() {
  int64_t base = static_cast<int64_t>(std::ceil(static_cast<double>(career_player().car_value) * 0.25));
  return to_i32(std::max<int64_t>(base - damage_deduction(), 0));
}

// Adding 3 before dividing by 4 rounds the quarter up in integers. With a value of 1001 and no
// damage, 251 becomes 250 once the last digit is dropped.
int32_t shop_dealer_refund() {
  int64_t refund = (static_cast<int64_t>(career_player().car_value) + 3) / 4 - damage_deduction();
  refund = std::max<int64_t>(refund, 0);
  return to_i32(refund - refund % 10);
}

int32_t shop_dealer_net(int model) {
  const CarSpec* s = car_spec(model);
  return to_i32(static_cast<int64_t>(s ? s->price : 0) - shop_dealer_refund());
}

// The net price comes from the caller because it depends on the old car's value and damage, which
// are overwritten here. A negative net adds money. An unknown model leaves the record untouched.
void shop_buy_car(int model, int32_t net) {
  const CarSpec* s = car_spec(model);
  if (!s) return;
  DriverRecord& me = career_player();
  me.car_model = model;
  career_add(me.money, -static_cast<int64_t>(net));
  me.damage = 0;
  me.engine_level = me.tyre_level = me.armour_level = 0;
  me.car_value = s->price;
}

int32_t shop_dealer_next_model() { return std::clamp(career_player().car_model + 1, 0, kCarModelCount - 1); }

// Going left, 1 would become -1 and is held at 0. Going right, 252 reaches 254, while 253 stays
// put because another step would pass the end.
int32_t shop_colour_step(int32_t colour, int direction) {
  if (direction < 0 && colour > 0) return colour - 2 < 0 ? 0 : colour - 2;
  if (direction > 0 && colour < 253) return colour + 2;
  return colour;
}

int32_t shop_upgrade_level(Upgrade kind) { return *level_field(kind); }

int32_t shop_upgrade_levels(Upgrade kind) {
  const CarSpec& s = player_spec();
  switch (kind) {
    case Upgrade::Engine: return s.engine_levels;
    case Upgrade::Tyres: return s.tyre_levels;
    default: return s.armour_levels;
  }
}

int32_t shop_upgrade_price(Upgrade kind) {
  int32_t level = shop_upgrade_level(kind);
  if (level < 0 || level >= shop_upgrade_levels(kind)) return 0;
  return price_row(kind)[level];
}

// A negative level or one at the model's limit is refused before the price row is read. The car's
// value grows by the full price, so part of the money returns in a later trade-in.
bool shop_buy_upgrade(Upgrade kind) {
  int32_t level = shop_upgrade_level(kind);
  if (level < 0 || level >= shop_upgrade_levels(kind)) return false;
  int32_t price = price_row(kind)[level];
  DriverRecord& me = career_player();
  career_add(me.money, -static_cast<int64_t>(price));
  career_add(me.car_value, price);
  *level_field(kind) = level + 1;
  return true;
}

bool shop_repair_once() {
  DriverRecord& me = career_player();
  if (me.damage <= 0) return false;
  // The price must be read before the damage is lowered, since it depends on it. With 14 damage
  // the first call charges a full step and leaves 4; the second charges four single points and
  // leaves 0.
  int32_t price = shop_repair_price();
  me.damage = me.damage < 10 ? 0 : me.damage - 10;
  career_add(me.money, -static_cast<int64_t>(price));
  career_add(me.car_value, price);
  return true;
}

// The order of the tests decides: a wreck is refused only without weapons, and an open market
// comes before the network race, so network players pass through it too.
ContinueRoute hub_continue_route(bool market_open) {
  if (career_player().damage == 100 && !weapons_on()) return ContinueRoute::Refused;
  if (weapons_on() && market_open) return ContinueRoute::Market;
  if (MpConnected) return ContinueRoute::NetRace;
  return career_player_leads_alone() ? ContinueRoute::Challenge : ContinueRoute::Signup;
}

// The dealer box sits above the row of the other five. Up works only from the engine box and Left
// from there also reaches the dealer, while on the dealer itself Left and Right browse models
// instead of moving the cursor.
CursorMove hub_cursor_move(int cursor, CursorKey key) {
  const CursorMove stay{cursor, 0, false};
  switch (key) {
    case CursorKey::Up:
      return cursor == kHubBoxEngine ? CursorMove{kHubBoxDealer, 0, true} : stay;
    case CursorKey::Down:
      return cursor == kHubBoxDealer ? CursorMove{kHubBoxEngine, 0, true} : stay;
    case CursorKey::Left:
      if (cursor == kHubBoxDealer) return {kHubBoxDealer, -1, true};
      return cursor > kHubBoxDealer && cursor <= kHubBoxContinue ? CursorMove{cursor - 1, 0, true} : stay;
    case CursorKey::Right:
      if (cursor == kHubBoxDealer) return {kHubBoxDealer, 1, true};
      return cursor >= kHubBoxEngine && cursor < kHubBoxContinue ? CursorMove{cursor + 1, 0, true} : stay;
  }
  return stay;
}

// Browsing wraps at both ends. The model count is added before subtracting one so that the
// remainder never sees a negative number when going left from model 0.
int32_t hub_browse_model(int32_t model, int direction) {
  int32_t m = std::clamp(model, 0, kCarModelCount - 1);
  return direction < 0 ? (m + kCarModelCount - 1) % kCarModelCount : (m + 1) % kCarModelCount;
}

// All three conditions must hold. This is not the negation of hub_player_solvent: a rich player
// with 96 damage is neither ruined nor solvent.
bool hub_player_ruined() {
  const DriverRecord& me = career_player();
  return static_cast<int64_t>(me.money) + hub_trade_in() < kRuinMoney && me.money < shop_repair_step_price() &&
         me.damage > kRuinDamage;
}

bool hub_player_solvent() {
  const DriverRecord& me = career_player();
  return static_cast<int64_t>(me.money) + hub_trade_in() >= kRuinMoney && me.money >= shop_repair_step_price() &&
         me.damage <= kRuinDamage;
}

HubDialogue HubEntryDialogues::pick(bool with_welcome) {
  const CareerEventFlagsRec& f = CareerEventFlags;
  // Indexed by HubDialogue, so the entries must keep the enum's order; the first stands for None.
  // The table is rebuilt on each call and therefore sees what settle() changed, such as money.
  const bool due[] = {
      false,
      with_welcome && f.intro_first_turn != 0,
      f.lapped == 1,
      f.win_streak == 3,
      f.no_damage_bonus == 1,
      f.all_wrecked_bonus == 1,
      SideJobState.pill_reward != 0,
      SideJobState.hit_reward != 0,
      career_player().loan_races == 4,
      hub_player_ruined(),
  };
  for (int d = static_cast<int>(HubDialogue::Welcome); d <= static_cast<int>(HubDialogue::Ruined); ++d) {
    const uint32_t bit = 1u << d;
    if (!due[d] || (shown_ & bit)) continue;
    // Marked when picked, not when settled, so a dialogue whose condition still holds cannot come
    // up twice in one sequence.
    shown_ |= bit;
    const HubDialogue dialogue = static_cast<HubDialogue>(d);
    if (dialogue == HubDialogue::Lapped || dialogue == HubDialogue::Ruined) suppress_race_lost_ = true;
    return dialogue;
  }
  return HubDialogue::None;
}

HubDialogue HubEntryDialogues::first() { return pick(true); }
HubDialogue HubEntryDialogues::next() { return pick(false); }

// A fixed 495 plus a fifth of the starting money, with the fraction cut off: a start of 10000
// gives 2495.
int32_t hub_netgame_ruin_money() {
  return to_i32(kRuinTopUp + static_cast<int64_t>(0.2 * static_cast<double>(GameFlags.net_start_money)));
}

bool HubEntryDialogues::settle(HubDialogue d) {
  CareerEventFlagsRec& f = CareerEventFlags;
  DriverRecord& me = career_player();
  switch (d) {
    case HubDialogue::Welcome: f.intro_first_turn = 0; break;
    case HubDialogue::Lapped: f.lapped = 0; break;
    case HubDialogue::Streak: f.win_streak = 0; break;
    case HubDialogue::NoDamage: f.no_damage_bonus = 0; break;
    case HubDialogue::Kill: f.all_wrecked_bonus = 0; break;
    case HubDialogue::PillRun: SideJobState.pill_reward = 0; break;
    case HubDialogue::HitJob: SideJobState.hit_reward = 0; break;
    // Clearing both fields ends the loan and moves loan_races off 4, the value that makes this
    // dialogue due.
    case HubDialogue::LoanDue: me.loan_tier = me.loan_races = -1; break;
    case HubDialogue::Ruined:
      // In single player the record is left as it is and the true result tells the caller that the
      // career is over. In a network game the balance is replaced, not added to.
      if (!MpConnected) return true;
      me.money = hub_netgame_ruin_money();
      break;
    case HubDialogue::None: break;
  }
  return false;
}

bool HubEntryDialogues::race_lost_due() const {
  return CareerEventFlags.hub_finish_place == 4 && !MpConnected && !suppress_race_lost_;
}

// Reads the events themselves, not which dialogues were shown, so an event counts as pending until
// settle() clears it.
bool hub_dialogue_pending_flags() {
  const CareerEventFlagsRec& f = CareerEventFlags;
  return f.intro_first_turn != 0 || f.win_streak == 3 || f.no_damage_bonus == 1 || f.all_wrecked_bonus == 1 ||
         SideJobState.pill_reward != 0 || SideJobState.hit_reward != 0 || career_player().loan_races == 4;
}

// With 8 frames, 6 leads to 7 and 7 back to 0; a negative frame also restarts at 0.
int32_t hub_anim_wrap(int32_t frame, int frames) { return frame + 1 >= frames || frame < 0 ? 0 : frame + 1; }

// Plays up to 15 and back down to 0, turning at each end without repeating the end frame: 14, 15,
// 14 and 1, 0, 1. The clamp pulls a stray frame back into range.
void hub_armour_anim_step(int32_t& frame, int32_t& falling) {
  if (!falling) {
    ++frame;
    if (frame > 14) falling = 1;
  } else {
    --frame;
    if (frame < 1) falling = 0;
  }
  frame = std::clamp(frame, 0, 15);
}

// The oldest key drops out at the front. With `store` false a zero goes in, which still shifts the
// history and so breaks a half-typed word.
void hub_key_history_push(uint8_t (&history)[kKeyHistory], uint8_t key, bool store) {
  std::memmove(history, history + 1, kKeyHistory - 1);
  history[kKeyHistory - 1] = store ? key : 0;
}

// The last four keys are packed into one number and compared with each word's last four; a
// five-key word then also needs its first key just before them. A word matches only at the moment
// its final key is the newest.
int hub_match_cheat_word(const uint8_t (&history)[kKeyHistory]) {
  auto last4 = [](const uint8_t* k) {
    return static_cast<uint32_t>(k[0]) << 24 | static_cast<uint32_t>(k[1]) << 16 | static_cast<uint32_t>(k[2]) << 8 |
           k[3];
  };
  const uint32_t newest = last4(history + kKeyHistory - 4);
  for (const HiddenWord& w : kHiddenWords) {
    if (last4(w.keys + w.length - 4) != newest) continue;
    if (w.length == 5 && history[kKeyHistory - 5] != w.keys[0]) continue;
    return w.word;
  }
  return 0;
}

// Word 2 sets the money outright, so a richer player ends up with less. Only the words that change
// points return true, because the standings depend on them.
bool hub_apply_cheat_word(int word) {
  DriverRecord& me = career_player();
  switch (word) {
    case 1: career_add(me.money, kWordMoney); return false;
    case 2: me.money = kWordFortune; return false;
    case 3: career_add(me.points, kWordPoints); return true;
    case 4: career_add(me.points, -kWordPoints); return true;
    default: return false;
  }
}
