#pragma once

#include "import/mesh.h"

namespace zel::import {

// One point for every position the polygons and polylines use, compared exactly (-0 and +0 are one
// position), numbered in the order of first use; points no list uses are dropped. A point that
// repeats next to itself in a list is taken once, and a polygon left with fewer than three points,
// or a polyline with fewer than two, goes.
Mesh weld_points(const Mesh& mesh);

}  // namespace zel::import
