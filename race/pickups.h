// Bonus slots and their pickups: random pickups appear on twelve slots, lie
// stamped into the track picture (over a saved background), blink before they
// expire, and are collected by the cars that drive over them; the money bag,
// the large repair and the delivery job's package use slots of their own.
// Collected pickups leave a rising label.
#pragma once
#include <cstdint>

// Places `kind` on a slot: the background saved, the pickup stamped.
void obstacle_stamp(int slot, int32_t kind);
// Race set-up: the slots' timers, the special items and the package.
void obstacles_init();
// Once per drawn frame: spawning, blinking and expiry.
void pickup_spawn_update();
// Car current_car collects what it drives over.
void pickup_collect();
// Once per drawn frame, after the scenery: the labels of collected pickups.
void hud_draw_pickup_labels();

namespace bonus {
inline constexpr int32_t kAmmo = 1, kTurbo = 2, kMoney = 3, kWarp = 4, kRepair = 5, kPackage = 6, kMoneyBag = 7,
                         kBigRepair = 8;
inline constexpr int kRandomSlots = 12;   // slots 0..11 take random pickups
inline constexpr int kSpecialSlot = 12;   // 12, 13: money bag or large repair
inline constexpr int kPackageSlot = 14;   // 14, 15: the package
inline constexpr int kMaxLying = 4;       // random pickups on the track at once
inline constexpr int32_t kLifeTicks = 2000;
inline constexpr int32_t kBlinkTicks = 480;  // the last stretch of a pickup's life blinks
inline constexpr int32_t kLabelTicks = 140;
inline constexpr int32_t kWarpTicks = 560;
}  // namespace bonus

// The kind a random spawn draws from r = random mod 100, by whether the local car has a gun.
int32_t pickup_kind_for(int32_t r, bool local_gun);
