#include "career/new_career.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/clib.h"
#include "core/palette.h"
#include "menu/menu.h"
#include "menu/widgets.h"
#include "race/race_world.h"
#include "records/career_state.h"
#include "records/catalogue.h"
#include "records/roster.h"

namespace {

// Points of computer row i at the start of a career: 100 for the leader down to 2.
int32_t start_points(int i) {
  int32_t scaled = static_cast<int32_t>(77.0 * std::log10(static_cast<double>(i + 1)));
  return (2 * (201 - scaled) - 11 * i) / 4;
}

// A random level below the model's count: a computer driver never starts at the top.
int32_t random_level(int32_t levels) { return levels > 0 ? clib_rand() % levels : 0; }

void set_name(DriverRecord& row, const char* name) {
  std::memset(row.name, 0, sizeof row.name);
  std::strncpy(row.name, name, sizeof row.name - 1);
}

}  // namespace

void career_roster_new() {
  bool handed_out[kRosterSize] = {};
  MenuAbortFlag = 0;
  CareerEventFlags.win_streak = 0;
  CareerEventFlags.no_damage_bonus = 0;
  CareerEventFlags.all_wrecked_bonus = 0;
  SignupGrid.selected_class = 0;
  GameFlags.player_index = kPlayerStartRow;
  // Sees the points as they stood before the new values below.
  career_update_leader_flag();

  for (int row = 0; row < kRosterSize; ++row) {
    DriverRecord& d = Roster[row];
    d.car_model = RosterCarModels[row];
    d.mines = d.spikes = d.rocket_fuel = d.sabotage = 0;
  }
  const int32_t player_face = career_player().face;
  for (int i = 0; i < kRosterSize - 1; ++i) {
    DriverRecord& d = Roster[i];
    const CarSpec& car = *car_spec(d.car_model);
    d.points = start_points(i);
    d.races_won = d.races_driven = d.race_income = d.total_income = d.damage = 0;
    d.money = clib_rand() % 100000;
    d.engine_level = random_level(car.engine_levels);
    d.tyre_level = random_level(car.tyre_levels);
    d.armour_level = random_level(car.armour_levels);
    d.car_value = car.price;
    d.place = i + 1;
    // Computer drivers never borrow.
    d.loan_tier = d.loan_races = -1;
    // The player's portrait (and so its name) is never handed to a computer driver.
    int j = i;
    while (j < kRosterSize && (handed_out[j] || j == player_face)) ++j;
    if (j >= kRosterSize) j = static_cast<int>(std::find(handed_out, handed_out + kRosterSize, false) - handed_out);
    if (j >= kRosterSize) j = i;
    handed_out[j] = true;
    set_name(d, RosterNames[j]);
    d.face = j;
    d.colour = j;
  }

  DriverRecord& me = career_player();
  me.damage = me.engine_level = me.armour_level = me.tyre_level = me.car_model = 0;
  me.races_won = me.races_driven = me.race_income = me.points = me.total_income = 0;
  me.money = 495;
  me.loan_tier = me.loan_races = -1;
  me.place = kRosterSize;
  me.car_value = car_spec(0)->price;

  HubState.dealer_model = 1;
  HubState.engine_anim_frame = HubState.tyre_anim_frame = HubState.armour_anim_frame = 0;
  HubState.armour_anim_falling = HubState.continue_anim_frame = 0;
  DealerCarFrame = 0;
}

void career_init_roster() {
  career_roster_new();
  MenuPaletteIn.player_colour = career_player().colour;
  pal_setup_menu();
}

void career_reset_new_game() {
  menu_apply_event(MenuEvent::CareerEnded, 0);
  career_set_first_turn_flags(0);
  career_init_roster();
  race_set_first_race();
}
