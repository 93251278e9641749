#pragma once

// One segment of a frame as the viewer hands it to the line routine, as the vector pictures take
// it: shared by the viewer and the writers, so that a frame's lines pass from one to the other
// without a copy into a type of each.
#include <cstdint>
#include <vector>

#include "hidden/view_points.h"

namespace zel::hidden {

// End points in the drawing target's coordinates and the mode colour. With hidden lines, the
// parts of it that lie behind the mesh's faces, as parameters from (x1, y1) to (x2, y2), sorted
// and disjoint (empty when all of it is in sight); a writer leaves out the slivers among them
// (is_sliver).
struct FrameSegment {
  int16_t x1, y1, x2, y2, colour;
  std::vector<Interval> hidden = {};
  bool operator==(const FrameSegment&) const = default;
};

}  // namespace zel::hidden
