/*
 * Runs pickups as records in Race.slots mirrored by pixels in the track picture: the background is
 * saved, the pickup stamped over it, and removal copies the background back. Set-up comes first,
 * since it clears the slots' kinds and arms the timers. A frame update then ages, spawns, blinks
 * and expires the random slots, while collection tests the current car against the slots. Both
 * meet in Race.spawn_delay, which an expiry or a collection sets again to hold off new spawns.
 * Collection also leaves label fields in the slot, which the label drawing counts down.
 */
#include "race/pickups.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/clib.h"
#include "core/timer.h"
#include "format/race_art.h"
#include "race/car_mask.h"
#include "race/hud.h"
#include "race/race_buffers.h"
#include "race/race_sound.h"
#include "race/race_world.h"
#include "race/track_stamp.h"

namespace {

namespace art = race_art;
constexpr int kSide = kPickupSide;
constexpr int kHalf = kSide / 2;
constexpr int32_t kFirstSpawnDelay = 350, kAfterExpiryDelay = 280, kAfterCollectDelay = 240;
constexpr int32_t kBlinkPeriod = 20, kBlinkHalf = 10;
constexpr int32_t kReach = 16;                  // slot to car centre, on each axis
constexpr int kProbeNear = 18, kProbeFar = 22;  // the four mask pixels the pickup is tested at
// Repairs count 1024 units per percent shown on the label: kBigRepairGain is 20 x 1024 and belongs
// to kBigRepairPercent, so the two must change together.
constexpr int32_t kAmmoGain = 30720, kTurboGain = 15360, kBigRepairGain = 20480;
constexpr int32_t kMoneyBagUnits = 10, kBigRepairPercent = 20;
constexpr int kPickupSample = 18, kWarpSample = 6;
constexpr uint32_t kPickupPitch = 0x21000;
constexpr int32_t kPickupVolume = 0x9000;
constexpr int kOtherPickupSlot = 10;
constexpr int kLabelledSlots = 15;  // the second package slot never shows a label
constexpr int32_t kLabelRise = 3;   // label_timer >> 3: up to 17 px over its life

int64_t slot_left(const BonusSlot& s) { return int64_t{s.x} - kHalf; }
int64_t slot_top(const BonusSlot& s) { return int64_t{s.y} - kHalf; }

// Kind 1 is frame 0 and kind 8 frame 7; the clamp keeps an empty slot's kind 0 from indexing
// before the sheet.
const uint8_t* pickup_frame(int32_t kind) {
  const int frame = std::clamp(kind - 1, 0, art::kObstacle.frames - 1);
  return Race.buffers.obstacle + static_cast<size_t>(frame) * kSide * kSide;
}

void show(const BonusSlot& s) { track_stamp_masked(slot_left(s), slot_top(s), pickup_frame(s.kind), kSide, kSide); }
void hide(const BonusSlot& s) { track_restore_rect(slot_left(s), slot_top(s), kSide, kSide, s.background); }
// The save must come before the stamp. The other way round the background would contain the
// pickup, and hide() would leave it on the track. Blinking calls show() alone, so the first save
// stays valid.
void save_and_show(BonusSlot& s) {
  track_save_rect(slot_left(s), slot_top(s), kSide, kSide, s.background);
  show(s);
}

// Strictly inside one of the 24 windows (top - 10, top), (top - 30, top - 20), ...
bool in_blink_window(int32_t age, int32_t top) {
  // With top = 2000 the windows are (1990, 2000), (1970, 1980) and so on down to (1530, 1540).
  // Both ends are open, so at age 1990 or 1980 a blinking slot is neither shown nor hidden and
  // keeps its last picture.
  for (int32_t hi = top; hi > top - bonus::kBlinkTicks; hi -= kBlinkPeriod)
    if (age > hi - kBlinkHalf && age < hi) return true;
  return false;
}

void add_capped(int32_t& reserve, int32_t gain) { reserve = std::min(reserve + gain, kFullReserve); }

void collect_sound(int car) {
  if (car == Race.state.local_car) {
    race_play(race_slot::kPickup, kPickupSample, kPickupPitch, kPickupVolume);
    return;
  }
  const RaceCar &c = Race.cars[car], &local = Race.cars[Race.state.local_car];
  const int d = math_ihypot(static_cast<int>(std::trunc(static_cast<double>(c.x) - local.x)),
                            static_cast<int>(std::trunc(static_cast<double>(c.y) - local.y)));
  // Other cars' pickups fade with distance, and a volume of 0 starts no sound at all.
  if (const uint32_t v = race_far_volume(kPickupVolume, d)) race_play(kOtherPickupSlot, kPickupSample, kPickupPitch, v);
}

// Reads s.kind, so it must run before the slot is emptied. Repairs also leave their percentage in
// label_value for the label.
void apply(int car, BonusSlot& s) {
  RaceCar& c = Race.cars[car];
  RaceCarParams& p = Race.params[car];
  switch (s.kind) {
    case bonus::kAmmo:
      add_capped(p.ammo, kAmmoGain);
      break;
    case bonus::kTurbo:
      add_capped(p.turbo, kTurboGain);
      break;
    case bonus::kMoney:
      ++p.money_units;
      break;
    case bonus::kWarp:
      // Set, not added: a second warp restarts the 560 ticks instead of extending them.
      c.warp_timer = bonus::kWarpTicks;
      if (car == Race.state.local_car) race_play(race_slot::kCue, kWarpSample, kRaceCuePitch);
      break;
    case bonus::kRepair: {
      // Gives 2 to 5 percent; n = 3 adds 3072 units and the label reads "3%".
      const int32_t n = 2 + clib_rand() % 4;
      s.label_value = n;
      add_capped(p.health, n * 1024);
      break;
    }
    case bonus::kPackage:
      // Another car that drives over the package still empties the slot, but package_state changes
      // for the local car alone.
      if (car == Race.state.local_car) RaceEntries[0].package_state = 1;
      break;
    case bonus::kMoneyBag:
      p.money_units += kMoneyBagUnits;
      break;
    case bonus::kBigRepair:
      s.label_value = kBigRepairPercent;
      add_capped(p.health, kBigRepairGain);
      break;
    default:
      break;
  }
}

// Works from label_kind because kind is already 0 by the time a label is drawn. With a unit value
// of 50, money reads "$50" and the money bag "$500"; kinds without a case give an empty text.
std::string label_text(const BonusSlot& s) {
  const int32_t unit = RaceEntries[0].money_unit_value;
  switch (s.label_kind) {
    case bonus::kMoney:
      return "$" + std::to_string(unit);
    case bonus::kMoneyBag:
      return "$" + std::to_string(int64_t{kMoneyBagUnits} * unit);
    case bonus::kRepair:
    case bonus::kBigRepair:
      return std::to_string(s.label_value) + "%";
    default:
      return "";
  }
}

}  // namespace

// The limits are cumulative over r = 0..99. With a gun: 30% ammo, 35% turbo, 15% money, 5% warp,
// 15% repair. Without: no ammo, 45% turbo, 35% money, 10% warp, 10% repair.
int32_t pickup_kind_for(int32_t r, bool local_gun) {
  if (local_gun) {
    if (r < 30) return bonus::kAmmo;
    if (r < 65) return bonus::kTurbo;
    if (r < 80) return bonus::kMoney;
    if (r < 85) return bonus::kWarp;
    return bonus::kRepair;
  }
  if (r < 45) return bonus::kTurbo;
  if (r < 80) return bonus::kMoney;
  if (r < 90) return bonus::kWarp;
  return bonus::kRepair;
}

void obstacle_stamp(int slot, int32_t kind) {
  BonusSlot& s = Race.slots[slot];
  // An x of 0 or less marks a slot without a place on this track; it stays empty.
  if (s.x <= 0) return;
  s.kind = kind;
  save_and_show(s);
}

void obstacles_init() {
  for (BonusSlot& s : Race.slots) {
    s.kind = 0;
    s.respawn_timer = 100 + clib_rand() % 50;
    s.age = s.label_timer = s.label_kind = s.label_value = 0;
  }
  Race.spawn_delay = kFirstSpawnDelay;
  // One race in four gets a special item: kind 7 or 8 on slot 12 or 13, drawn independently.
  if (clib_rand() % 4 == 0) {
    const int32_t kind = bonus::kMoneyBag + clib_rand() % 2;
    const int slot = bonus::kSpecialSlot + clib_rand() % 2;
    obstacle_stamp(slot, kind);
  }
  if (RaceEntries[0].package_state == 1 && !race_is_networked()) {
    obstacle_stamp(bonus::kPackageSlot + clib_rand() % 2, bonus::kPackage);
    RaceEntries[0].package_state = 0;
  }
}

void pickup_spawn_update() {
  const RaceState& st = Race.state;
  const int32_t d = st.frame_delta;
  // A delay that overshoots goes negative (3 - 5 = -2) and is set to 0 on the next call, so
  // spawning then starts one call later.
  if (Race.spawn_delay > 0)
    Race.spawn_delay -= d;
  else
    Race.spawn_delay = 0;
  for (int i = 0; i < bonus::kRandomSlots; ++i) {
    BonusSlot& s = Race.slots[i];
    if (s.kind != 0 && s.age < bonus::kLifeTicks) s.age += d;
  }
  if (Race.spawn_delay == 0 && !st.somebody_finished) {
    int lying = 0;
    for (int i = 0; i < bonus::kRandomSlots; ++i) lying += Race.slots[i].kind > 0;
    const bool gun = Race.params[st.local_car].gun_fitted != 0;
    bool visited[bonus::kRandomSlots] = {};
    for (int v = 0; v < bonus::kRandomSlots; ++v) {
      int i;
      // Draws until an unvisited slot turns up, giving a random order. In a fixed order the first
      // slots would take the four places whenever several are ready.
      do i = clib_rand() % bonus::kRandomSlots;
      while (visited[i]);
      visited[i] = true;
      BonusSlot& s = Race.slots[i];
      // Runs down only during spawn passes, so a slot's own wait comes on top of the global delay.
      s.respawn_timer = s.respawn_timer > 0 ? s.respawn_timer - d : 0;
      if (s.kind == 0 && s.x > 0 && s.respawn_timer == 0 && lying < bonus::kMaxLying) {
        s.kind = pickup_kind_for(clib_rand() % 100, gun);
        s.age = 0;
        ++lying;
        save_and_show(s);
      }
    }
  }
  for (int i = 0; i < bonus::kRandomSlots; ++i) {
    BonusSlot& s = Race.slots[i];
    if (in_blink_window(s.age, bonus::kLifeTicks)) show(s);
    if (in_blink_window(s.age, bonus::kLifeTicks - kBlinkHalf)) hide(s);
    // Age must return to 0 with the kind: an empty slot left at 2000 would expire again on every
    // call and keep resetting the spawn delay.
    if (s.age >= bonus::kLifeTicks) {
      hide(s);
      s.age = 0;
      s.kind = 0;
      Race.spawn_delay = kAfterExpiryDelay;
      s.respawn_timer = 300 + clib_rand() % 200;
    }
  }
}

void pickup_collect() {
  const int car = Race.state.current_car;
  const RaceCar& c = Race.cars[car];
  for (int i = 0; i < kTrackBonusSlots; ++i) {
    BonusSlot& s = Race.slots[i];
    const int64_t dx = static_cast<int64_t>(c.x) - s.x, dy = static_cast<int64_t>(c.y) - s.y;
    if (std::abs(dx) > kReach || std::abs(dy) > kReach) continue;
    // With dx and dy within 16 either way, the probed mask coordinates stay between 2 and 38.
    const bool touched = car_mask_solid(car, kProbeNear + dx, kProbeNear + dy) ||
                         car_mask_solid(car, kProbeFar + dx, kProbeNear + dy) ||
                         car_mask_solid(car, kProbeNear + dx, kProbeFar + dy) ||
                         car_mask_solid(car, kProbeFar + dx, kProbeFar + dy);
    if (!touched || s.kind <= 0) continue;
    collect_sound(car);
    hide(s);
    apply(car, s);
    s.label_timer = bonus::kLabelTicks;
    // Copied before kind is cleared below; the label has no other record of what was collected.
    s.label_kind = s.kind;
    Race.spawn_delay = kAfterCollectDelay;
    s.kind = 0;
    s.respawn_timer = 200 + clib_rand() % 150;
    s.age = 0;
  }
}

void hud_draw_pickup_labels() {
  const RaceView& v = Race.view;
  for (int i = 0; i < kLabelledSlots; ++i) {
    BonusSlot& s = Race.slots[i];
    if (s.label_timer <= 0 || RaceEntries[0].money_unit_value <= 0) continue;
    const int64_t sx = int64_t{s.x} + v.panel_width - v.scroll_x;
    // The offset shrinks from 17 (140 >> 3) to 0 as the timer runs out, which moves the text up
    // the screen.
    const int64_t sy = int64_t{s.y} + (s.label_timer >> kLabelRise) - v.scroll_y - 4;
    if (sx >= -18 && sx < 800 && sy >= 6 && sy < 200)
      race_draw_tiny_text(static_cast<int32_t>(sy - 6), static_cast<int32_t>(sx + kBackBufferScreenColumn),
                          label_text(s));
    // Labels outside the view are not drawn but still run down.
    s.label_timer -= Race.state.frame_delta;
  }
}
