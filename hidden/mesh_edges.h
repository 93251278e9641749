#pragma once

// What a mesh's faces give once, before any view: triangles to test against, and each edge with
// the faces that share it.
#include <cstdint>
#include <span>
#include <vector>

#include "hidden/view_points.h"

namespace zel::hidden {

// One triangle of a face's fan: points a, b, c of face `face`.
struct Triangle {
  uint32_t a = 0, b = 0, c = 0;
  uint32_t face = 0;
};

// Each face as the fan of triangles from its first point, so a quad is two triangles.
std::vector<Triangle> triangles_of(const Faces& faces);

// An edge of the faces (a < b), with the first two faces that have it, the triangle of each face's
// fan (triangles_of's index) that the edge is a side of, and whether each goes from a to b.
// faces_sharing counts them all: 1 is an open border, 3 or more a fin.
struct MeshEdge {
  uint32_t a = 0, b = 0;
  uint32_t face[2] = {0, 0};
  uint32_t triangle[2] = {0, 0};
  bool a_to_b[2] = {false, false};
  uint32_t faces_sharing = 0;
};

// Every edge of the faces once, sorted by (a, b): the same edges on any number of threads (0: as
// many as the faces are worth, parallel::threads_for).
std::vector<MeshEdge> mesh_edges_of(const Faces& faces, unsigned threads = 1);

// The index in `edges` (sorted by (a, b)) of the edge between points p and q, or edges.size().
std::size_t find_edge(std::span<const MeshEdge> edges, uint32_t p, uint32_t q);

}  // namespace zel::hidden
