#pragma once

#include <cstdint>
#include <vector>

#include "viewer/model.h"
#include "viewer/program.h"

namespace zel {

// The viewing direction's sines and cosines and the rotation matrix, direction cosines times 128
// in rows of three (rightward, toward the viewer, upward). tr[2] is never assigned.
extern double slon, clon, slat, clat;
extern int16_t tr[9];

// When set, every plot first empties it, then appends each segment it hands to DRAW, in order:
// the frame as lines, for vector pictures. Looked at once a frame; unset, frames run as before.
extern std::vector<DrawnSegment>* frame_segments;

// A point's place on the screen as plot projects it with the matrix.
Point2 screen_point(const int16_t* matrix, const Point3& p, int16_t perspective);

// Builds slon, clon, slat, clat and tr from lat and lon.
void build_matrix();

struct HiddenLineState;

// Projects every point into pixel, draws every line record with a nonzero colour through DRAW on
// the page, then presents it through DISPLAY. With hidden, a mesh's lines are drawn as it says
// (hidden_lines.h); without, every line whole. Zoomed (viewport.h), the points are scaled about
// the centre and what leaves the viewport is left out.
void plot(const int16_t* matrix, int16_t n_points, const Point3* pts, int16_t n_lines,
          const LineRecord* lns, Point2* screen_points, int16_t page, int16_t perspective,
          HiddenLineState* hidden = nullptr);

}  // namespace zel
