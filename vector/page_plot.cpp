#include "vector/page_plot.h"

#include <utility>

namespace zel::vector {

std::optional<PagePlot> plot_of_drawing(int16_t mode, drawing::Lines lines,
                                        machine::Phosphor phosphor,
                                        const drawing::PageOptions& options) {
  PagePlot out;
  const auto pen_of = [&](int16_t colour) -> std::optional<int> {
    const std::optional<PenOfColour> pen = pen_of_colour(mode, colour, phosphor);
    if (!pen) return std::nullopt;
    out.pens.emplace(pen->number, pen->pen);
    return pen->number;
  };
  std::optional<plot::Plot> plot = drawing::plot_of_lines(std::move(lines), pen_of, options);
  if (!plot) return std::nullopt;
  out.plot = std::move(*plot);
  return out;
}

}  // namespace zel::vector
