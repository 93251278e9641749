#pragma once

#include <string>

#include "plot/plot.h"

namespace zel::vector {

// Plotter units: 40 to the millimetre.
inline constexpr double kHpglUnitsPerMm = 40;

// The plot as HP-GL: IN, then for each layer in order SP n (n its place, 1 first) and its strokes
// as PU to the start, PD through the rest, in plotter units from the page's bottom-left corner
// with y up (so the page is the SVG's, the right way up); PU and SP0 at the end. One command a
// line.
std::string hpgl_of(const plot::Plot& plot);

}  // namespace zel::vector
