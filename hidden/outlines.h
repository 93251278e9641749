#pragma once

// The outline of a view: the contour, where a face turned towards the eye meets one turned away,
// and the open borders of the mesh.
#include <cstdint>
#include <span>
#include <vector>

#include "hidden/mesh_edges.h"
#include "hidden/view_points.h"

namespace zel::hidden {

// How each triangle of the faces' fans (triangles_of, in its order) is turned on the screen: +1
// when its points go round anticlockwise as the screen shows them (x right, y down), -1 clockwise,
// 0 when it is seen exactly edge-on (no area). A face that is not flat is split as a fan from its
// first point, as the file lists its points, so each of its triangles turns as it lies.
// The same on any number of threads (0: as many as the faces are worth, parallel::threads_for).
void triangle_turns(std::span<const ViewPoint> points, const Faces& faces,
                    std::vector<int8_t>& turns, unsigned threads = 1);

// Whether an edge is part of the outline: an open border (one face), or an edge of two faces whose
// triangles next to it (triangle_turns) lie on the same side of it on the screen. That is the
// contour whatever the faces' winding: two faces wound alike across the edge (going along it in
// opposite directions) are turned opposite ways, two wound against each other are turned the same
// way. An edge of a triangle seen edge-on, or of three or more faces, is not.
bool is_outline(const MeshEdge& edge, std::span<const int8_t> turns);

// Per face, how it is wound if it belongs to a closed part of the mesh (every edge of the part
// between exactly two of its faces, wound alike across each): +1 when the part's faces are wound
// anticlockwise seen from outside (its signed volume is positive), -1 when from inside; 0 for a
// face of any other part. Within a closed part, a face turned away from the eye never hides
// anything that a face turned towards it does not: a ray that enters the part leaves it again.
// The same on any number of threads (0: as many as the faces are worth, parallel::threads_for).
std::vector<int8_t> closed_windings(std::span<const ModelPoint> points, const Faces& faces,
                                    std::span<const MeshEdge> edges, unsigned threads = 1);

// The indices in `edges` of the outline's edges, in order, on any number of threads (0: as many as
// the edges are worth).
void outline_edges(std::span<const MeshEdge> edges, std::span<const int8_t> turns,
                   std::vector<uint32_t>& outline, unsigned threads = 1);

}  // namespace zel::hidden
