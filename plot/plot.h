#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "plot/geometry.h"
#include "plot/page.h"
#include "plot/pen_path.h"

namespace zel::plot {

// The strokes of one pen, in the order to draw them.
struct Layer {
  int pen;
  std::vector<PageStroke> strokes;
};

// A drawing laid out on a sheet, ready for a plotter.
struct Plot {
  PageSize page;
  std::vector<Layer> layers;  // in increasing pen number
};

// What a plot leaves out and how much it may order: strokes (once joined) shorter than
// min_length millimetres, and the ordering's bound in steps.
struct PlotOptions {
  double min_length = 0;
  std::uint64_t order_steps = kOrderSteps;
};

// The segments, already in the page's millimetres, on the page: one layer per pen, each pen's
// segments joined into strokes (strokes_of), those shorter than min_length left out, and ordered
// for a short travel in the air (pen_path), the first pen from the page's top-left corner, each
// next one from where the one before stopped. The segments are taken over.
Plot plot_on_page(std::vector<Segment> segments, PageSize page, const PlotOptions& options = {});

// The segments fitted to the page (fit_to_page), then plot_on_page. Nothing when the margins leave
// no room.
std::optional<Plot> plot_of(std::span<const Segment> segments, PixelShape shape, PageSize page,
                            double margin, std::uint64_t order_steps = kOrderSteps);

}  // namespace zel::plot
