/*
 * Rotates four fixed points around a car's centre to find its wheels, and copies the current
 * points into the previous slots. Settling has to come before the next placement, or the old
 * points are overwritten and lost.
 */
#include "race/car_wheels.h"

#include "race/race_geometry.h"
#include "race/race_world.h"

namespace {
constexpr double kWheelRadius = 12.0;
constexpr double kWheelAngles[4] = {158, 202, -22, 22};
}  // namespace

void car_place_wheels(int car) {
  RaceCar& c = Race.cars[car];
  for (int w = 0; w < 4; ++w) {
    const double a = static_cast<double>(c.heading) + kWheelAngles[w];
    c.wheels[4 * w] = static_cast<float>(c.x + kWheelRadius * race_sin_deg(a));
    c.wheels[4 * w + 1] = static_cast<float>(c.y + kWheelRadius * kRaceYScale * race_cos_deg(a));
  }
}

void car_wheels_settle(int car) {
  RaceCar& c = Race.cars[car];
  for (int w = 0; w < 4; ++w) {
    c.wheels[4 * w + 2] = c.wheels[4 * w];
    c.wheels[4 * w + 3] = c.wheels[4 * w + 1];
  }
}
