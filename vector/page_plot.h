#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "drawing/lines.h"
#include "drawing/page_plot.h"
#include "machine/phosphor.h"
#include "plot/plot.h"
#include "vector/pens.h"

namespace zel::vector {

// A drawing laid out on a page, with the pen of each layer.
struct PagePlot {
  plot::Plot plot;
  std::map<int, Pen> pens;  // by the layers' pen numbers
};

// The lines of a drawing in mode 1 to 4's colours on a page (drawing::plot_of_lines): one layer
// per pen (pen_of_colour), colours the screen shows as black left out. Nothing when the margins
// leave no room. The lines are taken over.
std::optional<PagePlot> plot_of_drawing(int16_t mode, drawing::Lines lines,
                                        machine::Phosphor phosphor,
                                        const drawing::PageOptions& options);

}  // namespace zel::vector
