// The underground market's prices by the player's car model, and whether the
// market opens when the player leaves the shop.
#pragma once
#include <cstdint>

struct MarketPricesRec {
  int32_t mines_price;
  int32_t spikes_price;
  int32_t fuel_price;
  int32_t sabotage_price;
};
extern MarketPricesRec MarketPrices;
// Set from market_set_prices whenever the shop's Continue is drawn or chosen.
extern int32_t market_open;

// Fills MarketPrices for the player's car model; returns 1 (the market opens).
int market_set_prices();
