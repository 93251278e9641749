#pragma once

// The lines of a drawing: the model's line records and, with hidden lines, the outline of the
// view, each cut where it passes behind a face, in real numbers.
#include <cstdint>
#include <vector>

#include "drawing/model.h"
#include "drawing/view.h"
#include "plot/geometry.h"

namespace zel::drawing {

enum class Hidden { show, remove, dashed };

// A part of a line behind a face, and how far along its run it starts (in the view's units): a run
// is the records that draw on from each other's end without a pen move, or an outline edge alone,
// so that dashes counted along the run go on from one segment to the next.
struct HiddenPiece {
  plot::Point a, b;
  int16_t colour;
  double run_at;
};

struct Lines {
  // The parts in sight, in the view's units (view_points), each with its mode colour as its pen
  // until the page gives it one: what a page plots.
  std::vector<plot::Segment> visible;
  std::vector<HiddenPiece> hidden;  // with Hidden::dashed only
};

// The lines of the model in the view. show: every record's line whole. remove and dashed (for a
// model with faces; a model without draws every line whole): the records' lines and the outline's
// edges that no record draws (hidden::outline_edges, each in its first face's colour), each cut
// at the exact parameters where it passes behind a face (hidden::hidden_parts, in double
// precision on the model's own points); with dashed the parts behind faces come too. A record
// whose point the model does not have is skipped: it neither draws nor moves the pen. A part
// shorter than hidden::kSliver of its segment is left out. The same lines on any number of
// threads (0: as many as the model is worth, parallel::threads_for).
Lines lines_of(const Model& model, const View& view, Hidden hidden, unsigned threads = 0);

}  // namespace zel::drawing
