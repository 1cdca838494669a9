// The player's row as the shop tests set it up.
#pragma once
#include <cstdint>

#include "records/roster.h"

namespace shop_rig {

inline DriverRecord& me() { return Roster[kPlayerStartRow]; }

// The player's car: model, value, damage and the money in hand.
inline void car(int model, int32_t value, int32_t damage, int32_t money) {
  me().car_model = model;
  me().car_value = value;
  me().damage = damage;
  me().money = money;
}

}  // namespace shop_rig
