/*
 * Turns the current key states into control bits and queues them for the local car. The sampler
 * reads the keys through the binding table, stores the bits in the car's input ring and, in an
 * active network race, sends them to the others as one byte. Tick counters carry the number of
 * waiting samples and the race clock, so a hold stops both along with the input.
 */
#include "race/race_controls.h"

#include "core/config.h"
#include "core/keyboard.h"
#include "core/timer.h"
#include "net/transport.h"
#include "race/race_types.h"
#include "race/race_world.h"

namespace {
// A frame never simulates 15 steps: that many samples are dropped.
constexpr int32_t kDroppedBacklog = 15;
}  // namespace

bool race_key_down(int32_t code) { return code >= 0 && code < 256 && KeyState[code] != 0; }

int32_t race_read_control_keys() {
  namespace act = race_action;
  const int32_t* k = ControlKeys;
  int32_t bits = 0;
  // An arrow bound to an action also answers through its keypad twin.
  if (k[act::kAccelerate] == kScanUp && race_key_down(kScanKpUp)) bits |= ctl::kAccelerate;
  if (k[act::kBrake] == kScanDown && race_key_down(kScanKpDown)) bits |= ctl::kBrake;
  if (k[act::kLeft] == kScanLeft && race_key_down(kScanKpLeft)) bits |= ctl::kLeft;
  if (k[act::kRight] == kScanRight && race_key_down(kScanKpRight)) bits |= ctl::kRight;
  // Up and Down drive whatever the binding.
  if (race_key_down(k[act::kAccelerate]) || race_key_down(kScanUp) || race_key_down(kScanKpUp))
    bits |= ctl::kAccelerate;
  if (race_key_down(k[act::kBrake]) || race_key_down(kScanDown) || race_key_down(kScanKpDown)) bits |= ctl::kBrake;
  if (race_key_down(k[act::kLeft])) bits |= ctl::kLeft;
  if (race_key_down(k[act::kRight])) bits |= ctl::kRight;
  if (race_key_down(k[act::kTurbo])) bits |= ctl::kTurbo;
  if (race_key_down(k[act::kGun])) bits |= ctl::kGun;
  // Reading the mine key consumes it: its state is cleared here, so a second call gives no mine
  // until the key is reported down again.
  if (race_key_down(k[act::kMine])) {
    bits |= ctl::kMine;
    KeyState[k[act::kMine]] = 0;
  }
  // Brake and mine together mean the horn; a mine drop does not brake.
  if ((bits & ctl::kBrake) && (bits & ctl::kMine)) bits &= ~ctl::kBrake;
  if (race_key_down(k[act::kHorn])) bits |= ctl::kHorn;
  // Turbo implies throttle, so the boost key alone drives the car.
  if (bits & ctl::kTurbo) bits |= ctl::kAccelerate;
  return bits;
}

void race_sample_controls() {
  RaceState& s = Race.state;
  const bool networked = race_is_networked();
  if (networked && NetMode == kNetModeIpx) net_broadcast_in_use(1, NetGameNumber);
  if (!s.sample_hold) {
    const int32_t bits = race_read_control_keys();
    RaceCar& c = Race.cars[s.local_car];
    // An index outside the ring restarts at slot 0 instead of writing past the array.
    const int32_t w = c.ring_write >= 0 && c.ring_write < kStepControls ? c.ring_write : 0;
    c.input_ring[w] = bits;
    c.ring_write = (w + 1) % kStepControls;
    if (networked && s.net_active) {
      // Just the low 8 bits travel, while the ring keeps the full word.
      net_send_byte(static_cast<uint8_t>(bits));
      if (s.net_poll_allowed) net_poll_players();
    }
    tick_counter_inc(kCounterSamples);
    // The fifteenth waiting sample takes the count from 14 to 15 and straight back to 0. The ring
    // index and the race clock still move on.
    if (tick_counter_get(kCounterSamples) >= kDroppedBacklog) tick_counter_set(kCounterSamples, 0);
    tick_counter_inc(kCounterRaceClock);
  }
  // Counts held calls too, unlike the two tick counters.
  ++s.sampler_runs;
}
