// The shop's own text blocks: six lines of at most 39 characters in the small
// font's mark-up ("[" highlights, "{" back to plain), as the text box shows them.
#pragma once
#include "career/shop_rules.h"

inline constexpr int kShopTextLines = 6;
using ShopText = const char* const[kShopTextLines];

// Offers of tyre and armour levels 1..4 (engines: the car model's own texts).
extern ShopText kTyreOffers[4];
extern ShopText kArmourOffers[4];
// After buying upgrade 1..4 of a kind (index: the level before buying).
extern ShopText kUpgradeBought[kUpgradeKinds][4];
// A kind fully upgraded.
extern ShopText kNoMoreUpgrades[kUpgradeKinds];
// The repair offer by damage band (shop_repair_band).
extern ShopText kRepairTexts[12];
// The loan shark's granted sums by tier 0..4.
extern ShopText kLoanGranted[5];
