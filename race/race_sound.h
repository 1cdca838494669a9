// The race's sounds on the numbered effect slots: one-shot cues, stopping all
// effects, and the local car's engine, whose pitch follows its speed.
#pragma once
#include <cstdint>

#include "sound/control.h"

namespace race_slot {
inline constexpr int kEngine = 1, kCue = 2, kScream = 3, kPickup = 4, kCrash = 5, kScreech = 6;
inline constexpr int kLast = 14;  // slots 1..14 carry the race's effects
}  // namespace race_slot

inline constexpr uint32_t kRaceCuePitch = 0x50000;
// The local car's own shots, mines and screams sound quieter than the others'.
inline constexpr int32_t kRaceLocalVolume = 0x9000;
// A pedestrian's scream: one of the three samples from this one, at this pitch.
inline constexpr int kScreamFirstSample = 7;
inline constexpr uint32_t kScreamPitch = 0x50000;
inline constexpr int32_t kEngineIdlePitch = 0x28000;

// An effect at full volume from its start, centred.
void race_play(int slot, int sample, uint32_t pitch, uint32_t volume = kGainOne);
void race_stop_effects();

// The engine of the local car: started at set-up and after every board.
void race_engine_start();
// Pitch from the local car's speed against its top speed; a car whose top
// speed is 0 (finished or wrecked) idles instead of dividing by zero.
int32_t race_engine_pitch(float speed, float top_speed, int32_t pitch_range);
void race_engine_update();

// Sounds of the cars other than the local one fall off with their distance.
inline constexpr int32_t kRaceFalloffPerPixel = 75;
inline constexpr int32_t kRaceFarthestVolume = 0x1000;  // at or below this nothing is played
// The distance from car `car` to the local car over their offsets, each truncated first.
double race_distance_to_local(int car);
// `base` less 75 a pixel of `distance`, truncated; 0 when that is not above 0x1000.
uint32_t race_far_volume(int32_t base, double distance);
