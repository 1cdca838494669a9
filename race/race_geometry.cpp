#include "race/race_geometry.h"

#include <cmath>

#include "race/race_types.h"

float race_wrap_heading(double degrees) {
  if (!std::isfinite(degrees)) return 0.0f;
  if (degrees < 0.0 || degrees >= 360.0) {
    // A turn of less than a full circle is wrapped by one step, as the
    // cars always turn; anything larger takes the remainder.
    if (degrees >= -360.0 && degrees < 720.0)
      degrees += degrees < 0.0 ? 360.0 : -360.0;
    else
      degrees = std::fmod(degrees, 360.0) + (std::fmod(degrees, 360.0) < 0.0 ? 360.0 : 0.0);
  }
  float f = static_cast<float>(degrees);
  return f >= 360.0f || f < 0.0f ? 0.0f : f;
}

int32_t race_heading_step(float heading) {
  double step = static_cast<double>(heading) / kDegreesPerStep;
  if (!(step >= 0.0)) return 0;
  int32_t s = static_cast<int32_t>(step);
  return s < kHeadingSteps ? s : kHeadingSteps - 1;
}
