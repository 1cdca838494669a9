/*
 * Holds the words of the market's text panel, one string per panel line, with empty strings as
 * blank lines. The fixed panels are constants; the two loan functions build theirs from an amount.
 * The marks [ and { belong to the strings and are passed on to the text drawing unchanged.
 */
#include "career/market_texts.h"

#include "career/dialogue_rules.h"
#include "career/loan.h"

// Indexed by good in the order mines, spikes, fuel, sabotage, as is kMarketBought; a change to the
// MarketGood numbers must be followed in both tables.
const PanelText kMarketOnSale[4] = {
    {"[Mines", "", "Sow these seeds of destruction", "after a blind bend where headlight",
     "eyes are tire-smoke tired.", ""},
    {"[Spiked Bumpers", "", "Steel thorns for nose and tail.", "Kiss a rival's flank and watch his",
     "armor peel like a cheap paint job.", ""},
    {"[Rocket Fuel", "", "Pour some lightning in the tank.", "Your turbo kicks harder and longer,",
     "if the engine can take the heat.", ""},
    {"[Sabotage", "", "The best of your race finds his", "ride a little... loosened. Brake",
     "lines, wheel nuts, who's to say?", ""},
};

// The 8 in the first headline is plain text and has to agree with kMinesBought.
const PanelText kMarketBought[4] = {
    {"[8 Mines loaded into your car", "", "Drop them where it hurts, then",
     "watch the fireworks in the mirror.", "Just don't back up over them.", ""},
    {"[Spiked bumpers installed", "", "Your car bites now. Ram whatever",
     "moves and let the spikes do the", "talking. Paint jobs, beware.", ""},
    {"[Rocket Fuel bought", "", "The tank is full of hellfire. Hit",
     "the turbo and hold on to your hat.", "[Using the fuel causes damage!{", ""},
    {"[Sabotage in progress", "", "My boys are on it. The best of your",
     "race starts it in a car that ain't", "quite what it used to be. Shhh.", ""},
};

const PanelText kMarketOutOfStock = {"[OUT OF STOCK", "", "Sorry, no can do. That's out of",
                                     "stock. Hold your horse(power)s", "till after the next race.", ""};

// Replaces the out-of-stock text while market_sabotage_barred holds.
const PanelText kMarketNoSabotage = {"[No sabotage. No way.", "", "What? You crazy, man? Nobody",
                                     "touches the Adversary's auto-", "mobile and lives, nobody.", ""};

const PanelText kMarketContinuePanel = {"[CONTINUE", "", "Exit the Underground Market and",
                                   "enter the Race Sign-Up.", "", "Press [Esc{ for previous menu"};

// Shown when Continue is chosen with damage at 100.
const PanelText kMarketRepairFirst = {"[Repair your car first.", "", "What'cha gonna do with that pile of",
                                      "junk, carry it around? Let me spell", "this to you: R-E-P-A-I-R.", ""};

// Tier 0 names 12000 lent and 18000 owed; a tier outside the table falls back to the last row,
// 1500 and 2250.
PanelText loan_offer_text(int32_t tier) {
  const LoanTier& t = LoanTiers[tier >= 0 && tier < kLoanTiers ? tier : kLoanTiers - 1];
  const std::string lent = "$" + money_with_commas(t.lent);
  return {"[Borrow " + lent + " - Pay $" + money_with_commas(t.owed),
          "",
          "With better gear you'd already be",
          "on the top, eh? So how does a",
          "short-term loan of [" + lent + "{ sound?",
          ""};
}

// The amount is written without separators, so 14000 reads "$14000.".
PanelText loan_open_text(int32_t payback) {
  return {"[Pay back $" + std::to_string(payback) + ".",
          "",
          "Petrol brain, you owe me. You'd",
          "better be here to pay me back, or",
          "else we have nothing to discuss.",
          ""};
}

// Appears only when no loan is open, since loan_enter lets a Vagabond driver settle an existing
// one.
const PanelText kLoanDenied = {"[Loan denied, Vagabond driver.", "", "This is a business, not a charity.",
                               "We don't invest in unproven wild", "cards. So buzz off, bug.", ""};

const PanelText kLoanPaidBack = {"[Loan paid back.", "", "It's all here. I knew right from",
                                 "the start that I could trust you.", "Let's do this again anytime.", ""};
