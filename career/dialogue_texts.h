// The words of the career's dialogue boxes, the side-job offers and the
// sabotage, in the small font's mark-up ("[" highlights, "{" back to plain).
// Blocks that name an amount or a driver are built here around it.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "career/dialogue_rules.h"

inline constexpr int kDialogueLines = 10;
using DialogueLines = std::array<std::string, kDialogueLines>;

// Bonus blocks: the amount with a thousands comma.
DialogueLines dlg_bonus_lines(BonusKind kind, int32_t amount);
// Outcome of a side job; the reward in plain digits, the hit job's target by name.
DialogueLines dlg_job_lines(SideJob job, bool success, int32_t amount, const char* target);
// The loan shark at the due date (each line indented for his portrait).
DialogueLines dlg_loan_due_lines(bool paid);

extern const DialogueLines kDlgWelcome;
extern const DialogueLines kDlgLapped;
extern const DialogueLines kDlgEndOfRoad;   // single player
extern const DialogueLines kDlgNotOverYet;  // network game
extern const DialogueLines kDlgRaceLost;
extern const DialogueLines kDlgMarketIntro;

// A side-job offer: the amount in plain digits, the hit job's target by name.
DialogueLines sidejob_offer_lines(SideJob job, const char* amount, const char* target);
// The amount an offer names for a reward level 1..6.
const char* sidejob_offer_amount(SideJob job, int32_t level);

inline constexpr int kSabotageLines = 6;
std::array<std::string, kSabotageLines> sabotage_lines(int32_t damage, const char* victim);
