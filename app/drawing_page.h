#pragma once

// Pages for a plotter drawn from the model's own points (a drawing), for the desktop's --output
// and for the page's saved lines alike, so that both write the same bytes for a view.
#include <cstdint>
#include <string>

#include "app/command_line.h"
#include "drawing/model.h"
#include "machine/phosphor.h"

namespace zel::app {

// The page of a drawing for a plotter, as the command line asks for it: an SVG in millimetres or
// HPGL. The command line has made sure the margins leave room; empty when nothing fits a page.
std::string page_of_drawing(drawing::Model model, const CommandLine& line, int16_t adapter,
                            machine::Phosphor phosphor, bool perspective, int lon_units,
                            int lat_units);

// The drawing's model of the model file the viewer has loaded: its points as the file gives them
// and its line records.
drawing::Model model_of_still_view();

}  // namespace zel::app
