#pragma once

#include <cstdint>

#include "viewer/model.h"

namespace zel {

// The viewing direction's sines and cosines and the rotation matrix, direction cosines times 128
// in rows of three (rightward, toward the viewer, upward). tr[2] is never assigned.
extern double slon, clon, slat, clat;
extern int16_t tr[9];

// Builds slon, clon, slat, clat and tr from lat and lon.
void build_matrix();

// Projects every point into pixel, draws every line record with a nonzero colour through DRAW on
// the page, then presents it through DISPLAY.
void plot(const int16_t* matrix, int16_t n_points, const Point3* pts, int16_t n_lines,
          const LineRecord* lns, Point2* screen_points, int16_t page, int16_t perspective);

}  // namespace zel
