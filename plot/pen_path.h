#pragma once

#include <chrono>
#include <vector>

#include "plot/geometry.h"

namespace zel::plot {

// How long the improvement may go on at most: a bound for any input, not a target. It ends sooner,
// at a local optimum, on the drawings the viewer makes (the bunny's in about 20 ms, 150 ms in a
// debug build), so that a plot does not depend on the machine's speed or load.
inline constexpr std::chrono::microseconds kOrderBudget{500000};

// The strokes in the order to draw them, each drawn forwards or backwards and a closed one started
// at any of its points, to keep the pen's travel in the air short (pen_up_travel). Nearest end
// first: from `start`, the stroke with the nearest end (or point, if closed) comes next, and so
// on from where it ends; where the order given is shorter already (strokes_of gives one), that one
// is kept. Then 2-opt and Or-opt: reversing a run of strokes (each then drawn backwards), or
// moving one stroke between two others (either way round), where that shortens the travel, the
// candidates taken from each end's 8 nearest ends, until no such change is left or the budget is
// spent.
std::vector<PageStroke> pen_path(std::vector<PageStroke> strokes, PagePoint start,
                                 std::chrono::microseconds budget = kOrderBudget);

// The two stages alone.
std::vector<PageStroke> nearest_first(std::vector<PageStroke> strokes, PagePoint start);
std::vector<PageStroke> improve_order(std::vector<PageStroke> strokes,
                                      std::chrono::steady_clock::time_point deadline);

}  // namespace zel::plot
