// The cars' driving constants: the performance tables by row (difficulty 0..2,
// 3 for the local player), model and upgrade level; building each car's
// parameters from its race entry at the start, and writing the results back.
#pragma once
#include <cstdint>

inline constexpr int kPerfRows = 4;
inline constexpr int kUpgradeLevels = 5;

extern const float CarTopSpeedTable[kPerfRows][6][kUpgradeLevels];
extern const float CarGripTable[kPerfRows][6][kUpgradeLevels];
extern const float CarSteerTable[kPerfRows][6];
extern const int32_t CarArmourBaseTable[kPerfRows][6];
extern const int32_t CarArmourLevelTable[kPerfRows][kUpgradeLevels];
extern const float CarSizeTable[6];

// The driver whose armour the race makes stronger.
inline constexpr char kArmouredDriver[] = "BUZZ KRANK";

// Brings every field of the four entries that indexes a table or bounds a
// count into its range (levels up to what the dealer's model can take), and
// terminates the names. The final opponent's car is
// kept only as car 0 of a single-player race; elsewhere it becomes model 5.
void race_check_entries();
// The table row of a model: the final opponent's car reads model 5's cells
// before its own values replace them.
int race_table_model(int32_t model);
// A car's armour from its table armour (base + level): the local car's bonus,
// then the armoured driver's factor, then the cap.
int32_t race_car_armour(int32_t table_armour, bool local, const char* name);
void race_build_car_params();
// A car's damage in percent as the results give it: 100 less its health in
// percent rounded up, so a car with any health left reads at most 99.
int32_t race_damage_percent(int32_t health);
void race_store_results();
