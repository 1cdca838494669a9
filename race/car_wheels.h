// The four wheel points of a car, 12 px from its centre: front-right,
// front-left, rear-left, rear-right, each with its current and previous
// position (x, y, previous x, previous y) in the car's `wheels`.
#pragma once

inline constexpr int kWheelFrontRight = 0, kWheelFrontLeft = 1, kWheelRearLeft = 2, kWheelRearRight = 3;

// Current wheel points from the car's position and heading.
void car_place_wheels(int car);
// The previous wheel points become the current ones.
void car_wheels_settle(int car);
