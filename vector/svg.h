#pragma once

#include <string>

#include "vector/drawing.h"

namespace zel::vector {

// The drawing as an SVG 1.1 document of width x height units: a black background, the screen in
// the largest 4:3 area of the middle (letterboxed otherwise), a screen pixel (x, y) at the centre
// of its block, ((x + 0.5) * w / screen width, (y + 0.5) * h / screen height) for a w x h area.
// The segments are polylines (polylines_of) with round caps and joins, as wide as the narrower
// side of a pixel's block and clipped to the drawing's clip; with dashed, the segments' hidden
// parts follow, each a dashed polyline of its own; each text run is a <text> stretched
// to its cells.
//
// With `shown`, a part of the screen in screen pixels (of the document's shape), the view box is
// that part, so that the document shows only it, over a background as large.
struct ScreenPart {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
};
std::string svg_of(const Drawing& drawing, int width, int height,
                   const ScreenPart* shown = nullptr);

}  // namespace zel::vector
