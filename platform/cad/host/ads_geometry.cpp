// The host's point arithmetic for applications: pure, any thread.

#include <cmath>

#include "cad/ads.h"

void ads_polar(const ads_point from, ads_real angle, ads_real distance, ads_point result) {
  // `result` may be `from` itself: read it whole before writing.
  const ads_real x = from[0] + distance * std::cos(angle);
  const ads_real y = from[1] + distance * std::sin(angle);
  result[0] = x;
  result[1] = y;
  result[2] = from[2];
}
