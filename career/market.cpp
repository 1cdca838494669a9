/*
 * Holds the market's decisions apart from its drawing: what a good costs, whether it can be
 * bought, where the cursor goes and what follows Continue. Stock and prices live in shared
 * records, and a purchase changes the stock, the money and the driver record together.
 */
#include "career/market.h"

#include "career/loan.h"
#include "career/shop_rules.h"
#include "menu/transitions.h"
#include "net/transport.h"
#include "records/career_state.h"
#include "records/roster.h"

int32_t market_cursor = kMarketContinue;

namespace {

int32_t g_no_stock = 0;  // what an index outside the goods reads and writes

}  // namespace

int32_t& market_stock(int good) {
  switch (good) {
    case kGoodMines: return MarketStock.mines;
    case kGoodSpikes: return MarketStock.spikes;
    case kGoodFuel: return MarketStock.rocket_fuel;
    case kGoodSabotage: return MarketStock.sabotage;
    // Zeroed on each call, so an earlier write through the reference is forgotten and market_buy
    // sees an unknown good as sold out.
    default: g_no_stock = 0; return g_no_stock;
  }
}

int32_t market_price(int good) {
  switch (good) {
    case kGoodMines: return MarketPrices.mines_price;
    case kGoodSpikes: return MarketPrices.spikes_price;
    case kGoodFuel: return MarketPrices.fuel_price;
    case kGoodSabotage: return MarketPrices.sabotage_price;
    default: return 0;
  }
}

void market_give_good(int good) {
  DriverRecord& me = career_player();
  switch (good) {
    case kGoodMines: me.mines = kMinesBought; break;
    case kGoodSpikes: me.spikes = 1; break;
    case kGoodFuel: me.rocket_fuel = 1; break;
    case kGoodSabotage: me.sabotage = 1; break;
    default: break;
  }
}

// Both refusals come before the first change, so a failed purchase leaves stock and money
// untouched.
MarketBuy market_buy(int good) {
  int32_t& stock = market_stock(good);
  if (stock != 1) return MarketBuy::SoldOut;
  int32_t price = market_price(good);
  if (career_player().money < price) return MarketBuy::Short;
  stock = 0;
  career_add(career_player().money, -static_cast<int64_t>(price));
  market_give_good(good);
  return MarketBuy::Bought;
}

bool market_sabotage_barred() { return !MpConnected && career_player_leads_alone(); }

void market_open_stock() {
  if (market_sabotage_barred()) MarketStock.sabotage = 0;
}

// The loan shark is reached by Up or Left from box 1, and left only by Down, back to box 1.
int market_cursor_target(int cursor, MarketKey key) {
  switch (key) {
    case MarketKey::Up: return cursor == kMarketFirstGood ? kMarketLoanShark : -1;
    case MarketKey::Down: return cursor == kMarketLoanShark ? kMarketFirstGood : -1;
    case MarketKey::Left: return cursor >= kMarketFirstGood && cursor <= kMarketContinue ? cursor - 1 : -1;
    case MarketKey::Right: return cursor >= kMarketFirstGood && cursor < kMarketContinue ? cursor + 1 : -1;
  }
  return -1;
}

// The order matters: damage of 100 stops network drivers too, and a network game never reaches the
// challenge.
MarketRoute market_continue_route() {
  if (career_player().damage == 100) return MarketRoute::Refused;
  if (MpConnected) return MarketRoute::NetRace;
  return career_player_leads_alone() ? MarketRoute::Challenge : MarketRoute::Signup;
}

int32_t fix16_scale_byte(uint32_t a, uint32_t b) { return static_cast<int32_t>(fixmul_colour(a, b)); }
