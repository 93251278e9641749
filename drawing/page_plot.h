#pragma once

// A drawing laid out on a page for a plotter.
#include <cstdint>
#include <functional>
#include <optional>

#include "drawing/lines.h"
#include "plot/page.h"
#include "plot/plot.h"

namespace zel::drawing {

struct PageOptions {
  plot::PageSize page = plot::kA4Landscape;
  double margin = plot::kDefaultMargin;
  double dash = 2;        // millimetres of a dash, and of the gap after it
  double min_length = 0;  // millimetres: strokes shorter once joined are left out
  std::uint64_t order_steps = plot::kOrderSteps;
};

// The pen a mode colour is drawn with, or nothing for a colour the page leaves out.
using PenOfColour = std::function<std::optional<int>(int16_t colour)>;

// The lines on the page: the box of what is drawn (the parts in sight and, dashed, those behind
// faces) at one scale for x and y, as large as the margins allow and centred; each part behind a
// face as dashes of `dash` mm with gaps as long, the pattern counted along its run from the run's
// start, so that it goes on from one short segment to the next; then joined, the short strokes
// left out and ordered by plot::plot_on_page, the dashes strokes of their own in their colour's
// layer. Nothing when the margins leave no room.
// The lines are taken over, so that the parts in sight become the plot's segments where they are.
std::optional<plot::Plot> plot_of_lines(Lines lines, const PenOfColour& pen_of,
                                        const PageOptions& options);

}  // namespace zel::drawing
