#pragma once

#include <string>

#include "vector/page_plot.h"

namespace zel::vector {

// The plot as an SVG 1.1 document the size of its page, in millimetres (one user unit a
// millimetre): no background, one Inkscape layer (a group with inkscape:groupmode="layer") per
// pen in the plot's order, labelled with the pen's label, holding its strokes as polylines in
// the order to draw them; lines pen_width mm wide with round caps and joins, in the pen's colour.
// Places in thousandths of a millimetre.
inline constexpr double kPenWidth = 0.3;
std::string page_svg_of(const PagePlot& plot, double pen_width = kPenWidth);

}  // namespace zel::vector
