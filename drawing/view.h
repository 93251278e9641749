#pragma once

// The view of a drawing: the viewer's view computed in real numbers.
#include <span>
#include <vector>

#include "hidden/view_points.h"

namespace zel::drawing {

// Latitude and longitude in radians (the viewer's steps of 0.003 radian times their count) and
// the projection.
struct View {
  double latitude = 0;
  double longitude = 0;
  bool perspective = true;
};

// The radians of a count of the viewer's steps.
inline constexpr double kRadiansPerStep = 0.003;

// The sine and cosine of an angle in radians by arithmetic alone (a reduction by pi/2 in two parts,
// then the classic minimax polynomials on [-pi/4, pi/4]), within a unit in the last place of the
// exact values: the same bits from every C library and every compiler that rounds each operation,
// where std::sin and std::cos differ between glibc and the browser's library in one step of the
// view in sixteen, so that the page in the browser turns a view exactly as the desktop does.
struct SinCos {
  double s, c;
};
SinCos sin_cos(double radians);

// Every point where the view puts it, as the viewer does without its rounding: centred on the box
// of the points, turned by the exact rotation of the latitude and longitude (from +y at 0,0, +z
// up), and in perspective divided by its distance from the eye, which stands where the viewer's
// does: DIST = 3 WIDTH from the centre, and the loader's scale makes the box's half-diagonal r
// such that DIST is r times the square root of 37 in every mode. x to the right and y down at one
// scale, in units of the model; the depth is the perspective's factor (larger nearer), or
// orthogonally the distance towards the eye. points holds x, y, z of each point.
// The same points on any number of threads (0: as many as the points are worth).
std::vector<hidden::ViewPoint> view_points(std::span<const float> points, const View& view,
                                           unsigned threads = 1);

}  // namespace zel::drawing
