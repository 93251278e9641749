#pragma once

// The words every reader refuses a point with when the file gives it a coordinate that is not
// finite, and the way the import's messages show a number.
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

}  // namespace zel::import
