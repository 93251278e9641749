#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "hidden/view_points.h"
#include "machine/phosphor.h"
#include "vector/drawing.h"

namespace zel::vector {

// One segment of a frame as the viewer drew it: end points in the drawing target's coordinates,
// the mode colour, and with hidden lines the parts of it behind the mesh's faces (parameters from
// its first point to its last, sorted and disjoint).
struct TargetSegment {
  int x1, y1, x2, y2;
  int colour;
  std::vector<hidden::Interval> hidden = {};
};

// A frame of mode 1 to 4 as the screen shows it: the segments the viewer drew (moved from the
// drawing target to the screen, in the colours the adapter shows their mode colours in, the
// two-colour modes in the phosphor's) and, outside the Hercules mode, the readout the viewer
// printed (lines ended by "\n", code page 437; empty for none) in the strip, where it prints it.
// Each segment keeps its hidden parts; with `dashed` they are drawn dashed.
Drawing drawing_of_frame(int16_t mode, std::span<const TargetSegment> segments,
                         std::string_view readout, machine::Phosphor phosphor, bool dashed = false);

}  // namespace zel::vector
