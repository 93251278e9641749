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

// Every point where the view puts it, as the viewer does without its rounding: centred on the box
// of the points, turned by the exact rotation of the latitude and longitude (from +y at 0,0, +z
// up), and in perspective divided by its distance from the eye, which stands where the viewer's
// does: DIST = 3 WIDTH from the centre, and the loader's scale makes the box's half-diagonal r
// such that DIST is r times the square root of 37 in every mode. x to the right and y down at one
// scale, in units of the model; the depth is the perspective's factor (larger nearer), or
// orthogonally the distance towards the eye. points holds x, y, z of each point.
std::vector<hidden::ViewPoint> view_points(std::span<const float> points, const View& view);

}  // namespace zel::drawing
