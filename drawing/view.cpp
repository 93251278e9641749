#include "drawing/view.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zel::drawing {

std::vector<hidden::ViewPoint> view_points(std::span<const float> points, const View& view) {
  const std::size_t n = points.size() / 3;
  double low[3], high[3];
  std::fill(std::begin(low), std::end(low), std::numeric_limits<double>::infinity());
  std::fill(std::begin(high), std::end(high), -std::numeric_limits<double>::infinity());
  for (std::size_t k = 0; k < n; ++k) {
    for (int axis = 0; axis < 3; ++axis) {
      low[axis] = std::min(low[axis], static_cast<double>(points[3 * k + axis]));
      high[axis] = std::max(high[axis], static_cast<double>(points[3 * k + axis]));
    }
  }
  double centre[3];
  double r2 = 0;
  for (int axis = 0; axis < 3; ++axis) {
    centre[axis] = n == 0 ? 0.0 : (low[axis] + high[axis]) * 0.5;
    const double half = n == 0 ? 0.0 : high[axis] - centre[axis];
    r2 += half * half;
  }
  // The eye's distance from the centre, in the model's units.
  const double eye = std::sqrt(r2) * std::sqrt(37.0);
  const double slon = std::sin(view.longitude), clon = std::cos(view.longitude);
  const double slat = std::sin(view.latitude), clat = std::cos(view.latitude);
  std::vector<hidden::ViewPoint> out(n);
  for (std::size_t k = 0; k < n; ++k) {
    const double x = points[3 * k] - centre[0];
    const double y = points[3 * k + 1] - centre[1];
    const double z = points[3 * k + 2] - centre[2];
    const double right = clon * x - slon * y;
    const double towards = clat * slon * x + clat * clon * y + slat * z;
    const double up = -slat * slon * x - slat * clon * y + clat * z;
    if (view.perspective && eye > 0) {
      const double f = eye / (eye - towards);
      out[k] = {right * f, -up * f, f};
    } else {
      out[k] = {right, -up, towards};
    }
  }
  return out;
}

}  // namespace zel::drawing
