#pragma once

#include <cstdint>
#include <vector>

#include "plot/geometry.h"

namespace zel::plot {

// How much the improvement may do at most, in steps (a position looked at; 256 strokes moved by
// changes): a bound for any input, not a target, and a count, not a time, so that a plot never
// depends on the machine's speed or load. It ends sooner, at a local optimum, on most drawings
// the viewer makes (the bunny's outline at 20,30 in about 20,000 steps); a page of a 1M-triangle
// mesh spends them in about 0.12 s.
inline constexpr std::uint64_t kOrderSteps = std::uint64_t{1} << 18;

// The strokes in the order to draw them, each drawn forwards or backwards and a closed one started
// at any of its points, to keep the pen's travel in the air short (pen_up_travel). Nearest end
// first: from `start`, the stroke with the nearest end (or point, if closed) comes next, and so
// on from where it ends; where the order given is shorter already (strokes_of gives one), that one
// is kept. Then 2-opt and Or-opt: reversing a run of strokes (each then drawn backwards), or
// moving one stroke between two others (either way round), where that shortens the travel, the
// candidates taken from each end's 8 nearest ends and no change spanning more than 16384 strokes,
// until no such change is left or the steps are spent.
std::vector<PageStroke> pen_path(std::vector<PageStroke> strokes, PagePoint start,
                                 std::uint64_t steps = kOrderSteps);

// The two stages alone.
std::vector<PageStroke> nearest_first(std::vector<PageStroke> strokes, PagePoint start);
std::vector<PageStroke> improve_order(std::vector<PageStroke> strokes, std::uint64_t steps);

}  // namespace zel::plot
