#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "plot/geometry.h"

namespace zel::plot {

// A sheet of paper, in millimetres.
struct PageSize {
  double width, height;
  bool operator==(const PageSize&) const = default;
};

// The usual plotter page when none is named: A4, landscape.
inline constexpr PageSize kA4Landscape{297, 210};
inline constexpr double kDefaultMargin = 10;

// A page named as the command line takes it: a4, a3, a5 or letter (portrait; with -landscape
// after the name, turned), or WxHmm, WxHin with W and H positive decimals (as given). Nothing for
// any other word. Letters may be upper or lower case.
std::optional<PageSize> page_named(std::string_view name);

// The shape of one screen pixel as the monitor shows it (any unit: only the ratio counts).
struct PixelShape {
  double width, height;
};

// Where the drawing goes on the page: pixel p lands at (x0 + p.x * sx, y0 + p.y * sy) mm.
struct PageFit {
  double x0, y0, sx, sy;
  PagePoint at(Point p) const { return {x0 + p.x * sx, y0 + p.y * sy}; }
};

// A box of places in a drawing's units, left <= right and top <= bottom.
struct Box {
  double left, top, right, bottom;
};

// The box with the pixel shape kept, scaled to the largest size that fits inside the margins, and
// centred on the page, as fit_to_page; no box (nothing drawn) sits in the middle. Nothing when the
// margins leave no room.
std::optional<PageFit> fit_box_to_page(const std::optional<Box>& box, PixelShape shape,
                                       PageSize page, double margin);

// The bounding box of the segments' end points, with the pixel shape kept, scaled to the largest
// size that fits inside the margins, and centred on the page. A box with no width (or no height) is
// limited by its other side; a single point sits in the middle. Nothing when the margins leave no
// room (2 * margin not less than the page's width or height) or the margin is negative.
std::optional<PageFit> fit_to_page(std::span<const Segment> segments, PixelShape shape,
                                   PageSize page, double margin);

}  // namespace zel::plot
