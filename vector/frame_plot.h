#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>

#include "machine/phosphor.h"
#include "plot/plot.h"
#include "vector/frame_drawing.h"
#include "vector/pens.h"

namespace zel::vector {

// A frame laid out on a page, with the pen of each layer.
struct FramePlot {
  plotter::Plot plot;
  std::map<int, Pen> pens;  // by the layers' pen numbers
};

// The lines of a frame of mode 1 to 4 (as drawing_of_frame places them on the screen, in the
// monitor's pixel shape) on a page: no background, no readout, colours the screen shows as black
// left out, of a segment with hidden parts only the parts in sight (slivers shorter than a
// twentieth of a pixel left out too), a segment that leaves the
// screen cut at its edge, one layer per pen (pen_of_colour), joined and ordered by plot_of.
// Nothing when the margins leave no room.
std::optional<FramePlot> plot_of_frame(int16_t mode, std::span<const TargetSegment> segments,
                                       machine::Phosphor phosphor, plotter::PageSize page,
                                       double margin);

}  // namespace zel::vector
