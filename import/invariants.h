#pragma once

// What import/mesh.h promises of the data the stages pass on, as checks a debug build asserts
// between the stages (release builds skip them: they walk every index).
#include <cstddef>
#include <span>

#include "import/mesh.h"

namespace zel::import {

// starts begins at 0, never goes down and ends at indices.size(); one material per list, each
// below n_materials; each list holds at least `least` indices, each below n_points.
bool lists_hold(const IndexLists& lists, std::size_t least, std::size_t n_points,
                std::size_t n_materials);

// Polygons of three points or more, polylines of two or more, all within the mesh's points and
// materials.
bool mesh_holds(const Mesh& mesh);

// Every edge runs from a lower point to a higher one below n_points, and no two join the same
// points.
bool edges_hold(std::span<const Edge> edges, std::size_t n_points);

// Every stroke joins its points by its edges in turn (edge i between points i and i + 1), and the
// strokes use every edge exactly once.
bool strokes_hold(std::span<const Stroke> strokes, std::span<const Edge> edges);

}  // namespace zel::import
