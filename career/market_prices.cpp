/*
 * Copies one row of prices, chosen by car model and ordered mines, spikes, fuel, sabotage, into
 * the shared record; a model outside the table takes the nearest end row.
 */
#include "career/market_prices.h"

#include <algorithm>

#include "records/catalogue.h"
#include "records/roster.h"

MarketPricesRec MarketPrices{};
int32_t market_open = 0;

namespace {

constexpr MarketPricesRec kPrices[kCarModelCount] = {
    {150, 200, 275, 250},   {200, 225, 350, 325},     {450, 500, 675, 550},
    {500, 550, 625, 570},   {1250, 1750, 2250, 2125}, {2525, 2750, 3275, 2625},
};

}  // namespace

int market_set_prices() {
  MarketPrices = kPrices[std::clamp(career_player().car_model, 0, kCarModelCount - 1)];
  return 1;
}
