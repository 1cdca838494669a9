// The loan shark's rules: what a driver may borrow by the car he drives, what
// he owes race by race, paying back in the market, the collection when the
// loan falls due, and the penalty for a debt the player cannot pay.
#pragma once
#include <cstdint>

struct LoanTier {
  int32_t lent;
  int32_t owed;  // at the due date, after the third race
};
inline constexpr int kLoanTiers = 5;
extern const LoanTier LoanTiers[kLoanTiers];
// The loan falls due when loan_races reaches this, three races after it was taken.
inline constexpr int32_t kLoanDueRaces = 4;

// The tier the loan shark talks about for a car model: the dearer the car, the
// bigger the loan. The Vagabond hears the Dervish's offer but is refused.
int32_t loan_offer_tier(int32_t car_model);
// True while the player has a loan running.
bool loan_open();
// What paying back costs now: the sum lent plus a sixth of it for every race
// driven since (tier 0: 12000, 14000, 16000, 18000).
int32_t loan_payback_amount(int32_t tier, int32_t races);
int32_t loan_player_payback();
// The sum the loan shark collects at the due date, by tier.
int32_t loan_due_amount(int32_t tier);

// Enter on the loan shark's box.
enum class LoanAction {
  Granted,   // a new loan, the money paid out
  Denied,    // no loans for Vagabond drivers
  PaidBack,  // the loan settled from the player's money
  Short,     // an open loan and not enough money to settle it
};
LoanAction loan_enter();

// An unpaid debt: the loan shark takes an engine upgrade, or half the money
// when there is none left to take. The car's value stays. Returns 0.
int career_debt_penalty();
// Takes `amount` from the player's money, or applies the debt penalty when the
// money does not reach it. True when the money was taken.
bool career_pay_or_penalty(int32_t amount);
