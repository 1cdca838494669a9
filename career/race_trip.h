// The one road from the career (or a network game) into a race and back:
// the pre-race screen, the four race entries filled from the drivers' rows,
// the race itself, and the bookkeeping of prizes, bonuses, jobs, loans and
// damage; then the menus again and what follows the race. Preparing the
// entries and the bookkeeping are rules over the career state; the race runs
// through a seam that tests can fill with results.
#pragma once
#include <cstdint>
#include <string>

#include "race/race_types.h"

// Which race a call runs and who drives it.
struct RacePlan {
  int cars = 4;
  bool netgame = false;
  bool final_race = false;  // single player, against the Adversary
  int race_class = 0;       // 0..2, kFinalRaceClass for the final race
  int track = -1;           // track id 0..17, -1 for the final race's own track
  int laps = 4;
  int local_slot = 0;
  int grid[kRaceCars] = {-1, -1, -1, -1};  // roster row of each entry, -1 none
};

// Prize of a single-player race class (0..2) for finishing place 1..4.
int32_t race_prize(int race_class, int place);
// Dollars per money-pickup unit for the player's standings place (single
// player classes 0..2, the final race; network games take start money / 50).
int32_t race_money_unit_value(int race_class, int32_t player_place);
// Laps of a race class (final race included).
int race_laps(int race_class);
// Netgame prize and points by finishing place 1..4.
int32_t race_net_prize(int32_t start_money, int place);
int32_t race_net_points(int place);
// True when places 1..cars appear once each among the first `cars` entries.
bool race_places_valid(const RaceEntry* entries, int cars);

// The race of this call: grid, track, laps and local slot from the sign-up
// (single player), the final race, or the network game's track picks.
RacePlan race_trip_plan(int cars);
// The entries, the record and the pickup value of the race (steps 1 to 7 of
// the set-up); the menu sets are left alone.
void race_trip_fill_entries(const RacePlan& plan);
// Everything after the race: places checked, event flags, jobs, the loan
// counter, market goods, money and incomes, damage and races driven, the
// fortune message.
void race_trip_bookkeeping(const RacePlan& plan);

// The race itself: race_run unless a test has put something in its place.
using RaceTripRunner = void (*)(int local_slot, int cars);
void race_trip_set_runner(RaceTripRunner runner);  // null restores race_run
void race_trip_run_race(int local_slot, int cars);

// What the network screens do for the round trip of a network game. They sit
// above the career and register it at start-up.
struct RaceTripNetScreens {
  // Once a race's bookkeeping is done: the game's standing, or the end of the
  // game after its last race or a lost connection.
  void (*after_race)();
  // Esc at a wait for the other players: asks whether to abort the game, and
  // aborts it for everyone on yes.
  void (*ask_abort)();
  // A player has gone for good: the game ends for everyone.
  void (*player_gone)();
};
void race_trip_set_net_screens(const RaceTripNetScreens& screens);

// The pre-race screen, in kFontMedium: on row kPreraceInfoY the laps label
// and the laps from kPreraceLapsX, the prize label and the prize ending at
// kPreracePrizeRight; in driver box k the standings place ending at
// kPreracePlaceRight[k], the name at kPreraceNameAt[k] and the portrait at
// kPreraceFaceAt[k] (x, y each).
inline constexpr const char* kPreraceLapsLabel = "NUMBER OF LAPS: ";
inline constexpr const char* kPreracePrizeLabel = "PRIZE MONEY: ";
inline constexpr int kPreraceLapsX = 269, kPreracePrizeRight = 619, kPreraceInfoY = 358;
inline constexpr int kPreracePlaceRight[4][2] = {{51, 177}, {163, 216}, {51, 274}, {163, 313}};
inline constexpr int kPreraceNameAt[4][2] = {{24, 201}, {136, 240}, {24, 298}, {136, 337}};
inline constexpr int kPreraceFaceAt[4][2] = {{53, 129}, {165, 168}, {53, 226}, {165, 265}};
// The prize the pre-race screen names: the class's, the final race's "GLORY",
// or a network race's first prize.
std::string race_trip_prize_text(const RacePlan& plan);

void race_trip_run(int cars);
// Distinct random places 1..4 in the four race entries: a turn scored without
// a race (a declined challenge, the turn of the final race).
void career_random_race_places();
