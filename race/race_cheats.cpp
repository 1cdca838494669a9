#include "race/race_cheats.h"

#include <algorithm>
#include <cstring>

#include "core/console.h"
#include "core/exit.h"
#include "core/heap.h"
#include "core/keyboard.h"
#include "core/video.h"
#include "race/race_world.h"

// Letters only, none of them a race key or a default driving key, so that a
// word can be typed mid-race without side effects.
const CheatWord kCheatWordTable[kCheatWords] = {
    {"BLUR", {kScanB, kScanL, kScanU, kScanR}, 4},           // the warp picture for the rest of the race
    {"BOOST", {kScanB, kScanO, kScanO, kScanS, kScanT}, 5},  // the turbo burns rocket fuel
    {"MEND", {kScanM, kScanE, kScanN, kScanD}, 4},           // health kept full
    {"SHOOT", {kScanS, kScanH, kScanO, kScanO, kScanT}, 5},  // ammunition kept full
    {"FUEL", {kScanF, kScanU, kScanE, kScanL}, 4},           // turbo kept full
};

namespace {

enum Word { kWarp, kRocketFuel, kHealth, kAmmo, kTurbo };
constexpr int32_t kWarpForever = 999999;

uint8_t g_keys[kCheatKeys];

bool typed(const CheatWord& w) {
  return std::equal(w.keys, w.keys + w.length, g_keys + kCheatKeys - w.length);
}

}  // namespace

const uint8_t* race_cheat_keys() { return g_keys; }
void race_cheat_keys_clear() { std::memset(g_keys, 0, sizeof g_keys); }

void race_check_cheats() {
  RaceState& s = Race.state;
  RaceCar& car = Race.cars[s.local_car];
  RaceCarParams& p = Race.params[s.local_car];
  if (const int key = input_poll_key(); (key & 0xFF) != 0) {
    std::memmove(g_keys, g_keys + 1, kCheatKeys - 1);
    g_keys[kCheatKeys - 1] = static_cast<uint8_t>(key);
    if (typed(kCheatWordTable[kWarp])) car.warp_timer = kWarpForever;
    if (typed(kCheatWordTable[kRocketFuel])) p.rocket_fuel = 1;
    if (typed(kCheatWordTable[kHealth])) s.cheat_refill[0] = 1;
    if (typed(kCheatWordTable[kAmmo])) s.cheat_refill[1] = 1;
    if (typed(kCheatWordTable[kTurbo])) s.cheat_refill[2] = 1;
  }
  if (s.cheat_refill[0]) p.health = kFullReserve;
  if (s.cheat_refill[1]) p.ammo = kFullReserve;
  if (s.cheat_refill[2]) p.turbo = kFullReserve;
}

void race_ctrl_alt_del_exit() {
  // The network's buffers live in the tracked heap: it closes first.
  exit_close_network();
  sys_shutdown();
  vid_mode_off();
  con_printf("RUINWAY Exit: CTRL+ALT+DEL pressed!\n");
  // Leaves without running static destructors over what the shut-down freed.
  sys_exit(112);
}
