// The underground market's rules over the career state: the four goods for the
// next race, their stock and what buying one gives, the sabotage that is never
// sold to a driver who leads alone, the cursor over the six boxes and where
// Continue leads. Nothing here draws or plays a sound.
#pragma once
#include <cstdint>

#include "career/market_prices.h"

enum MarketGood : int { kGoodMines = 0, kGoodSpikes = 1, kGoodFuel = 2, kGoodSabotage = 3 };
inline constexpr int kMarketGoods = 4;
inline constexpr int32_t kMinesBought = 8;

// The market's boxes: 0 the loan shark, 1..4 the goods, 5 Continue.
inline constexpr int kMarketBoxes = 6;
inline constexpr int kMarketLoanShark = 0, kMarketFirstGood = 1, kMarketContinue = 5;
extern int32_t market_cursor;
// The introduction is due on the first visit of a career (CareerEventFlags.market_intro_pending).

// 1 on sale, 0 sold out; good 0..3.
int32_t& market_stock(int good);
int32_t market_price(int good);
// The good as the player's record holds it for the next race.
void market_give_good(int good);

enum class MarketBuy { Bought, SoldOut, Short };
// Buys the good when it is on sale and the player can pay: stock 0, price
// paid, good given.
MarketBuy market_buy(int good);

// A single-player driver who leads alone is never sold sabotage.
bool market_sabotage_barred();
// Opening the market takes sabotage off the shelf for such a driver.
void market_open_stock();

enum class MarketKey { Up, Down, Left, Right };
// The box the cursor reaches from `cursor`, or -1 when it does not move.
int market_cursor_target(int cursor, MarketKey key);

enum class MarketRoute {
  Refused,    // a wreck goes nowhere
  NetRace,    // a network game's next race
  Challenge,  // the Adversary waits for a sole leader
  Signup,     // the next race's sign-up
};
MarketRoute market_continue_route();

// The 16.16 product of a and b rounded, then rounded to a whole value, low
// byte: a working-palette component at a brightness (100 % = 0x640000) is the
// 6-bit colour. The product is taken in 64 bits.
int32_t fix16_scale_byte(uint32_t a, uint32_t b);
