// The dealer's six car models: prices, texts and upgrade tables. Read-only.
#pragma once
#include <array>
#include <cstdint>

inline constexpr int kCarModelCount = 6;
inline constexpr int kMaxUpgradeLevels = 4;
inline constexpr int kTextLines = 6;
inline constexpr int kTextColumns = 40;  // each line NUL-terminated within its 40 bytes

using CarText = char[kTextLines][kTextColumns];

// Text lines use the small-font mark-up: "[" highlights, "{" returns to the plain colour.
struct CarSpec {
  char name[12];
  int32_t price;
  CarText text_plain;   // dealer text with weapons off
  CarText text_armed;   // dealer text with weapons on (names the guns)
  CarText text_bought;  // after buying the model
  CarText engine_text[kMaxUpgradeLevels];  // upgrade 1..4; levels the model lacks read "N/A"
  int32_t engine_levels, tyre_levels, armour_levels;
  int32_t engine_price[kMaxUpgradeLevels];  // by the current level; 0 where no further level exists
  int32_t tyre_price[kMaxUpgradeLevels];
  int32_t armour_price[kMaxUpgradeLevels];
  int32_t repair_cost;  // one repair step of ten damage points
};

extern const std::array<CarSpec, kCarModelCount> CarCatalogue;

// The model's catalogue entry, or null outside 0..5.
const CarSpec* car_spec(int model);
// The model's name, or "" outside 0..5.
const char* car_model_name(int model);
