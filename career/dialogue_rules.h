// What the career's dialogues pay and charge, and the amounts they name. The
// dialogues settle as they are drawn; these functions are the settling alone,
// over the player's record and the side-job state, without a screen.
#pragma once
#include <cstdint>
#include <string>

enum class BonusKind { Streak = 0, NoDamage = 1, Kill = 2 };
inline constexpr int kBonusKinds = 3;

// The bonus for the player's car model (0 outside the six models).
int32_t dlg_bonus_amount(BonusKind kind, int32_t car_model);
// Pays the bonus for the player's car; returns the amount.
int32_t dlg_pay_bonus(BonusKind kind);

enum class SideJob { PillRun = 0, HitJob = 1 };
// A side job's reward for level 1..6, or its penalty for -1..-6 (0 otherwise).
int32_t sidejob_amount(SideJob job, int32_t level);

struct JobOutcome {
  bool success;
  int32_t amount;  // paid, or the penalty due
  bool penalised;  // the money fell short of the penalty: the debt penalty struck instead
};
// Settles the job by its level in SideJobState (reward or penalty); the caller
// clears the level afterwards.
JobOutcome dlg_settle_job(SideJob job);
// The loan shark collects at the due date: true when the money covered the
// debt, else the debt penalty struck. The caller clears the loan afterwards.
bool dlg_settle_loan_due();

// Whole dollars with a comma between thousands, as the dialogues' prose writes them.
std::string money_with_commas(int32_t amount);
