/*
 * Works out what bonuses, side jobs and the loan cost or pay, and books it on the player's record.
 * Amounts come from fixed tables, by car model or job level. Rewards go through career_add and
 * charges through career_pay_or_penalty, whose result tells whether the money sufficed.
 */
#include "career/dialogue_rules.h"

#include <cstdlib>

#include "career/loan.h"
#include "career/shop_rules.h"
#include "records/career_state.h"
#include "records/roster.h"

namespace {

// By car model, Vagabond first.
constexpr int32_t kBonus[kBonusKinds][6] = {
    {600, 1000, 2000, 3000, 4000, 5000},  // winning streak
    {350, 750, 1500, 3000, 4500, 6000},   // no damage
    {600, 1000, 2000, 3000, 4000, 5000},  // every rival wrecked
};

// By level 1..6 (the Deliverator's level 1 pays most).
constexpr int32_t kJobReward[2][6] = {{12000, 8000, 6000, 4000, 2000, 1000}, {6000, 4000, 3000, 2000, 1000, 500}};
// Half the reward, except for the hit job's levels 3 and 4, which cost 1000 and 750.
constexpr int32_t kJobPenalty[2][6] = {{6000, 4000, 3000, 2000, 1000, 500}, {3000, 2000, 1000, 750, 500, 250}};

// The sign carries the outcome: above 0 is success, below 0 failure, and 0 settles nothing.
int32_t job_level(SideJob job) { return job == SideJob::PillRun ? SideJobState.pill_reward : SideJobState.hit_reward; }

}  // namespace

int32_t dlg_bonus_amount(BonusKind kind, int32_t car_model) {
  return car_model >= 0 && car_model < 6 ? kBonus[static_cast<int>(kind)][car_model] : 0;
}

int32_t dlg_pay_bonus(BonusKind kind) {
  int32_t amount = dlg_bonus_amount(kind, career_player().car_model);
  career_add(career_player().money, amount);
  return amount;
}

int32_t sidejob_amount(SideJob job, int32_t level) {
  // Level -3 of a pill run passes this check and reads kJobPenalty[0][2], which is 3000.
  if (level == 0 || level < -6 || level > 6) return 0;
  const auto& table = level > 0 ? kJobReward : kJobPenalty;
  return table[static_cast<int>(job)][std::abs(level) - 1];
}

// The level is left set, so a second call before the caller clears it would pay or charge again.
JobOutcome dlg_settle_job(SideJob job) {
  int32_t level = job_level(job);
  JobOutcome out{level > 0, sidejob_amount(job, level), false};
  if (out.success)
    career_add(career_player().money, out.amount);
  else if (level != 0)
    out.penalised = !career_pay_or_penalty(out.amount);
  return out;
}

bool dlg_settle_loan_due() { return career_pay_or_penalty(loan_due_amount(career_player().loan_tier)); }

std::string money_with_commas(int32_t amount) {
  // Widened before the negation, because the lowest int32_t has no positive counterpart.
  std::string digits = std::to_string(amount < 0 ? -static_cast<int64_t>(amount) : static_cast<int64_t>(amount));
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // For 1234567 the commas fall before indexes 1 and 4, giving 1,234,567; the test on i keeps
    // 123456 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return amount < 0 ? "-" + out : out;
}
