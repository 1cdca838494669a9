/*
 * Turns race entries into the parameters each car drives with, and turns the outcome back into
 * entries after the race. race_build_car_params limits the car counts and has race_check_entries
 * force the entries into range before they serve as table indexes. Each car in the race is then
 * built from the tables, and the final opponent's values are laid over car 0 when that race
 * applies. race_store_results reads the same Race.params, so it belongs after the race.
 */
#include "race/car_params.h"

#include <algorithm>
#include <cstring>

#include "race/race_world.h"
#include "records/catalogue.h"

// Cells past a model's levels hold 1 and are never read.
const float CarTopSpeedTable[kPerfRows][6][kUpgradeLevels] = {
    {{2.55f, 2.6f, 1, 1, 1},
     {2.7f, 2.75f, 2.8f, 1, 1},
     {2.9f, 3, 3.1f, 1, 1},
     {3.25f, 3.4f, 3.55f, 3.7f, 1},
     {3.7f, 3.8f, 3.9f, 4, 1},
     {4.05f, 4.1f, 4.2f, 4.25f, 4.3f}},
    {{2.65f, 2.7f, 1, 1, 1},
     {2.75f, 2.8f, 2.85f, 1, 1},
     {2.95f, 3.05f, 3.15f, 1, 1},
     {3.4f, 3.5f, 3.6f, 3.7f, 1},
     {3.7f, 3.8f, 3.9f, 4, 1},
     {4.1f, 4.2f, 4.3f, 4.35f, 4.4f}},
    {{2.8f, 2.85f, 1, 1, 1},
     {2.95f, 3, 3.05f, 1, 1},
     {3.15f, 3.25f, 3.35f, 1, 1},
     {3.55f, 3.65f, 3.75f, 3.8f, 1},
     {3.8f, 3.9f, 4, 4.1f, 1},
     {4.2f, 4.3f, 4.4f, 4.5f, 4.6f}},
    {{2.5f, 2.55f, 1, 1, 1},
     {2.65f, 2.7f, 2.75f, 1, 1},
     {2.8f, 2.85f, 2.9f, 1, 1},
     {3.1f, 3.2f, 3.3f, 3.4f, 1},
     {3.5f, 3.55f, 3.6f, 3.7f, 1},
     {3.8f, 3.9f, 4, 4.1f, 4.2f}},
};

// Indexed by performance row, model and tyre level. The value falls as the level rises, reaching 0
// at level 4 for models 4 and 5.
const float CarGripTable[kPerfRows][6][kUpgradeLevels] = {
    {{0.5f, 0.3f, 0.1f, 1, 1},
     {0.5f, 0.3f, 0.1f, 1, 1},
     {0.8f, 0.6f, 0.4f, 0.2f, 1},
     {0.8f, 0.6f, 0.4f, 0.2f, 1},
     {0.8f, 0.6f, 0.4f, 0.2f, 0},
     {0.8f, 0.6f, 0.4f, 0.2f, 0}},
    {{0.5f, 0.3f, 0.1f, 1, 1},
     {0.5f, 0.3f, 0.1f, 1, 1},
     {0.8f, 0.6f, 0.4f, 0.2f, 1},
     {0.8f, 0.6f, 0.4f, 0.2f, 1},
     {0.8f, 0.6f, 0.4f, 0.2f, 0},
     {0.8f, 0.6f, 0.4f, 0.2f, 0}},
    {{0.5f, 0.3f, 0.1f, 1, 1},
     {0.5f, 0.3f, 0.1f, 1, 1},
     {0.8f, 0.6f, 0.4f, 0.2f, 1},
     {0.8f, 0.6f, 0.4f, 0.2f, 1},
     {0.8f, 0.6f, 0.4f, 0.2f, 0},
     {0.8f, 0.6f, 0.4f, 0.2f, 0}},
    {{0.5f, 0.3f, 0.1f, 1, 1},
     {0.55f, 0.3f, 0.1f, 1, 1},
     {0.6f, 0.5f, 0.35f, 0.2f, 1},
     {0.65f, 0.55f, 0.4f, 0.2f, 1},
     {0.75f, 0.6f, 0.4f, 0.2f, 0},
     {0.75f, 0.6f, 0.4f, 0.2f, 0}},
};

// A divisor in steer_rate, so a smaller number here gives a larger steering value.
const float CarSteerTable[kPerfRows][6] = {
    {1.8f, 1.7f, 1.6f, 1.55f, 1.45f, 1.4f},
    {1.8f, 1.7f, 1.6f, 1.55f, 1.45f, 1.4f},
    {1.6f, 1.5f, 1.4f, 1.3f, 1.25f, 1.2f},
    {1.75f, 1.65f, 1.55f, 1.5f, 1.4f, 1.35f},
};

const int32_t CarArmourBaseTable[kPerfRows][6] = {
    {120, 130, 140, 230, 300, 350},
    {130, 135, 140, 230, 300, 350},
    {150, 155, 160, 230, 300, 350},
    {150, 190, 240, 290, 360, 400},
};

// Chosen by performance row and armour level only and added to the model's base: row 0, model 5,
// level 4 gives 350 + 510 = 860.
const int32_t CarArmourLevelTable[kPerfRows][kUpgradeLevels] = {
    {360, 370, 430, 460, 510},
    {440, 450, 460, 470, 520},
    {510, 520, 530, 580, 600},
    {240, 280, 330, 380, 440},
};

const float CarSizeTable[6] = {8.3f, 9.7f, 9, 10.5f, 8.5f, 9.2f};

namespace {

struct GunMount {
  int32_t angle, dist, kind;
};
// Only the first count entries of mount are meaningful.
struct GunMounts {
  int32_t count;
  GunMount mount[2];
};
// Models 0..5, then the final opponent's car.
constexpr GunMounts kGunMounts[7] = {
    {1, {{22, 8, 0}}},
    {1, {{-18, 17, 1}}},
    {1, {{-40, 7, 2}}},
    {2, {{16, 20, 3}, {-17, 20, 3}}},
    {2, {{16, 19, 4}, {-17, 19, 4}}},
    {2, {{16, 20, 5}, {-17, 20, 5}}},
    {2, {{30, 19, 4}, {-30, 19, 4}}},
};

constexpr int32_t kArmourCap = 900;
constexpr int32_t kLocalArmourBonus = 100;
constexpr double kArmouredDriverFactor = 2.2;
constexpr int32_t kMaxMines = 8;
// An undamaged car has 100 * 1024 = 102400 health. race_damage_percent shifts by 10 bits to undo
// this scale, so the two must change together.
constexpr int32_t kHealthPerPercent = 1024;
// Final opponent's top speed by difficulty, without and with a gun on the player's car.
constexpr float kFinalTopSpeed[2][3] = {{4.3f, 4.4f, 4.5f}, {4.5f, 4.6f, 4.7f}};
constexpr int kFinalSteerModel = 1, kFinalArmourModel = 5, kFinalArmourLevel = 4, kFinalSizeModel = 3;

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return std::min(std::max(v, lo), hi); }
int32_t flag(int32_t v) { return v != 0 ? 1 : 0; }

// Each engine level shrinks the divisor: 1.8 gives 2.08 at level 0 and 2.14 at level 1. The
// smallest entry, 1.2, still leaves 1.0 at level 4.
double steer_rate(int row, int model, int32_t engine_level) {
  return 3.75 / (static_cast<double>(CarSteerTable[row][model]) - 0.05 * engine_level);
}

// Mounts past count keep their old contents, so readers must go by gun_count.
void set_mounts(RaceCarParams& p, const GunMounts& g) {
  p.gun_count = g.count;
  for (int k = 0; k < g.count; ++k) {
    p.gun_angle[k] = g.mount[k].angle;
    p.gun_dist[k] = g.mount[k].dist;
    p.gun_kind[k] = g.mount[k].kind;
  }
}

bool is_final_opponent_race() {
  return RaceEntries[0].model == kFinalOpponentModel && !race_is_networked();
}

void build_from_tables(int i) {
  const RaceEntry& e = RaceEntries[i];
  RaceCarParams& p = Race.params[i];
  // The tables have six models, so the final opponent's model borrows the last row here, while
  // p.model keeps the real number.
  const int r = e.perf_row, m = race_table_model(e.model);
  p.model = e.model;
  p.top_speed = p.base_top_speed = CarTopSpeedTable[r][m][e.engine_level];
  p.grip = CarGripTable[r][m][e.tyre_level];
  p.steer = static_cast<float>(steer_rate(r, m, e.engine_level));
  p.armour = race_car_armour(CarArmourBaseTable[r][m] + CarArmourLevelTable[r][e.armour_level],
                             i == Race.state.local_car, e.name);
  // Damage of 30 leaves 70 * 1024 = 71680 health.
  p.health = (100 - e.damage) * kHealthPerPercent;
  p.rocket_fuel = e.rocket_fuel;
  p.spikes = e.spikes;
  p.mines = e.mines;
  p.gun_fitted = e.weapons;
  p.ammo = p.turbo = kFullReserve;
  p.money_units = 0;
  p.boost_active = 0;
  p.size = CarSizeTable[m];
  p.gun_mount = 0;
  set_mounts(p, kGunMounts[m]);
}

// Overwrites part of what build_from_tables gave car 0; the model, boost flag and current gun
// mount stay from that build. Steering and armour follow entry 1's performance row, while top
// speed follows entry 0's.
void build_final_opponent() {
  const RaceEntry& e0 = RaceEntries[0];
  const RaceEntry& e1 = RaceEntries[1];
  RaceCarParams& p = Race.params[0];
  // Reads a parameter of the local car, so that car must have been built already.
  const int local_gun = Race.params[Race.state.local_car].gun_fitted != 0 ? 1 : 0;
  // The speed table has three columns, so performance row 3 uses the last one.
  p.top_speed = p.base_top_speed = kFinalTopSpeed[local_gun][std::min(e0.perf_row, 2)];
  p.grip = 0;
  p.steer = static_cast<float>(steer_rate(e1.perf_row, kFinalSteerModel, e1.engine_level));
  // Performance row 2 gives 350 + 600 = 950, cut to 900. The local bonus and the driver factor of
  // race_car_armour play no part here.
  p.armour = std::min(CarArmourBaseTable[e1.perf_row][kFinalArmourModel] +
                          CarArmourLevelTable[e1.perf_row][kFinalArmourLevel],
                      kArmourCap);
  p.health = (100 - e0.damage) * kHealthPerPercent;
  p.size = CarSizeTable[kFinalSizeModel];
  p.ammo = p.turbo = kFullReserve;
  set_mounts(p, kGunMounts[kFinalOpponentModel]);
  p.rocket_fuel = e0.rocket_fuel;
  p.spikes = e0.spikes;
  p.mines = e0.mines;
  p.gun_fitted = e0.weapons;
  p.money_units = 0;
}

}  // namespace

// The bonus is added before the factor and the cap comes last: a local armoured driver with 300
// from the tables gets 400 * 2.2 = 880, and one with 400 gets 1100, cut to 900.
int32_t race_car_armour(int32_t table_armour, bool local, const char* name) {
  int32_t armour = table_armour + (local ? kLocalArmourBonus : 0);
  if (std::strcmp(name, kArmouredDriver) == 0) armour = static_cast<int32_t>(armour * kArmouredDriverFactor);
  return std::min(armour, kArmourCap);
}

// Only the upper end is limited; a negative model passes through, so entries must be clamped
// first.
int race_table_model(int32_t model) { return std::min(model, kCarModelsRaced - 1); }

void race_check_entries() {
  for (int i = 0; i < kRaceCars; ++i) {
    RaceEntry& e = RaceEntries[i];
    // race_car_armour compares the name with strcmp, which needs this terminator.
    e.name[kRaceNameBytes - 1] = '\0';
    e.damage = clamp(e.damage, 0, 100);
    e.perf_row = clamp(e.perf_row, 0, kPerfRows - 1);
    e.model = clamp(e.model, 0, kFinalOpponentModel);
    // Only the single-player final opponent drives the special car; anywhere
    // else it is the fastest dealer model, so every table has a row for it.
    if (e.model == kFinalOpponentModel && (i != 0 || race_is_networked())) e.model = kCarModelsRaced - 1;
    const CarSpec& model = CarCatalogue[race_table_model(e.model)];
    // The limits belong to the model, so they are applied after the model is settled. The
    // catalogue's count is itself an allowed level.
    e.engine_level = clamp(e.engine_level, 0, model.engine_levels);
    e.tyre_level = clamp(e.tyre_level, 0, model.tyre_levels);
    e.armour_level = clamp(e.armour_level, 0, model.armour_levels);
    e.rocket_fuel = flag(e.rocket_fuel);
    e.spikes = flag(e.spikes);
    e.weapons = flag(e.weapons);
    e.mines = clamp(e.mines, 0, kMaxMines);
    e.colour_r = clamp(e.colour_r, 0, 63);
    e.colour_g = clamp(e.colour_g, 0, 63);
    e.colour_b = clamp(e.colour_b, 0, 63);
  }
  RaceEntries[0].mirrored = flag(RaceEntries[0].mirrored);
}

void race_build_car_params() {
  RaceState& s = Race.state;
  // The count is settled first because the local car's range depends on it.
  s.car_count = clamp(s.car_count, 1, kRaceCars);
  s.local_car = clamp(s.local_car, 0, s.car_count - 1);
  race_check_entries();
  // Model 0 gets 0.2 and model 5 gets 0.95; any higher index shares the 0.95.
  for (int m = 0; m < kGunDamageModels; ++m)
    Race.gun_damage[m] = static_cast<float>(0.2 + 0.15 * race_table_model(m));
  for (int i = 0; i < s.car_count; ++i) build_from_tables(i);
  // Comes after the loop because it reads the local car's fitted gun and replaces car 0's table
  // values.
  if (is_final_opponent_race()) build_final_opponent();
  // Covers every slot, including those beyond car_count, which receive a name and colours but no
  // driving values here.
  for (int i = 0; i < kRaceCars; ++i) {
    const RaceEntry& e = RaceEntries[i];
    RaceCarParams& p = Race.params[i];
    p.colour_r = e.colour_r;
    p.colour_g = e.colour_g;
    p.colour_b = e.colour_b;
    std::memcpy(p.name, e.name, sizeof p.name);
  }
  s.race_mirrored = RaceEntries[0].mirrored;
}

// Health is rounded up to a whole percent, so 1 point left reads as 99 and only zero health reads
// as 100. A car that starts at 30 and takes no damage returns 30.
int32_t race_damage_percent(int32_t health) { return 100 - ((health + 1023) >> 10); }

void race_store_results() {
  for (int i = 0; i < kRaceCars; ++i) {
    const RaceCarParams& p = Race.params[i];
    RaceEntry& e = RaceEntries[i];
    e.damage = race_damage_percent(p.health);
    e.place = p.place;
    e.money_units = p.money_units;
  }
}
