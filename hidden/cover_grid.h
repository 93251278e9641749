#pragma once

// The faces of one view, made ready for many questions of what covers a segment: each triangle
// with its screen edges and depth plane, filed in a grid of screen cells by the cells its box
// touches.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "hidden/mesh_edges.h"
#include "hidden/view_points.h"
#include "parallel/first_touch.h"

namespace zel::hidden {

// A triangle on the screen, wound so that each edge function is at least 0 inside.
struct CoverTriangle {
  double x[3], y[3];
  double depth0, depth_dx, depth_dy;  // depth(x, y) = depth0 + depth_dx (x - x[0]) + ...
  double nearest;                     // the largest depth of its points
  uint32_t face;
  // Its box on the screen.
  double x_low() const { return std::min({x[0], x[1], x[2]}); }
  double x_high() const { return std::max({x[0], x[1], x[2]}); }
  double y_low() const { return std::min({y[0], y[1], y[2]}); }
  double y_high() const { return std::max({y[0], y[1], y[2]}); }
};

// A triangle's entry in a cell: its box and nearest depth, so that most triangles a segment
// cannot meet are passed over without reading the triangle itself (rounded outwards to floats).
struct CellEntry {
  float x_low, x_high, y_low, y_high, nearest;
  uint32_t triangle;
};

struct CoverGrid {
  // Those with an area on the screen. The grid's build writes every triangle and entry: its arrays
  // are not cleared first.
  parallel::FillVector<CoverTriangle> triangles;
  double x0 = 0.0, y0 = 0.0, cell = 1.0;
  int columns = 0, rows = 0;
  std::vector<uint32_t> cell_starts;  // columns x rows + 1 entries into cell_entries
  parallel::FillVector<CellEntry> cell_entries;
  // How much nearer a face must be than a point of a segment to hide it: a small part of the
  // view's whole depth, so that a point on a face (an edge of the mesh ends on its neighbours'
  // corners) is not hidden by rounding.
  double depth_tolerance = 0.0;
};

// Builds the grid of the triangles in this view. Triangles seen edge-on cover nothing and are
// left out. Given the faces' closed_windings and the triangles' triangle_turns in this view, so are
// the triangles of closed parts turned away from the eye. (triangle_turns' +1, anticlockwise on the
// screen, is a triangle whose winding goes round a normal pointing away from the eye.)
// The same grid on any number of threads (0: as many as the triangles are worth,
// parallel::threads_for), and of the faces' fans themselves (triangles_of, without the list).
void build_cover_grid(std::span<const ViewPoint> points, std::span<const Triangle> triangles,
                      CoverGrid& grid, std::span<const int8_t> windings = {},
                      std::span<const int8_t> turns = {}, unsigned threads = 1);
void build_cover_grid(std::span<const ViewPoint> points, const Faces& faces, CoverGrid& grid,
                      std::span<const int8_t> windings, std::span<const int8_t> turns,
                      unsigned threads);

// A segment to draw: its ends on the screen, and the mesh points they are (kNoPoint for an end
// that is none). A face that has both points is one the segment lies on, and never hides it.
struct Segment {
  ViewPoint from, to;
  uint32_t a = kNoPoint, b = kNoPoint;
};

// What one caller reuses from question to question, so that no question allocates (once its
// table has grown to the most triangles a question tests).
struct CoverScratch {
  // The triangles the question at hand has tested (a triangle is filed in every cell its box
  // touches): a small table, open-addressed, of the question's number (high 32 bits) and the
  // triangle, so that a new question starts without clearing it. Small enough to stay in the
  // processor's nearest cache, where a flag a triangle would not for a large mesh.
  std::vector<uint64_t> tested;
  uint32_t question = 0;
  std::size_t tested_count = 0;
  std::vector<Interval> found;
};

// The parts of the segment that lie behind a face, exact: for each triangle that can cover it, the
// parameters where the segment's screen line enters and leaves the triangle and where it passes
// the triangle's plane (each an affine function along the line, so one division each), then the
// union of those parts, sorted and disjoint, in `hidden`.
void hidden_parts(const CoverGrid& grid, const Faces& faces, const Segment& segment,
                  CoverScratch& scratch, std::vector<Interval>& hidden);

// The complement: the parts of [0, 1] that `hidden` (sorted and disjoint) leaves.
void visible_parts(std::span<const Interval> hidden, std::vector<Interval>& visible);

}  // namespace zel::hidden
