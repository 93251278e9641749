#include "app/drawing_page.h"

#include <optional>

#include "drawing/lines.h"
#include "drawing/page_plot.h"
#include "vector/hpgl.h"
#include "vector/page_plot.h"
#include "vector/page_svg.h"
#include "viewer/program.h"

namespace zel::app {

// The page of a drawing for a plotter: an SVG in millimetres or HPGL. The command line has made
// sure the margins leave room.
std::string page_of_drawing(drawing::Model model, const CommandLine& line, int16_t adapter,
                            machine::Phosphor phosphor, bool perspective, int lon_units,
                            int lat_units) {
  const drawing::View view{lat_units * drawing::kRadiansPerStep,
                           lon_units * drawing::kRadiansPerStep, perspective};
  const drawing::Hidden hidden = line.hidden == "remove"   ? drawing::Hidden::remove
                                 : line.hidden == "dashed" ? drawing::Hidden::dashed
                                                           : drawing::Hidden::show;
  drawing::PageOptions options;
  options.page = plot_page(line);
  options.margin = plot_margin(line);
  options.dash = line.dash_mm;
  options.min_length = line.min_length_mm;
  const std::optional<vector::PagePlot> plot =
      vector::plot_of_drawing(adapter, drawing::lines_of(model, view, hidden), phosphor, options);
  if (!plot) return {};
  return output_format(line) == OutputFormat::hpgl ? vector::hpgl_of(plot->plot)
                                                   : vector::page_svg_of(*plot, line.pen_width_mm);
}

// The drawing's model of the model file the viewer has loaded: its points as the file gives them
// and its line records.
drawing::Model model_of_still_view() {
  const StillModel still = still_model();
  drawing::Model model;
  model.points = still.points;
  model.records.reserve(still.record_points.size());
  for (size_t i = 0; i < still.record_points.size(); ++i) {
    model.records.push_back(
        {static_cast<uint32_t>(still.record_points[i] - 1), still.record_colours[i]});
  }
  return model;
}

}  // namespace zel::app
