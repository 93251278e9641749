#pragma once

#include <vector>

#include "import/mesh.h"

namespace zel::import {

// The lines to draw: the unique edges of the polygons as they are given, less those between two
// faces that meet at less than angle_degrees, and every segment of the polylines. An
// edge of one face, or of three or more, always stays, as does one beside a face of no area. Two
// faces that go along their common edge the same way are wound against each other; the angle is
// that of their planes all the same. Sorted by (a, b).
std::vector<Edge> feature_edges(const Mesh& mesh, double angle_degrees);

}  // namespace zel::import
