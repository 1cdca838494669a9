/*
 * Turns the career or network state into a race and the race's outcome back into money, points and
 * damage. race_trip_plan decides cars, track, laps and grid; race_trip_fill_entries copies the
 * drivers' rows into the shared RaceEntries; the race writes its outcome there, and
 * race_trip_bookkeeping reads it back. The same plan must serve both ends, because its grid is
 * what ties an entry to its roster row. Bookkeeping repairs the places first, then sets flags and
 * jobs, and pays only after the old incomes are cleared.
 */
#include "career/race_trip.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "career/postrace.h"
#include "career/signup.h"
#include "core/clib.h"
#include "core/config.h"
#include "menu/menu_res.h"
#include "menu/msglog.h"
#include "net/transport.h"
#include "netgame/netgame.h"
#include "race/race_loop.h"
#include "race/race_world.h"
#include "records/career_state.h"
#include "records/roster.h"
#include "records/track_tables.h"

namespace {

// Rows are the classes and columns the places 1 to 4, so second place in class 1 earns 1500 and
// fourth earns nothing.
constexpr int32_t kPrizes[kRaceClasses][kGridCars] = {
    {750, 375, 187, 0}, {3000, 1500, 375, 0}, {12000, 6000, 1500, 0}};
constexpr int kLaps[kRaceClasses + 1] = {4, 5, 6, 9};
constexpr int kNetLaps = 5;
constexpr int32_t kEasyUnit = 50, kFinalUnit = 400;
// Medium and Hard by the player's standings band 1-5, 6-10, 11-15, 16-20.
constexpr int32_t kBandUnits[2][4] = {{260, 200, 120, 60}, {500, 300, 150, 80}};
constexpr int kSpareColourRow = 10;  // of the computer colours: cars nobody drives
constexpr int kLocalPerfRow = 3;
constexpr int kWrecked = 100;

RaceTripRunner g_runner = nullptr;

int player_row() { return std::clamp(GameFlags.player_index, 0, kRosterSize - 1); }

void set_colour(RaceEntry& e, const uint8_t* table, int row) {
  // Three bytes per row: row 10 reads bytes 30, 31 and 32. Without a table the colour is black.
  row = std::clamp(row, 0, 255);
  e.colour_r = table ? table[row * 3] : 0;
  e.colour_g = table ? table[row * 3 + 1] : 0;
  e.colour_b = table ? table[row * 3 + 2] : 0;
}

void copy_name_upper(char (&out)[kRaceNameBytes], const char* name) {
  std::memset(out, 0, sizeof out);
  // Copying one byte less than the cleared buffer keeps the name terminated; a longer name is cut.
  std::strncpy(out, name, sizeof out - 1);
  clib_strupr(out);
}

void fill_driver(RaceEntry& e, const DriverRecord& row, bool local, bool computer, bool netgame) {
  copy_name_upper(e.name, row.name);
  e.damage = row.damage;
  e.engine_level = row.engine_level;
  e.tyre_level = row.tyre_level;
  e.armour_level = row.armour_level;
  e.model = row.car_model;
  e.perf_row = local ? kLocalPerfRow : cfg_difficulty();
  e.weapons = GameFlags.weapons_on;
  e.rocket_fuel = row.rocket_fuel;
  e.spikes = row.spikes;
  e.mines = row.mines;
  if (computer) {
    // Computer cars bring no market goods of their own, only the odd lucky one.
    e.rocket_fuel = e.spikes = e.mines = 0;
    // Each item is a separate one in five chance, drawn only when weapons are on.
    if (GameFlags.weapons_on) {
      if (clib_rand() % 5 == 0) e.rocket_fuel = 1;
      if (clib_rand() % 5 == 0) e.spikes = 1;
      if (clib_rand() % 5 == 0) e.mines = 8;
    }
  }
  const bool licence = local || netgame;
  set_colour(e, licence ? CarColourPalette : CpuCarColourPalette, row.colour);
}

// Overwrites an entry already filled from the player's own row, so it must run after fill_driver.
// The engine, tyre and armour levels are not touched and stay equal to the player's.
void make_adversary(RaceEntry& e) {
  copy_name_upper(e.name, "ADVERSARY");
  e.perf_row = cfg_difficulty();
  e.damage = 0;
  e.rocket_fuel = 0;
  e.spikes = 1;
  e.model = kFinalOpponentModel;
  e.mines = GameFlags.weapons_on ? 8 : 0;
  e.weapons = GameFlags.weapons_on;
}

void set_record_in(const RacePlan& plan) {
  const int model = std::clamp(career_player().car_model, 0, kCarModels - 1);
  // The final race's track has no row in the record table: it starts from none.
  if (plan.track < 0 || plan.track >= kRecordTracks) return;
  const TrackRecordRec& rec = TrackRecordTable[model][plan.track];
  RaceTimesIo.record_min = rec.minutes;
  RaceTimesIo.record_sec = rec.seconds;
  RaceTimesIo.record_hund = rec.hundredths;
}

int grid_slot_of(const RacePlan& plan, int row) {
  for (int k = 0; k < plan.cars; ++k)
    if (plan.grid[k] == row) return k;
  return -1;
}

// A place that is not a permutation of 1..cars (a race cut short, a broken
// peer) gives way to the grid order, so prizes and points stay whole.
void check_places(const RacePlan& plan) {
  if (race_places_valid(RaceEntries, plan.cars)) return;
  // One bad place replaces them all: 1, 2, 2, 4 becomes 1, 2, 3, 4.
  for (int k = 0; k < plan.cars; ++k) RaceEntries[k].place = k + 1;
}

void event_flags(const RacePlan& plan) {
  CareerEventFlagsRec& f = CareerEventFlags;
  const RaceEntry& me = RaceEntries[plan.local_slot];
  // Starts false for a lone car, which has nobody to outlast.
  bool others_wrecked = plan.cars > 1;
  for (int k = 0; k < plan.cars; ++k)
    if (k != plan.local_slot && RaceEntries[k].damage != kWrecked) others_wrecked = false;
  if (others_wrecked && me.damage < kWrecked) f.all_wrecked_bonus = 1;
  // Damage of 0 to 2 still counts as none. In single player a fourth place forfeits the bonus; in
  // a network game it does not.
  if (me.damage < 3 && GameFlags.weapons_on == 1 && (plan.netgame || me.place != 4)) f.no_damage_bonus = 1;
  f.win_streak = me.place == 1 ? f.win_streak + 1 : 0;
  if (plan.netgame) return;
  SideJobStateRec& job = SideJobState;
  // A failed job is marked by turning its reward negative, 500 into -500, while a positive one
  // stands as earned. The test for above zero keeps a failure from being flipped back.
  if (job.pill_reward > 0) {
    const bool carried = RaceEntries[0].package_state == 1 && me.place == 1 && me.damage < kWrecked;
    if (!carried) job.pill_reward = -job.pill_reward;
  }
  if (job.hit_reward > 0) {
    const int slot = grid_slot_of(plan, job.hit_target);
    // A target who was not on the player's grid has slot -1, and the job fails.
    if (slot < 0 || RaceEntries[slot].damage != kWrecked) job.hit_reward = -job.hit_reward;
  }
}

void pay_single_player(const RacePlan& plan) {
  CareerEventFlagsRec& f = CareerEventFlags;
  const int32_t unit = race_money_unit_value(plan.race_class, career_player().place);
  // The player's own place decides about pickups for the whole grid: when he is fourth, the
  // incomes keep the zero set by the bookkeeping and only prizes are added.
  const bool pickups_paid = RaceEntries[plan.local_slot].place != 4;
  for (int k = 0; k < plan.cars; ++k) {
    if (plan.grid[k] < 0) continue;
    DriverRecord& row = Roster[plan.grid[k]];
    const RaceEntry& e = RaceEntries[k];
    if (pickups_paid) {
      row.race_income = e.money_units * unit;
      if (k == plan.local_slot) f.race_bonus_income = row.race_income;
    }
    // A wrecked car loses its prize but keeps its pickups. In class 1 with the player 7th in the
    // standings a unit is worth 200, so 3 units and second place make 600 + 1500 = 2100.
    if (e.damage != kWrecked) {
      const int32_t prize = race_prize(plan.race_class, e.place);
      row.race_income += prize;
      if (k == plan.local_slot) f.race_prize_income = prize;
    }
    row.money += row.race_income;
    row.total_income += row.race_income;
    if (e.place == 1) ++row.races_won;
  }
}

void pay_netgame(const RacePlan& plan) {
  CareerEventFlagsRec& f = CareerEventFlags;
  // Counted before the message is built, since track picks are numbered from 1: after the first
  // race the count is 1 and the next track is pick 2.
  ++f.netgame_races_done;
  std::string line;
  if (f.netgame_races_done < f.netgame_races) {
    if (RaceEntries[0].perf_row == -1) {
      line = "-- Multiplayer connection lost!";
    } else {
      line = std::string("-- ") + track_name(plan.track) + " race completed. Next race " +
             track_name(netopt_track_pick(f.netgame_races_done + 1)) + ".";
    }
  } else {
    f.netgame_over = 1;
    line = std::string("-- ") + career_player().name + " completed the netgame.";
  }
  msglog_add(line.c_str(), 0);
  msglog_add("", 0);
  f.race_prize_income = f.race_bonus_income = 0;
  const int32_t money = GameFlags.net_start_money;
  const int players = std::clamp(GameFlags.net_player_count, 0, kRaceCars);
  for (int i = 0; i < players; ++i) {
    DriverRecord& row = Roster[i];
    const RaceEntry& e = RaceEntries[i];
    // The division comes first and drops the remainder. From a start of 10000 a unit is 200, so 3
    // units and a win bring 600 + 3000.
    const int32_t bonus = e.money_units * (money / 50);
    const int32_t prize = race_net_prize(money, e.place);
    row.race_income = bonus + prize;
    row.points += race_net_points(e.place);
    row.money += row.race_income;
    row.total_income += row.race_income;
    if (e.place == 1) ++row.races_won;
    if (i == plan.local_slot) {
      f.race_bonus_income = bonus;
      f.race_prize_income = prize;
    }
  }
}

}  // namespace

int32_t race_prize(int race_class, int place) {
  if (race_class < 0 || race_class >= kRaceClasses || place < 1 || place > kGridCars) return 0;
  return kPrizes[race_class][place - 1];
}

int32_t race_money_unit_value(int race_class, int32_t player_place) {
  if (race_class == kFinalRaceClass) return kFinalUnit;
  if (race_class == 1 || race_class == 2) {
    // Five places to a band: place 5 gives band 0, place 6 band 1, and anything from 16 on stays
    // in band 3.
    const int band = std::clamp((player_place - 1) / 5, 0, 3);
    return kBandUnits[race_class - 1][band];
  }
  return kEasyUnit;
}

std::string race_trip_prize_text(const RacePlan& plan) {
  // The same sum as first place in race_net_prize; the two must change together.
  if (plan.netgame) return "$" + std::to_string(static_cast<uint32_t>(GameFlags.net_start_money) * 3 / 10);
  if (plan.final_race) return "GLORY";
  return kSignupPrizeTexts[plan.race_class];
}

// Classes beyond the last ordinary one are clamped to the final entry, 9 laps.
int race_laps(int race_class) { return kLaps[std::clamp(race_class, 0, kRaceClasses)]; }

int32_t race_net_prize(int32_t start_money, int place) {
  // Unsigned, so that a very large start sum wraps in the multiplication instead of overflowing a
  // signed value. A start of 10000 pays 3000, 2500, 2000 and 1500.
  const uint32_t m = static_cast<uint32_t>(start_money);
  switch (place) {
    case 1: return static_cast<int32_t>(m * 3 / 10);
    case 2: return static_cast<int32_t>(m / 4);
    case 3: return static_cast<int32_t>(m / 5);
    case 4: return static_cast<int32_t>(m * 3 / 20);
    default: return 0;
  }
}

int32_t race_net_points(int place) {
  switch (place) {
    case 1: return 6;
    case 2: return 4;
    case 3: return 2;
    default: return 0;
  }
}

bool race_places_valid(const RaceEntry* entries, int cars) {
  bool seen[kRaceCars + 1] = {};
  for (int k = 0; k < cars; ++k) {
    const int p = entries[k].place;
    // In range and without repeats, that many values must cover every place. The caller keeps cars
    // within kRaceCars, the size of the table.
    if (p < 1 || p > cars || seen[p]) return false;
    seen[p] = true;
  }
  return true;
}

RacePlan race_trip_plan(int cars) {
  RacePlan p;
  p.cars = std::clamp(cars, 2, kRaceCars);
  // Tested first, so a connected game ignores whatever class the sign-up still holds.
  if (MpConnected) {
    p.netgame = true;
    p.track = std::clamp(netopt_track_pick(CareerEventFlags.netgame_races_done + 1), 0, kTrackIds - 1);
    p.laps = kNetLaps;
    p.local_slot = std::clamp(GameFlags.player_index, 0, p.cars - 1);
    // In a network game entry and roster row share one number, which pay_netgame relies on.
    for (int k = 0; k < kRaceCars; ++k) p.grid[k] = k;
    return p;
  }
  if (SignupGrid.player_class == kFinalRaceClass) {
    p.final_race = true;
    p.race_class = kFinalRaceClass;
    p.laps = race_laps(kFinalRaceClass);
    p.local_slot = 1;
    // Both entries point at the player's row; entry 0 becomes the Adversary once the entries are
    // filled. The track keeps its default of -1.
    p.grid[0] = p.grid[1] = player_row();
    return p;
  }
  p.race_class = std::clamp(static_cast<int>(SignupGrid.player_class), 0, kRaceClasses - 1);
  p.track = std::min<int>(TrackOffer.track[p.race_class], kTrackIds - 1);
  p.laps = race_laps(p.race_class);
  p.local_slot = std::clamp(static_cast<int>(SignupGrid.player_slot), 0, p.cars - 1);
  for (int k = 0; k < kRaceCars; ++k) p.grid[k] = std::min<int>(SignupGrid.grid[p.race_class][k], kRosterSize - 1);
  return p;
}

void race_trip_fill_entries(const RacePlan& plan) {
  // Must precede set_record_in, which leaves these zeros standing when the track has no record.
  std::memset(&RaceTimesIo, 0, sizeof RaceTimesIo);
  CareerEventFlags.lapped = 0;
  RaceEntry& first = RaceEntries[0];
  // The parcel's state travels in entry 0 whoever drives it, and event_flags looks for it there
  // after the race.
  first.package_state = !plan.netgame && SideJobState.pill_reward > 0 ? 1 : 0;
  first.mirrored = plan.track >= 0 && track_is_mirrored(plan.track) ? 1 : 0;
  std::snprintf(RaceSetupIn.track_name, sizeof RaceSetupIn.track_name, "%s",
                track_archive_name(plan.final_race ? kFinalRaceRow : plan.track));
  RaceSetupIn.laps = plan.laps;

  for (int k = 0; k < plan.cars; ++k) {
    const int row = plan.grid[k];
    const bool local = row == player_row();
    fill_driver(RaceEntries[k], Roster[row], local, !local && !plan.netgame, plan.netgame);
    if (plan.netgame && k >= GameFlags.net_player_count) set_colour(RaceEntries[k], CpuCarColourPalette, kSpareColourRow);
  }
  if (plan.netgame)
    for (int k = plan.cars; k < kRaceCars; ++k) set_colour(RaceEntries[k], CpuCarColourPalette, kSpareColourRow);
  if (plan.final_race) {
    make_adversary(RaceEntries[0]);
    for (int k = 2; k < kRaceCars; ++k) set_colour(RaceEntries[k], CpuCarColourPalette, kSpareColourRow);
  }
  set_record_in(plan);
  // Has to match the unit the payment uses afterwards, or the race would show other sums than the
  // driver receives.
  first.money_unit_value = plan.netgame ? GameFlags.net_start_money / 50
                                        : race_money_unit_value(plan.race_class, career_player().place);
}

void race_trip_bookkeeping(const RacePlan& plan) {
  CareerEventFlagsRec& f = CareerEventFlags;
  // Comes before anything reads a place, as flags, prizes and points all depend on it.
  check_places(plan);
  const RaceEntry& me = RaceEntries[plan.local_slot];
  f.player_finish_place = f.hub_finish_place = me.place;
  if (!plan.final_race) event_flags(plan);
  DriverRecord& player = career_player();
  if (player.loan_tier != -1) ++player.loan_races;
  RaceSetupIn.first_race = 0;
  // Unused goods do not carry over: every roster row is emptied, including drivers who were not in
  // this race.
  for (DriverRecord& row : Roster) row.mines = row.spikes = row.rocket_fuel = row.sabotage = 0;
  career_update_leader_flag();

  f.race_bonus_income = f.race_prize_income = 0;
  // Cleared ahead of the payment so that a path which pays nothing, such as a race with lapped
  // set, leaves no income from an earlier race.
  for (int k = 0; k < kRaceCars; ++k)
    if (plan.grid[k] >= 0) Roster[plan.grid[k]].race_income = 0;
  if (plan.netgame) {
    pay_netgame(plan);
  } else if (plan.final_race) {
    // The glory race pays its pickups as a figure on the statistics only.
    f.race_bonus_income = me.money_units * kFinalUnit;
    // Recorded as income but not added to the player's money.
    player.race_income = f.race_bonus_income;
  } else if (f.lapped == 0) {
    pay_single_player(plan);
  }

  // Both grid entries name the player's row here, so the loop below would count the race twice for
  // him.
  if (plan.final_race) {
    player.damage = me.damage;
    ++player.races_driven;
  } else {
    for (int k = 0; k < plan.cars; ++k) {
      if (plan.grid[k] < 0) continue;
      Roster[plan.grid[k]].damage = RaceEntries[k].damage;
      ++Roster[plan.grid[k]].races_driven;
    }
  }
  if (!plan.netgame) fortune_random_message();
}

void race_trip_set_runner(RaceTripRunner runner) { g_runner = runner; }

void race_trip_run_race(int local_slot, int cars) {
  if (g_runner)
    g_runner(local_slot, cars);
  else
    race_run(local_slot, cars);
}
