/*
 * Keeps the loan in two fields of the driver record, loan_races and loan_tier, where loan_races of
 * -1 means no loan. loan_enter either opens a loan at race 1 or settles it at the price of
 * loan_payback_amount. An unknown tier costs 0 in the amount functions.
 */
#include "career/loan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "career/shop_rules.h"
#include "records/roster.h"

const LoanTier LoanTiers[kLoanTiers] = {{12000, 18000}, {9000, 13500}, {6000, 9000}, {3000, 4500}, {1500, 2250}};

namespace {

constexpr int32_t kVagabond = 0;

const LoanTier* tier_row(int32_t tier) { return tier >= 0 && tier < kLoanTiers ? &LoanTiers[tier] : nullptr; }

}  // namespace

// Model 5 gets tier 0, model 1 tier 4; model 0 would give 5 and is clamped to 4.
int32_t loan_offer_tier(int32_t car_model) { return std::clamp(5 - car_model, 0, kLoanTiers - 1); }

bool loan_open() { return career_player().loan_races != -1; }

int32_t loan_payback_amount(int32_t tier, int32_t races) {
  const LoanTier* row = tier_row(tier);
  if (!row) return 0;
  // At races 4 the sum equals the row's owed: 1500 + 750 * 3 / 3 = 2250.
  double amount = row->lent + (row->lent / 2.0) * (races - 1) / 3.0;
  amount = std::clamp(amount, 0.0, static_cast<double>(std::numeric_limits<int32_t>::max()));
  return static_cast<int32_t>(amount);
}

int32_t loan_player_payback() {
  const DriverRecord& me = career_player();
  return loan_payback_amount(me.loan_tier, me.loan_races);
}

int32_t loan_due_amount(int32_t tier) {
  const LoanTier* row = tier_row(tier);
  return row ? row->owed : 0;
}

LoanAction loan_enter() {
  DriverRecord& me = career_player();
  if (!loan_open()) {
    if (me.car_model == kVagabond) return LoanAction::Denied;
    me.loan_races = 1;
    me.loan_tier = loan_offer_tier(me.car_model);
    career_add(career_player().money, LoanTiers[me.loan_tier].lent);
    return LoanAction::Granted;
  }
  // Worked out before the tier is cleared, because tier -1 would make it 0.
  int32_t amount = loan_player_payback();
  if (me.money < amount) return LoanAction::Short;
  me.loan_races = -1;
  me.loan_tier = -1;
  career_add(career_player().money, -static_cast<int64_t>(amount));
  return LoanAction::PaidBack;
}

int career_debt_penalty() {
  DriverRecord& me = career_player();
  if (me.engine_level > 0)
    --me.engine_level;
  else
    me.money /= 2;
  return 0;
}

bool career_pay_or_penalty(int32_t amount) {
  if (career_player().money < amount) {
    career_debt_penalty();
    return false;
  }
  career_add(career_player().money, -static_cast<int64_t>(amount));
  return true;
}
