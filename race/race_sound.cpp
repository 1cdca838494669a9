/*
 * Plays race effects on numbered slots and works out the engine's pitch and the volume of distant
 * sounds. The engine is started once at idle pitch, and later updates change the pitch on that
 * same slot from the local car's current speed.
 */
#include "race/race_sound.h"

#include <cmath>

#include "race/race_world.h"
#include "sound/sound.h"

namespace {
// The local car's engine sample is 25 + its model.
constexpr int kEngineSampleBase = 25;
}  // namespace

void race_play(int slot, int sample, uint32_t pitch, uint32_t volume) {
  snd_play_effect(slot, sample, 0, volume, pitch, kPanCentre);
}

void race_stop_effects() {
  for (int slot = 1; slot <= race_slot::kLast; ++slot) snd_effect_stop(slot);
}

void race_engine_start() {
  const int model = Race.params[Race.state.local_car].model;
  race_play(race_slot::kEngine, kEngineSampleBase + model, static_cast<uint32_t>(kEngineIdlePitch));
}

// The ratio ignores the sign of the speed, so reversing raises the pitch too. Half of top speed
// with a range of 1000 adds 2500 to the idle pitch.
int32_t race_engine_pitch(float speed, float top_speed, int32_t pitch_range) {
  const double ratio = top_speed != 0.0f ? std::fabs(static_cast<double>(speed) / top_speed) : 0.0;
  const double pitch = 5.0 * pitch_range * ratio + kEngineIdlePitch;
  // Far past any speed a car reaches; keeps the conversion defined.
  return pitch < 0x7FFFFFFF ? static_cast<int32_t>(pitch) : 0x7FFFFFFF;
}

double race_distance_to_local(int car) {
  const RaceCar& c = Race.cars[car];
  const RaceCar& local = Race.cars[Race.state.local_car];
  const double dx = std::trunc(static_cast<double>(c.x) - local.x);
  const double dy = std::trunc(static_cast<double>(c.y) - local.y);
  return std::sqrt(dx * dx + dy * dy);
}

// From a base of 0x9000 (36864), 400 pixels leave 6864, while 440 leave 3864, which is under the
// limit and gives 0.
uint32_t race_far_volume(int32_t base, double distance) {
  const double v = std::trunc(base - kRaceFalloffPerPixel * distance);
  return v > kRaceFarthestVolume ? static_cast<uint32_t>(v) : 0;
}

void race_engine_update() {
  const int local = Race.state.local_car;
  const RaceCar& c = Race.cars[local];
  Race.state.engine_pitch = race_engine_pitch(c.speed, Race.params[local].top_speed, c.engine_pitch_range);
  snd_effect_update(race_slot::kEngine, kGainOne, static_cast<uint32_t>(Race.state.engine_pitch),
                    kPanCentre);
}
