/*
 * Turns model points into view points in two passes. The first finds the bounding box, part by
 * part on threads, and merges the parts; the centre and the eye's distance come from that box, so
 * it must be whole before the second pass turns and projects each point. The sine and cosine of
 * the two angles are worked out once, between the passes, and shared by the threads.
 */
#include "drawing/view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "parallel/first_touch.h"
#include "parallel/parts.h"

namespace zel::drawing {

// The test is negated so that a NaN also goes to the library and never reaches the integer cast
// below.
SinCos sin_cos(double a) {
  // Far past the view's few turns the reduction in two parts loses digits: the library's there.
  if (!(std::abs(a) < 1e6)) return {std::sin(a), std::cos(a)};
  constexpr double kTwoOverPi = 6.36619772367581382433e-01;
  constexpr double kPiOver2High = 1.57079632673412561417e+00;  // the first 33 bits
  constexpr double kPiOver2Low = 6.07710050650619224932e-11;   // the rest
  // The nearest count of quarter turns: for a = 2, k is 1 and x is about 0.4292, so the switch
  // gives sin 2 = cos x = 0.909 and cos 2 = -sin x = -0.416.
  const double k = std::nearbyint(a * kTwoOverPi);
  // Below 1e6 k stays under 2^20, so its product with the 33-bit part fits a double's 53 bits
  // exactly. The large part must go first.
  const double x = (a - k * kPiOver2High) - k * kPiOver2Low;
  const double z = x * x;
  const double s =
      x + z * x *
              (-1.66666666666666324348e-01 +
               z * (8.33333333332248946124e-03 +
                    z * (-1.98412698298579493134e-04 +
                         z * (2.75573137070700676789e-06 + z * (-2.50507602534068634195e-08 +
                                                                z * 1.58969099521155010221e-10)))));
  const double r =
      z * (4.16666666666666019037e-02 +
           z * (-1.38888888888741095749e-03 +
                z * (2.48015872894767294178e-05 +
                     z * (-2.75573143513906633035e-07 +
                          z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
  const double half = 0.5 * z, w = 1.0 - half;
  // (1.0 - w) - half recovers what rounding lost in w. Algebraically it is zero, so simplifying it
  // away would lose the last digits.
  const double c = w + (((1.0 - w) - half) + z * r);
  // The mask works for negative k too: -1 gives 3, the quarter before zero.
  switch (static_cast<long long>(k) & 3) {
    case 0:
      return {s, c};
    case 1:
      return {c, -s};
    case 2:
      return {-s, -c};
    default:
      return {-c, s};
  }
}

namespace {

// Points a thread takes at the least.
constexpr std::size_t kPointsAThread = 50000;

}  // namespace

std::vector<hidden::ViewPoint> view_points(std::span<const float> points, const View& view,
                                           unsigned threads) {
  const std::size_t n = points.size() / 3;
  threads = parallel::threads_for(n, kPointsAThread, threads);
  // The box of the points: each part's, then theirs together (the least and the most of them,
  // whatever the parts).
  struct Box {
    double low[3], high[3];
  };
  std::vector<Box> boxes(threads);
  parallel::each_part(threads, threads, [&](std::size_t part) {
    Box& b = boxes[part];
    // Infinities give way to the first point, and a part without points leaves the merged box
    // unchanged.
    std::fill(std::begin(b.low), std::end(b.low), std::numeric_limits<double>::infinity());
    std::fill(std::begin(b.high), std::end(b.high), -std::numeric_limits<double>::infinity());
    const std::size_t last = parallel::part_begin(n, threads, part + 1);
    for (std::size_t k = parallel::part_begin(n, threads, part); k < last; ++k) {
      for (int axis = 0; axis < 3; ++axis) {
        b.low[axis] = std::min(b.low[axis], static_cast<double>(points[3 * k + axis]));
        b.high[axis] = std::max(b.high[axis], static_cast<double>(points[3 * k + axis]));
      }
    }
  });
  double low[3], high[3];
  std::fill(std::begin(low), std::end(low), std::numeric_limits<double>::infinity());
  std::fill(std::begin(high), std::end(high), -std::numeric_limits<double>::infinity());
  for (const Box& b : boxes) {
    for (int axis = 0; axis < 3; ++axis) {
      low[axis] = std::min(low[axis], b.low[axis]);
      high[axis] = std::max(high[axis], b.high[axis]);
    }
  }
  double centre[3];
  double r2 = 0;
  for (int axis = 0; axis < 3; ++axis) {
    // Without points the infinities would add up to NaN, hence the zeros.
    centre[axis] = n == 0 ? 0.0 : (low[axis] + high[axis]) * 0.5;
    const double half = n == 0 ? 0.0 : high[axis] - centre[axis];
    // The sum becomes the half-diagonal squared: a 2 by 2 by 2 box gives 3, and an eye distance of
    // about 10.5.
    r2 += half * half;
  }
  // The eye's distance from the centre, in the model's units.
  const double eye = std::sqrt(r2) * std::sqrt(37.0);
  const SinCos lon = sin_cos(view.longitude), lat = sin_cos(view.latitude);
  const double slon = lon.s, clon = lon.c, slat = lat.s, clat = lat.c;
  std::vector<hidden::ViewPoint> out;
  parallel::resize_on_threads(out, n, threads);
  // Each part writes just its own slots of out, so no lock is needed.
  parallel::each_part(threads, threads, [&](std::size_t part) {
    const std::size_t last = parallel::part_begin(n, threads, part + 1);
    for (std::size_t k = parallel::part_begin(n, threads, part); k < last; ++k) {
      const double x = points[3 * k] - centre[0];
      const double y = points[3 * k + 1] - centre[1];
      const double z = points[3 * k + 2] - centre[2];
      // With both angles 0 this leaves right = x, towards = y and up = z.
      const double right = clon * x - slon * y;
      const double towards = clat * slon * x + clat * clon * y + slat * z;
      const double up = -slat * slon * x - slat * clon * y + clat * z;
      // If all points coincide the eye distance is 0 and the division would be 0 / 0, so the
      // orthogonal branch takes them.
      if (view.perspective && eye > 0) {
        // No point lies further from the centre than the half-diagonal, about a sixth of eye, so
        // the divisor stays positive and f between about 0.86 and 1.2.
        const double f = eye / (eye - towards);
        out[k] = {right * f, -up * f, f};
      } else {
        out[k] = {right, -up, towards};
      }
    }
  });
  return out;
}

}  // namespace zel::drawing
