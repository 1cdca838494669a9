// The underground market's panels and the loan shark's: six lines of the small
// font's mark-up each, as the shared text box shows them.
#pragma once
#include <array>
#include <cstdint>
#include <string>

inline constexpr int kPanelLines = 6;
using PanelText = std::array<std::string, kPanelLines>;

// Good 0..3 (mines, spiked bumpers, rocket fuel, sabotage) on sale and bought.
extern const PanelText kMarketOnSale[4];
extern const PanelText kMarketBought[4];
extern const PanelText kMarketOutOfStock;
extern const PanelText kMarketNoSabotage;  // to a driver who leads alone
extern const PanelText kMarketContinuePanel;
extern const PanelText kMarketRepairFirst;

// The loan shark: his offer for a tier, the open loan with its pay-back, no
// loans for Vagabonds, and the loan paid back.
PanelText loan_offer_text(int32_t tier);
PanelText loan_open_text(int32_t payback);
extern const PanelText kLoanDenied;
extern const PanelText kLoanPaidBack;
