#pragma once

#include <string>

#include "vector/frame_plot.h"

namespace zel::vector {

// The plot as an SVG 1.1 document the size of its page, in millimetres (one user unit a
// millimetre): no background, one Inkscape layer (a group with inkscape:groupmode="layer") per
// pen in the plot's order, labelled with the pen's label, holding its strokes as polylines in
// the order to draw them; lines 0.3 mm wide with round caps and joins, in the pen's colour.
std::string page_svg_of(const FramePlot& plot);

}  // namespace zel::vector
