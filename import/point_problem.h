#pragma once

// The words every reader refuses a point with when the file gives it a coordinate that is not
// finite, and the way the import's messages show a number.
#include <cmath>
#include <cstdio>
#include <string>

namespace zel::import {

inline std::string shown_number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

// "has a point at (nan, 0, 1): coordinates must be finite"
inline std::string non_finite_point_problem(double x, double y, double z) {
  return "has a point at (" + shown_number(x) + ", " + shown_number(y) + ", " + shown_number(z) +
         "): coordinates must be finite";
}

// "has a point at (3.5e+38, 0, 1): coordinates must be within -3.40282e+38 to 3.40282e+38, the
// range of 32-bit reals": a coordinate that is finite but too large for the model's 32-bit reals.
inline std::string too_large_point_problem(double x, double y, double z) {
  return "has a point at (" + shown_number(x) + ", " + shown_number(y) + ", " + shown_number(z) +
         "): coordinates must lie within -3.40282e+38 to 3.40282e+38, the range of 32-bit reals";
}

// The sentence of a point the model cannot hold: one of the two above.
inline std::string point_problem(double x, double y, double z) {
  const bool finite = std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
  return finite ? too_large_point_problem(x, y, z) : non_finite_point_problem(x, y, z);
}

}  // namespace zel::import
